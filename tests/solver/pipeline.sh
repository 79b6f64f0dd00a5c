#!/usr/bin/env bash
# Pipelines through the real grounder and solver: the example programs are
# ground and solved, and the solver's own output goes into answerfilter (or
# the grounder's text output into factconv). The expected reports are worked
# out from answerfilter's line rules, not copied from a run: every line the
# solver prints that is not a status line, a query line or empty is an
# answer-set line, so its banner and statistics lines are answer sets too.
#
# Usage: pipeline.sh CASE PROGRAM EXAMPLES
#   CASE      one of the case_* functions below, without the prefix
#   PROGRAM   the answerfilter or factconv binary the case runs
#   EXAMPLES  the folder of the example programs
# Exits 0 when the case passes, 1 when it fails, 77 (skipped) when the
# grounder or the solver is not installed.
set -euo pipefail

[ $# -eq 3 ] || { echo "usage: pipeline.sh CASE PROGRAM EXAMPLES" >&2; exit 2; }
case_name=$1 program=$2 examples=$3
for tool in gringo clasp; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $tool is not installed (apt-get install gringo clasp)"
        exit 77
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# solve FILE CLASP-OPTION...: grounds and solves an example program and
# leaves the solver's output in $work/solver.out. The solver's exit status
# encodes its result (10 satisfiable, 20 unsatisfiable, 30 all models or the
# optimum found, 0 unknown), so only other statuses are errors.
solve() {
    local file=$1
    shift
    set +e
    gringo "$examples/$file" | clasp "$@" >"$work/solver.out" 2>"$work/solver.err"
    local statuses=("${PIPESTATUS[@]}")
    set -e
    [ "${statuses[0]}" -eq 0 ] || { echo "gringo $file exited ${statuses[0]}" >&2; exit 1; }
    case ${statuses[1]} in
        0 | 10 | 20 | 30) ;;
        *) echo "clasp on $file exited ${statuses[1]}: $(cat "$work/solver.err")" >&2; exit 1 ;;
    esac
}

# report FILTER [QUERY-LINE]: runs answerfilter on the solver's output, with
# the query line put in front of it when one is given (the solver never
# prints one). Leaves standard output and error in $work/out and $work/err
# and fails the case unless the exit status is 0.
report() {
    local input=$work/solver.out
    if [ $# -gt 1 ]; then
        printf '%s\n' "$2" | cat - "$work/solver.out" >"$work/query.in"
        input=$work/query.in
    fi
    local status=0
    "$program" "$1" <"$input" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 0 ] || fail "answerfilter $1 exited $status"
}

# same WHAT EXPECTED ACTUAL-FILE: exact comparison, with a diff on failure.
same() {
    if ! printf '%s' "$2" | cmp -s - "$3"; then
        fail "$1 differs (expected, then actual):"
        printf '%s' "$2" | diff - "$3" >&2 || true
    fi
}

# atom_sets: sorts the atoms within each line of a report. The solver's
# order of the atoms of one model is its own business; the report's blanks
# are kept (a missing or doubled blank still shows as an extra or missing
# empty field).
atom_sets() {
    LC_ALL=C awk '{
        n = split($0, w, / /)
        for (i = 2; i <= n; i++) {
            x = w[i]
            for (j = i - 1; j > 0 && w[j] > x; j--) w[j + 1] = w[j]
            w[j + 1] = x
        }
        line = ""
        for (i = 1; i <= n; i++) line = line (i > 1 ? " " : "") w[i]
        print line
    }'
}

# same_sets WHAT EXPECTED ACTUAL-FILE [unordered]: like same, the atoms of
# each line compared as a set; with "unordered" the lines too.
same_sets() {
    local order=cat
    [ "${4:-}" != unordered ] || order="env LC_ALL=C sort"
    printf '%s' "$2" | atom_sets | $order >"$work/expected.sets"
    atom_sets <"$3" | $order >"$work/actual.sets"
    if ! cmp -s "$work/expected.sets" "$work/actual.sets"; then
        fail "$1 differs, atoms of a line taken as a set${4:+, lines too} (expected, then actual):"
        diff "$work/expected.sets" "$work/actual.sets" >&2 || true
    fi
}

# The solver with its usual output: banner, "Answer: 1", the model, the
# status, a blank line and statistics. Each of these lines is an answer set
# of its own; "Answer: 1" holds the atoms Answer and 1, so the filter entry
# Answer selects the first of them. The statistics line
# "Time : 0.001s (Solving: 0.00s ...)" keeps the atoms Time and 0; 001s
# then opens an argument list in which "Solving" is followed by "0" with no
# comma between them: a syntax error there, and the rest is never read.
# Everything before it counts, the status line included.
case_colouring_listing() {
    solve colouring.lp 0
    report assign,Answer
    same_sets "report" $'\n\n\nAnswer. \nassign(a,red). assign(b,green). assign(c,blue). assign(d,blue). \n\n\n\n\nANSWER SET FOUND\n' "$work/out"
    same "standard error" $'syntax error\n' "$work/err"
}

# With -V0 the solver prints the models and the status line alone: one line
# per model and no syntax error.
case_colouring_quiet() {
    solve colouring.lp 0 -V0
    report assign
    same_sets "report" $'assign(a,red). assign(b,green). assign(c,blue). assign(d,blue). \nANSWER SET FOUND\n' "$work/out"
    same "standard error" "" "$work/err"
}

# Query mode answers from the first answer set. With -V0 that is the only
# model; with the usual output it is the banner line "clasp version ...",
# which holds no assign atom, so the answer is an empty line.
case_colouring_query() {
    local rows=(
        # options | query line | report
        "-V0|? assign(c,blue) ?|assign(c,blue)."
        "-V0|? assign(d,blue) ?|assign(d,blue)."
        "-V0|? assign(c,red) ?|"
        "-V0|? assign(c) ?|"
        "|? assign(c,blue) ?|"
    )
    local row options query expected
    for row in "${rows[@]}"; do
        IFS='|' read -r options query expected <<<"$row"
        # shellcheck disable=SC2086 # options: zero or one word
        solve colouring.lp $options
        report assign "$query"
        same "report of '$query' with options '$options'" "$expected"$'\n' "$work/out"
    done
}

# Several models: their order is the solver's choice, so the model lines are
# compared as a set; the status line comes last.
case_several() {
    solve team.lp 0 -V0
    report team
    head -n -1 "$work/out" >"$work/models"
    same_sets "models" $'team(ann). team(bob). \nteam(ann). team(cid). \nteam(bob). team(cid). \n' "$work/models" unordered
    tail -n 1 "$work/out" >"$work/status"
    same "status line" $'ANSWER SET FOUND\n' "$work/status"
}

# Optimisation: --quiet=1 prints the best model alone, then the line
# "Optimization: -8" (the atoms Optimization and 8: the colon and the minus
# sign are skipped bytes) and "OPTIMUM FOUND". The solver prints no
# "SATISFIABLE" here, so a query gets no answer line at all.
case_optimum() {
    solve knapsack.lp 0 -V0 --quiet=1
    report take,Optimization
    same_sets "report" $'take(b). take(c). \nOptimization. \nOPTIMUM FOUND\n' "$work/out"
    same "standard error" "" "$work/err"
    report take '? take(b) ?'
    same "query report" $'OPTIMUM FOUND\n' "$work/out"
}

# Unsatisfiable, with the usual output: banner, "Reading from stdin",
# "Solving...", the status, a blank line, "Models : 0", "Calls : 1" and the
# Time line that ends the parse: seven empty lines, then the status.
case_unsat() {
    solve pigeons.lp 0
    report in
    same "report" $'\n\n\n\n\n\n\nINCONSISTENT\n' "$work/out"
    same "standard error" $'syntax error\n' "$work/err"
    solve pigeons.lp 0 -V0
    report in '? in(1,1) ?'
    same "query report" $'INCONSISTENT\n' "$work/out"
}

# A search cut short after one conflict ends in "UNKNOWN", which hides the
# rest of the report.
case_unknown() {
    solve pigeons.lp 0 --solve-limit=1
    report in,Models
    same "report" $'UNKNOWN\n' "$work/out"
}

# The grounder's text output is a fact file: each fact on its own line, the
# range 1..3 already expanded and the derived towns computed. factconv reads
# it from a file and from standard input ("-") alike.
case_facts() {
    local words=(Road Town f 'Length[3]' Town Town Km Km f Start Day
                 'Horizon[1]..[Day]' p Closed p Visited)
    local expected='Data:
Road = {Arles,Bry; Bry,Caen; Caen,Arles; Caen,Dax}
Town = {Arles; Bry; Caen; Dax}
Length = {Arles,Bry->60;Bry,Caen->40;Caen,Arles->50;Caen,Dax->90;}
Km = {40; 50; 60; 90}
Start = Arles
Day = {1; 2; 3}
Horizon = {1..3}
Partial:
Closed = {Caen,Dax}
 { }
Data:
'
    gringo --text "$examples/roads.lp" >"$work/roads.facts"
    local status=0
    "$program" "$work/roads.facts" "$work/file.struct" "${words[@]}" 2>"$work/err" || status=$?
    [ "$status" -eq 0 ] || fail "factconv on a file exited $status"
    same "structure from a file" "$expected" "$work/file.struct"
    same "standard error" "" "$work/err"

    status=0
    gringo --text "$examples/roads.lp" |
        "$program" - "$work/stdin.struct" "${words[@]}" 2>"$work/err" || status=$?
    [ "$status" -eq 0 ] || fail "factconv on standard input exited $status"
    same "structure from standard input" "$expected" "$work/stdin.struct"
    same "standard error" "" "$work/err"
}

if ! declare -F "case_$case_name" >/dev/null; then
    echo "pipeline.sh: $case_name: no such case" >&2
    exit 2
fi
"case_$case_name"
[ "$failures" -eq 0 ] || exit 1
echo "PASS: $case_name"
