#!/usr/bin/env bash
# Pipelines through the real grounder and solvers: example programs are
# ground and solved by `gringo | clasp` and by `clingo`, and the solver's own
# output goes into answerfilter (or the grounder's text output into
# factconv). Three kinds of expected reports:
# - written out by hand from answerfilter's line rules for the plain
#   examples and, atom by atom, for the terms of examples/terms/weather.lp
#   and examples/asp/pairs.lp;
# - worked out by expected_report.py, a plain reading of the same rules,
#   from the very output the solver printed in this run, so that every atom
#   of every model is checked whatever order the solver chose;
# - in the modes_* cases (solver_modes.py), also the models the solver
#   gives in its JSON output for the same run.
# The solver's own lines are not answer sets: its information ("Answer: 1",
# "Optimization: -8", "Models : 3") is skipped, and after its banner
# ("clingo version ...") only the line after an answer header is a model,
# so its default output and -V0 give the same listing.
#
# Usage: pipeline.sh CASE PROGRAM EXAMPLES
#   CASE      one of the case_* functions below, without the prefix
#   PROGRAM   the answerfilter or factconv binary the case runs
#   EXAMPLES  the examples folder (its asp/ and terms/ programs)
# Exits 0 when the case passes, 1 when it fails, 77 (skipped) when a tool
# the case needs (gringo, clasp, clingo, python3) is not installed.
set -euo pipefail

[ $# -eq 3 ] || { echo "usage: pipeline.sh CASE PROGRAM EXAMPLES" >&2; exit 2; }
case_name=$1 program=$2 examples=$3
here=$(cd "$(dirname "$0")" && pwd)
reference=$here/expected_report.py
# The system's interpreter where there is one: a version manager's wrapper
# in front of it on PATH can cost a second for every start.
python=python3
[ ! -x /usr/bin/python3 ] || python=/usr/bin/python3

# A signal that reaches answerfilter writes a line that names it and its
# sender: none of these cases sends one, so a stop seen here came from
# elsewhere, and the line says from where.
export ANSWERFILTER_TRACE_SIGNALS=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# need TOOL...: skips the case unless every tool is installed.
need() {
    local tool package
    for tool; do
        [ "$tool" != python3 ] || tool=$python
        if ! command -v "$tool" >/dev/null 2>&1; then
            case $tool in clingo) package=gringo ;; */python3) package=python3 ;; *) package=$tool ;; esac
            echo "SKIPPED: $tool is not installed (apt-get install $package)"
            exit 77
        fi
    done
}

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# solve SOLVER FILE OPTION...: grounds and solves a program (FILE under
# EXAMPLES, or an absolute path) with `gringo FILE | clasp OPTION...` (SOLVER clasp) or
# `clingo FILE OPTION...` (SOLVER clingo) and leaves the solver's output in
# $work/solver.out. A solver's exit status encodes its result (10
# satisfiable, 20 unsatisfiable, 30 all models or the optimum found, 0
# unknown), so only other statuses are errors.
solve() {
    local solver=$1 file=$2
    shift 2
    [ "${file:0:1}" = / ] || file=$examples/$file
    local statuses
    set +e
    if [ "$solver" = clasp ]; then
        gringo "$file" | clasp "$@" >"$work/solver.out" 2>"$work/solver.err"
        statuses=("${PIPESTATUS[@]}")
    else
        clingo "$file" "$@" >"$work/solver.out" 2>"$work/solver.err"
        statuses=(0 $?)
    fi
    set -e
    [ "${statuses[0]}" -eq 0 ] || { echo "gringo $file exited ${statuses[0]}" >&2; exit 1; }
    case ${statuses[1]} in
        0 | 10 | 20 | 30) ;;
        *) echo "$solver on $file exited ${statuses[1]}: $(cat "$work/solver.err")" >&2; exit 1 ;;
    esac
}

# report [OPTION...] FILTER [QUERY-LINE]: runs answerfilter with the
# options (--optimal, --last, --stream) and the filter list on the solver's
# output, with the query line put in front of it when one is given (the
# solver never prints one). Leaves standard output and error in $work/out
# and $work/err, the exit status in $status and the input it read in
# $work/in; fails the case unless the exit status is 0.
report() {
    af_options=()
    while [ "${1:0:2}" = -- ]; do
        af_options+=("$1")
        shift
    done
    if [ $# -gt 1 ]; then
        printf '%s\n' "$2" | cat - "$work/solver.out" >"$work/in"
    else
        cp "$work/solver.out" "$work/in"
    fi
    status=0
    "$program" "${af_options[@]}" "$1" <"$work/in" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 0 ] || fail "answerfilter ${af_options[*]} $1 exited $status: $(cat "$work/err")"
}

# same WHAT EXPECTED ACTUAL-FILE: exact comparison, with a diff on failure.
same() {
    if ! printf '%s' "$2" | cmp -s - "$3"; then
        fail "$1 differs (expected, then actual):"
        printf '%s' "$2" | diff - "$3" >&2 || true
    fi
}

# same_sets WHAT EXPECTED ACTUAL-FILE [unordered]: like same, the atoms of
# each line compared as a set (the solver's order of the atoms of one model
# is its own business); with "unordered" the lines too. The report's blanks
# are kept: a missing or doubled blank still shows as an extra or missing
# empty field.
same_sets() {
    local order=cat
    [ "${4:-}" != unordered ] || order="env LC_ALL=C sort"
    printf '%s' "$2" | "$python" "$reference" --sorted | $order >"$work/expected.sets"
    "$python" "$reference" --sorted <"$3" | $order >"$work/actual.sets"
    if ! cmp -s "$work/expected.sets" "$work/actual.sets"; then
        fail "$1 differs, atoms of a line taken as a set${4:+, lines too} (expected, then actual):"
        diff "$work/expected.sets" "$work/actual.sets" >&2 || true
    fi
}

# as_reference WHAT [OPTION...] FILTER [QUERY-LINE]: runs answerfilter as
# report does and compares its report, its standard error and its exit
# status, exactly, with what expected_report.py works out from the same
# input.
as_reference() {
    local what=$1
    shift
    report "$@"
    local filter=$1 expected_status=0
    while [ "${filter:0:2}" = -- ]; do shift; filter=$1; done
    "$python" "$reference" "${af_options[@]}" "$filter" <"$work/in" \
        >"$work/expected.out" 2>"$work/expected.err" || expected_status=$?
    if ! cmp -s "$work/expected.out" "$work/out"; then
        fail "$what: report of '${af_options[*]:+${af_options[*]} }$filter' differs from the solver's atoms (expected, then actual):"
        diff "$work/expected.out" "$work/out" | head -n 20 >&2 || true
    fi
    if ! cmp -s "$work/expected.err" "$work/err" || [ "$status" -ne "$expected_status" ]; then
        fail "$what: standard error or status ($status) of '${af_options[*]:+${af_options[*]} }$filter' differs (expected status $expected_status, then the errors):"
        diff "$work/expected.err" "$work/err" >&2 || true
    fi
}

# ---------------------------------------------------------------------------
# The plain examples of examples/asp: names and numbers only.

# The solver with its usual output: banner, "Reading from stdin",
# "Solving...", "Answer: 1", the model, the status, a blank line and
# statistics, among them "Time : 0.001s (Solving: 0.00s ...)", which the
# old rules read as a broken argument list. Only the model is an answer
# set: a filter that names words of the other lines selects nothing more.
case_colouring_listing() {
    need gringo clasp python3
    solve clasp asp/colouring.lp 0
    report assign,Answer,Answer/1,1,Models,Time,Solving,Reading,stdin,clasp,version
    same_sets "report" $'assign(a,red). assign(b,green). assign(c,blue). assign(d,blue). \nANSWER SET FOUND\n' "$work/out"
    same "standard error" "" "$work/err"
}

# With -V0 the solver prints the models and the status line alone: one line
# per model and no syntax error.
case_colouring_quiet() {
    need gringo clasp python3
    solve clasp asp/colouring.lp 0 -V0
    report assign
    same_sets "report" $'assign(a,red). assign(b,green). assign(c,blue). assign(d,blue). \nANSWER SET FOUND\n' "$work/out"
    same "standard error" "" "$work/err"
}

# Query mode answers from the first answer set: the only model, with -V0
# and with the usual output alike (the banner is no answer set).
case_colouring_query() {
    need gringo clasp
    local rows=(
        # options | query line | report
        "-V0|? assign(c,blue) ?|assign(c,blue)."
        "-V0|? assign(d,blue) ?|assign(d,blue)."
        "-V0|? assign(c,red) ?|"
        "-V0|? assign(c) ?|"
        "|? assign(c,blue) ?|assign(c,blue)."
        "|? assign(c,red) ?|"
        "--stats|? assign(d,blue) ?|assign(d,blue)."
        "|? clasp ?|"
    )
    local row options query expected
    for row in "${rows[@]}"; do
        IFS='|' read -r options query expected <<<"$row"
        # shellcheck disable=SC2086 # options: zero or one word
        solve clasp asp/colouring.lp $options
        report assign "$query"
        same "report of '$query' with options '$options'" "$expected"$'\n' "$work/out"
    done
}

# Several models: their order is the solver's choice, so the model lines are
# compared as a set; the status line comes last.
case_several() {
    need gringo clasp python3
    solve clasp asp/team.lp 0 -V0
    report team
    head -n -1 "$work/out" >"$work/models"
    same_sets "models" $'team(ann). team(bob). \nteam(ann). team(cid). \nteam(bob). team(cid). \n' "$work/models" unordered
    tail -n 1 "$work/out" >"$work/status"
    same "status line" $'ANSWER SET FOUND\n' "$work/status"
}

# Optimisation: --quiet=1 prints the best model alone, then its cost line
# "Optimization: -8", which is the solver's information, not an answer set,
# and "OPTIMUM FOUND". The solver prints no "SATISFIABLE" here, so without
# --optimal or --last a query gets no answer line at all; with either, the
# optimum found answers it.
case_optimum() {
    need gringo clasp python3
    solve clasp asp/knapsack.lp 0 -V0 --quiet=1
    report take,Optimization
    same_sets "report" $'take(b). take(c). \nOPTIMUM FOUND\n' "$work/out"
    same "standard error" "" "$work/err"
    report -8,8,Optimization/1
    same "report of the cost" $'\nOPTIMUM FOUND\n' "$work/out"
    report take '? take(b) ?'
    same "query report" $'OPTIMUM FOUND\n' "$work/out"
    local option
    for option in --optimal --last; do
        report "$option" take '? take(b) ?'
        same "query report with $option" $'take(b).\nOPTIMUM FOUND\n' "$work/out"
        report "$option" take '? take(a) ?'
        same "query report of a missing atom with $option" $'\nOPTIMUM FOUND\n' "$work/out"
    done
}

# Unsatisfiable, with the usual output: banner, "Reading from stdin",
# "Solving...", the status, a blank line and the statistics, none of them
# an answer set: the report is the status line alone.
case_unsat() {
    need gringo clasp
    solve clasp asp/pigeons.lp 0
    report in,Models,Reading
    same "report" $'INCONSISTENT\n' "$work/out"
    same "standard error" "" "$work/err"
    report --optimal in
    same "report with --optimal" $'INCONSISTENT\n' "$work/out"
    solve clasp asp/pigeons.lp 0 -V0
    report in '? in(1,1) ?'
    same "query report" $'INCONSISTENT\n' "$work/out"
}

# A search cut short after one conflict ends in "UNKNOWN", which hides the
# rest of the report; it has found no model, so a streamed report has
# written nothing before it either.
case_unknown() {
    need gringo clasp
    solve clasp asp/pigeons.lp 0 --solve-limit=1
    report in,Models
    same "report" $'UNKNOWN\n' "$work/out"
    local option
    for option in --stream --optimal --last; do
        solve clasp asp/pigeons.lp 0 --solve-limit=1
        report "$option" in,Models
        same "report with $option" $'UNKNOWN\n' "$work/out"
        solve clasp asp/pigeons.lp 0 --solve-limit=1 -V0
        report "$option" in
        same "report of -V0 with $option" $'UNKNOWN\n' "$work/out"
    done
}

# Every plain example through both solvers, quiet and with the usual output
# (banner and statistics), checked against the reference.
case_examples_reference() {
    need gringo clasp clingo python3
    local rows=(
        # file | filter
        "asp/colouring.lp|assign,Answer,node/1"
        "asp/team.lp|team/1,Models,person"
        "asp/knapsack.lp|take,Optimization,-8"
        "asp/pigeons.lp|in,Calls,UNSATISFIABLE"
    )
    local row file filter solver options
    for row in "${rows[@]}"; do
        IFS='|' read -r file filter <<<"$row"
        for solver in clasp clingo; do
            for options in "0 -V0" "0"; do
                # shellcheck disable=SC2086 # options: separate words
                solve "$solver" "$file" $options
                as_reference "$solver $options on $file" "$filter"
            done
        done
    done
    solve clingo asp/pigeons.lp 0 --solve-limit=1
    as_reference "clingo cut short on pigeons.lp" in
}

# ---------------------------------------------------------------------------
# The output modes users run the solvers in: both tools, the usual output
# and -V0, with --opt-mode=opt|optN, --enum-mode=brave|cautious, --project,
# -t 2, --stats and --quiet=1, each report checked against the reading of
# the same output and against the solver's JSON models (solver_modes.py
# names the combination that fails).

# modes GROUP TOOL: one group of solver_modes.py for one tool.
modes() {
    need gringo clasp clingo python3
    "$python" "$here/solver_modes.py" "$1" "$2" "$program" "$examples" || failures=$((failures + 1))
}

case_modes_enumerate_clingo() { modes enumerate clingo; }
case_modes_enumerate_clasp() { modes enumerate clasp; }
case_modes_optimise_clingo() { modes optimise clingo; }
case_modes_optimise_clasp() { modes optimise clasp; }
case_modes_reason_clingo() { modes reason clingo; }
case_modes_reason_clasp() { modes reason clasp; }

# model_lines FILE: the distinct model lines of a report (all but its last
# line, the status), each with its atoms sorted, in sorted order.
model_lines() {
    head -n -1 "$1" | "$python" "$reference" --sorted | LC_ALL=C sort -u
}

# all_model_lines FILE: every model line of a report, sorted as model_lines
# sorts them, repeats kept.
all_model_lines() {
    head -n -1 "$1" | "$python" "$reference" --sorted | LC_ALL=C sort
}

# optimal_count SOLVER FILE: the optima that the solver counts when it
# enumerates them (its statistics' "Optimal :").
optimal_count() {
    solve "$1" "$2" 0 --opt-mode=optN --stats
    sed -n 's/^ *Optimal *: *\([0-9]*\).*/\1/p' "$work/solver.out"
}

# --optimal by hand. sessions.lp improves from the costs 2 2 to 1 4 to 0 6:
# the least cost is the one least at the first priority, not the least sum
# or the least last number. With --opt-mode=optN the three picks of equal
# least cost are all listed; with --opt-mode=opt the one optimum found.
case_optimal_by_hand() {
    need gringo clasp clingo python3
    local solver verbosity optimal count
    optimal=$(printf 'pick(4). pick(5). \npick(4). pick(7). \npick(5). pick(7). \n' |
        "$python" "$reference" --sorted)$'\n'
    for solver in clasp clingo; do
        for verbosity in -V0 --stats; do
            count=$(optimal_count "$solver" asp/sessions.lp)
            solve "$solver" asp/sessions.lp 0 "$verbosity" --opt-mode=optN
            report --optimal pick
            same "$solver $verbosity optN: the optimal picks" "$optimal" <(model_lines "$work/out")
            # each optimum once, though the solver prints the model that
            # ended its search again: as many lines as it counts optima
            same "$solver $verbosity optN: each optimum once" "$optimal" <(all_model_lines "$work/out")
            [ "$(head -n -1 "$work/out" | wc -l)" -eq "$count" ] ||
                fail "$solver $verbosity optN: not as many optima as the solver counts"
            same "$solver $verbosity optN: the status line" $'OPTIMUM FOUND\n' <(tail -n 1 "$work/out")
            # the query is answered from the first of the optimal models
            local atom
            for atom in $(head -n 1 "$work/out"); do
                report --optimal pick "? ${atom%.} ?"
                same "$solver $verbosity optN: query" "$atom"$'\nOPTIMUM FOUND\n' "$work/out"
            done
            report --optimal pick '? pick(1) ?'
            same "$solver $verbosity optN: query of a worse model's atom" $'\nOPTIMUM FOUND\n' "$work/out"

            solve "$solver" asp/sessions.lp 0 "$verbosity"
            report --optimal pick
            [ "$(wc -l <"$work/out")" -eq 2 ] || fail "$solver $verbosity opt: not one optimum and the status"
            model_lines "$work/out" >"$work/model"
            grep -qxF -f "$work/model" <(printf '%s' "$optimal") ||
                fail "$solver $verbosity opt: $(cat "$work/model") is not an optimum"
            cp "$work/out" "$work/optimal"
            report --last pick
            cmp -s "$work/optimal" "$work/out" || fail "$solver $verbosity opt: --last is not the optimum"

            solve "$solver" asp/knapsack.lp 0 "$verbosity"
            report --optimal take
            same_sets "$solver $verbosity knapsack" $'take(b). take(c). \nOPTIMUM FOUND\n' "$work/out"
            # no model has a cost: every one counts
            solve "$solver" asp/team.lp 0 "$verbosity"
            report team
            cp "$work/out" "$work/all"
            report --optimal team
            cmp -s "$work/all" "$work/out" || fail "$solver $verbosity team: not all models count"
            [ "$(wc -l <"$work/out")" -eq 4 ] || fail "$solver $verbosity team: not three models and the status"
        done
    done
}

# --last by hand: the final consequences, brave (every team member) and
# cautious (nobody is in every team); in query mode the query is answered
# from them.
case_last_by_hand() {
    need gringo clasp clingo python3
    local solver verbosity
    for solver in clasp clingo; do
        for verbosity in -V0 --stats; do
            solve "$solver" asp/team.lp 0 "$verbosity" --enum-mode=brave
            report --last team
            same_sets "$solver $verbosity brave" $'team(ann). team(bob). team(cid). \nANSWER SET FOUND\n' "$work/out"
            report --last team '? team(ann) ?'
            same "$solver $verbosity brave query" $'team(ann).\n' "$work/out"
            solve "$solver" asp/team.lp 0 "$verbosity" --enum-mode=cautious
            report --last team
            same "$solver $verbosity cautious" $'\nANSWER SET FOUND\n' "$work/out"
            report --last team '? team(bob) ?'
            same "$solver $verbosity cautious query" $'\n' "$work/out"
            solve "$solver" asp/pairs.lp 0 "$verbosity" --enum-mode=brave
            report --last '/2,sel'
            same_sets "$solver $verbosity brave of pairs.lp" \
                $'(1,2). (1,3). (1,a). (2,3). sel(1). sel(2). sel(3). \nANSWER SET FOUND\n' "$work/out"
            solve "$solver" asp/pairs.lp 0 "$verbosity" --enum-mode=cautious
            report --last '/2,/1,/0,7,q,f,sel'
            same_sets "$solver $verbosity cautious of pairs.lp" \
                $'7. q(-(1,2)). f(-(a,3),"x, (y)"). \nANSWER SET FOUND\n' "$work/out"
        done
    done
}

# The shown terms of pairs.lp, model by model, written out by hand: a
# tuple has no name and is selected by /N alone; -2 (1,a) is two terms;
# a minus before a tuple stays with it.
case_shown_terms() {
    need gringo clasp clingo python3
    local -A by_filter=(
        ['/2,/0,/1,-2']=$'(2,3). (). (3,). \n(1,2). (1,a). -2. \n(1,3). (1,a). (). (3,). -2. \n'
        ['/3,,/']=$'\n\n\n'
        ['q/1,f/2,7,"a b"']=$'q(-(1,2)). f(-(a,3),"x, (y)"). 7. "a b". \nq(-(1,2)). f(-(a,3),"x, (y)"). 7. "a b". \nq(-(1,2)). f(-(a,3),"x, (y)"). 7. \n'
        ['sel/1,q/2,f/1,-2/1,(1,a)']=$'sel(2). sel(3). \nsel(1). sel(2). \nsel(1). sel(3). \n'
    )
    local solver verbosity filter
    for solver in clasp clingo; do
        for verbosity in -V0 --stats; do
            solve "$solver" asp/pairs.lp 0 "$verbosity" --project
            for filter in "${!by_filter[@]}"; do
                report "$filter"
                same_sets "$solver $verbosity: report of '$filter'" \
                    "${by_filter[$filter]}ANSWER SET FOUND"$'\n' "$work/out" unordered
                same "$solver $verbosity: standard error of '$filter'" "" "$work/err"
            done
            local rows=(
                '? q(-(1,2)) ?|q(-(1,2)).'
                '? q((1,2)) ?|'
                '? f(-(a,3), "x, (y)") ?|f(-(a,3),"x, (y)").'
                '? 7 ?|7.'
                '? -7 ?|'
            )
            local row query expected
            for row in "${rows[@]}"; do
                IFS='|' read -r query expected <<<"$row"
                report sel "$query"
                same "$solver $verbosity: report of '$query'" "$expected"$'\n' "$work/out"
            done
        done
    done
}

# The statistics after -V0 --stats: they follow the status line, and once
# a solver's line after it has begun them, every line is skipped whole
# ("CPU Time : ...", "Model-Level : ...", the empty lines between the
# tables). The report is the one of -V0 alone, byte for byte, and the
# reading's.
case_quiet_stats() {
    need gringo clasp clingo python3
    local row file filter solver extra
    local rows=("asp/team.lp|team" "asp/knapsack.lp|take" "asp/pairs.lp|/2,sel" "asp/sessions.lp|pick")
    for row in "${rows[@]}"; do
        IFS='|' read -r file filter <<<"$row"
        for solver in clasp clingo; do
            for extra in "" --opt-mode=optN --enum-mode=brave; do
                # shellcheck disable=SC2086 # extra: zero or one word
                solve "$solver" "$file" 0 -V0 $extra
                report "$filter"
                cp "$work/out" "$work/quiet"
                # shellcheck disable=SC2086
                solve "$solver" "$file" 0 -V0 --stats $extra
                as_reference "$solver $file -V0 --stats $extra" "$filter"
                cmp -s "$work/quiet" "$work/out" ||
                    fail "$solver $file -V0 --stats $extra: the report differs from the one of -V0 alone"
            done
        done
    done
}

# run_merged SOLVER FILE OPTION...: as solve, but with the standard error of
# the grounder and the solver merged into $work/merged (2>&1), and standard
# output alone in $work/alone.
run_merged() {
    local solver=$1 file=$2
    shift 2
    set +e
    if [ "$solver" = clasp ]; then
        { gringo "$file" | clasp "$@"; } >"$work/merged" 2>&1
        { gringo "$file" | clasp "$@"; } >"$work/alone" 2>/dev/null
    else
        clingo "$file" "$@" >"$work/merged" 2>&1
        clingo "$file" "$@" >"$work/alone" 2>/dev/null
    fi
    set -e
}

# The grounder's messages merged into the solver's output with 2>&1 (an
# atom that occurs in no rule head: an info line, its indented rule and the
# empty line that ends it) leave the report of standard output alone, also
# for a query, which the first model answers.
case_merged_messages() {
    need gringo clasp clingo
    local lp=$work/undefined.lp solver verbosity
    printf '%s\n' 'p(1).' 'q(X) :- r(X), p(X).' '{ a; b }.' >"$lp"
    for solver in clasp clingo; do
        for verbosity in -V0 -V1; do
            run_merged "$solver" "$lp" 0 "$verbosity"
            grep -q 'info: atom does not occur in any rule head' "$work/merged" ||
                fail "$solver $verbosity: the grounder printed no message to test with"
            "$program" p,a <"$work/alone" >"$work/expected"
            for query in "" "? p(1) ?"; do
                printf '%s' "${query:+$query$'\n'}" | cat - "$work/merged" >"$work/in"
                status=0
                "$program" p,a <"$work/in" >"$work/out" 2>"$work/err" || status=$?
                [ "$status" -eq 0 ] || fail "$solver $verbosity${query:+ with a query}: status $status"
                [ ! -s "$work/err" ] || fail "$solver $verbosity: a message on standard error: $(cat "$work/err")"
                if [ -z "$query" ]; then
                    same "$solver $verbosity 2>&1" "$(cat "$work/expected")"$'\n' "$work/out"
                else
                    same "$solver $verbosity 2>&1 with a query" $'p(1).\n' "$work/out"
                fi
            done
        done
    done
}

# The solver's competition format (--outf=1), in full and quiet, and its
# JSON (--outf=2) are refused with one message and status 1, and no report.
case_other_formats() {
    need gringo clasp clingo
    local solver verbosity format message
    for solver in clasp clingo; do
        for verbosity in -V0 -V1; do
            for format in 1 2; do
                if [ "$format" = 1 ]; then
                    message="answerfilter: input: the solver's competition output (--outf=1) is not read; run the solver with --outf=0"
                else
                    message="answerfilter: input: the solver's JSON output (--outf=2) is not read; run the solver with --outf=0"
                fi
                for file in asp/knapsack.lp asp/team.lp; do
                    run_merged "$solver" "$examples/$file" 0 "--outf=$format" "$verbosity"
                    status=0
                    "$program" take,team <"$work/merged" >"$work/out" 2>"$work/err" || status=$?
                    [ "$status" -eq 1 ] || fail "$solver $file $verbosity --outf=$format: status $status"
                    [ ! -s "$work/out" ] || fail "$solver $file $verbosity --outf=$format: a report: $(head -n 3 "$work/out")"
                    same "$solver $file $verbosity --outf=$format: the message" "$message"$'\n' "$work/err"
                done
            done
        done
    done
}

# A long enumeration (2^60 models) piped through head: with --stream the
# first lines come while the solver runs, and the pipeline ends when head
# has its three lines. They are the solver's first three models. Without
# the stream the pipeline would run for years: the kill after a minute,
# far beyond what a loaded machine needs, only turns that into a failure.
case_stream_head() {
    need clingo python3
    local endless=$here/endless.lp
    clingo "$endless" 3 -V0 | head -n 3 >"$work/first" || true
    "$python" "$reference" pick <"$work/first" >"$work/expected" 2>/dev/null || true
    local status=0
    timeout -s KILL 60 bash -c 'clingo "$1" 0 -V0 | "$2" --stream pick | head -n 3' _ \
        "$endless" "$program" >"$work/out" || status=$?
    [ "$status" -ne 137 ] || fail "the pipeline did not end within 60 seconds"
    same "the first three lines" "$(head -n 3 "$work/expected")"$'\n' "$work/out"
}

# The grounder's text output is a fact file: each fact on its own line, the
# range 1..3 already expanded and the derived towns computed. factconv reads
# it from a file and from standard input ("-") alike.
case_facts() {
    need gringo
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
    gringo --text "$examples/asp/roads.lp" >"$work/roads.facts"
    local status=0
    "$program" "$work/roads.facts" "$work/file.struct" "${words[@]}" 2>"$work/err" || status=$?
    [ "$status" -eq 0 ] || fail "factconv on a file exited $status"
    same "structure from a file" "$expected" "$work/file.struct"
    same "standard error" "" "$work/err"

    status=0
    gringo --text "$examples/asp/roads.lp" |
        "$program" - "$work/stdin.struct" "${words[@]}" 2>"$work/err" || status=$?
    [ "$status" -eq 0 ] || fail "factconv on standard input exited $status"
    same "structure from standard input" "$expected" "$work/stdin.struct"
    same "standard error" "" "$work/err"
}

# ---------------------------------------------------------------------------
# The terms of examples/terms/weather.lp: three models that differ only in
# visit/1, each holding negative numbers, classical negation, primes,
# strings with blanks and the escapes \" \\ \n, nested terms, tuples
# ((rome,-4), () and (oslo,)), #inf and #sup.

# The atoms every model of weather.lp holds, written out by hand, and the
# one that differs.
weather_atoms=(
    '-rain(rome)' 'rain(berlin)' 'temp(rome,12)' 'temp(berlin,-3)' 'temp(oslo,-12)'
    'cold(berlin)' 'cold(oslo)' 'city(berlin)' 'city(rome)' 'city(oslo)'
    "dry'(oslo)" 'low(-12)' 'high(12)'
    'label(berlin,"Berlin Mitte")' 'label(rome,"say \"ciao\", (twice)")'
    'label(oslo,"C:\\data\n50% #1")'
    'at(berlin,pos(52,13))' 'at(oslo,pos(60,f(-11)))' "x''"
    'wind((rome,-4))' 'wind(())' 'wind((oslo,))'
    'trend(berlin,-steady)' 'trend(oslo,-fall(2))'
    'range(oslo,#inf,-1)' 'range(rome,-5,#sup)'
)
weather_visits=('visit(berlin)' 'visit(rome)' 'visit(oslo)')

# weather_lines SELECTED...: the report of weather.lp for a filter that
# selects exactly the atoms SELECTED of those above (and every visit atom
# when the word "visit" is among them): one line per model, then the status.
weather_lines() {
    local atom line="" visits=no out=""
    for atom; do
        if [ "$atom" = visit ]; then visits=yes; else line+="$atom. "; fi
    done
    for atom in "${weather_visits[@]}"; do
        if [ $visits = yes ]; then out+="$line$atom. "$'\n'; else out+="$line"$'\n'; fi
    done
    printf '%sANSWER SET FOUND\n' "$out"
}

# Filters by name and by name/N, with the report written out by hand and
# compared line by line as sets of atoms (the models in any order).
case_terms_by_hand() {
    need gringo clasp clingo python3
    local -A by_filter=(
        ['temp,-rain,label']=$(weather_lines 'temp(rome,12)' 'temp(berlin,-3)' 'temp(oslo,-12)' \
            '-rain(rome)' 'label(berlin,"Berlin Mitte")' 'label(rome,"say \"ciao\", (twice)")' \
            'label(oslo,"C:\\data\n50% #1")')
        ['rain']=$(weather_lines 'rain(berlin)')
        ["-rain/1,wind/1,at/2,x''/0,dry',visit"]=$(weather_lines '-rain(rome)' \
            'wind((rome,-4))' 'wind(())' 'wind((oslo,))' 'at(berlin,pos(52,13))' \
            'at(oslo,pos(60,f(-11)))' "x''" "dry'(oslo)" visit)
        ["temp/1,at/1,x''/1,wind/0,-rain/2,dry,x'"]=$(weather_lines)
        ['range/3,trend/2,low/1,high,p/,temp/x,-rain/,range/2']=$(weather_lines 'range(oslo,#inf,-1)' \
            'range(rome,-5,#sup)' 'trend(berlin,-steady)' 'trend(oslo,-fall(2))' 'low(-12)' 'high(12)')
    )
    local filter solver
    for solver in clasp clingo; do
        solve "$solver" terms/weather.lp 0 -V0
        for filter in "${!by_filter[@]}"; do
            report "$filter"
            same_sets "$solver: report of '$filter'" "${by_filter[$filter]}"$'\n' "$work/out" unordered
            same "$solver: standard error of '$filter'" "" "$work/err"
        done
    done
}

# Many filters through both solvers, quiet and with the usual output,
# checked against the reference: every atom of every line.
case_terms_reference() {
    need gringo clasp clingo python3
    local filters=(
        'temp,-rain,label'
        'rain'
        "-rain/1,temp/2,at/2,wind/1,x''/0,dry'/1"
        "temp/1,at/1,x''/1,wind/2,-rain/2"
        "dry',range,visit,cold,trend,low,high"
        'p/,temp/x,-rain/,rain/-1,rain/1x'
        'label/2,label,low/01,range/3,range/2'
        'Answer,Models,Time,0,1,clingo,version,Reading,terms,lp'
        'city,'
        ',city,x'
    )
    local solver options filter
    for solver in clasp clingo; do
        for options in "0 -V0" "0"; do
            # shellcheck disable=SC2086 # options: separate words
            solve "$solver" terms/weather.lp $options
            for filter in "${filters[@]}"; do
                as_reference "$solver $options" "$filter"
            done
        done
    done
}

# Queries built from the real atoms of the first model: each one holds, and
# the same atom with its sign turned holds only when the model holds that
# one too. Then queries written by hand, blanks between their tokens.
case_terms_query() {
    need gringo clasp clingo python3
    local solver atom turned expected atoms
    for solver in clasp clingo; do
        solve "$solver" terms/weather.lp 0 -V0
        head -n 1 "$work/solver.out" | "$python" "$reference" --atoms >"$work/atoms"
        # The model is the one the hand-written reports of this file expect.
        grep -v '^visit(' "$work/atoms" | LC_ALL=C sort >"$work/atoms.sorted"
        same "$solver: the first model but its visit atom, sorted" \
            "$(printf '%s\n' "${weather_atoms[@]}" | LC_ALL=C sort)"$'\n' "$work/atoms.sorted"
        mapfile -t atoms <"$work/atoms"
        for atom in "${atoms[@]}"; do
            report visit "? $atom ?"
            same "$solver: query of a real atom" "$atom."$'\n' "$work/out"
            if [ "${atom:0:1}" = - ]; then turned=${atom:1}; else turned=-$atom; fi
            expected=$'\n'
            ! grep -qxF -- "$turned" "$work/atoms" || expected="$turned."$'\n'
            report visit "? $turned ?"
            same "$solver: query of a real atom with its sign turned" "$expected" "$work/out"
        done
    done
    local rows=(
        # query line | report
        '? at(oslo, pos(60, f(-11))) ?|at(oslo,pos(60,f(-11))).'
        '? label( rome , "say \"ciao\", (twice)" ) ?|label(rome,"say \"ciao\", (twice)").'
        '? label(rome,"say \"ciao\",  (twice)") ?|'
        '? label(oslo,"C:\\data\n50% #1") ?|label(oslo,"C:\\data\n50% #1").'
        '? label(oslo,"C:\data\n50% #1") ?|'
        '? wind( ( oslo , ) ) ?|wind((oslo,)).'
        '? wind( ( ) ) ?|wind(()).'
        '? wind((oslo)) ?|'
        '? temp(berlin, - 3) ?|'
        '? temp(berlin,3) ?|'
        '? rain(rome) ?|'
        '? dry(oslo) ?|'
        "? x'' ?|x''."
        '? range(oslo,#sup,-1) ?|'
        '? range( oslo , #inf , -1 ) ?|range(oslo,#inf,-1).'
        '? -fall(2) ?|'
    )
    local row query
    for solver in clasp clingo; do
        solve "$solver" terms/weather.lp 0 -V0
        for row in "${rows[@]}"; do
            IFS='|' read -r query expected <<<"$row"
            report visit "$query"
            same "$solver: report of '$query'" "$expected"$'\n' "$work/out"
            same "$solver: standard error of '$query'" "" "$work/err"
        done
    done
    # With the usual output the first answer set is the same first model:
    # the banner is no answer set.
    solve clingo terms/weather.lp 0 -V0
    local visit
    visit=$(head -n 1 "$work/solver.out" | "$python" "$reference" --atoms | grep '^visit(')
    solve clingo terms/weather.lp 0
    report visit "? $visit ?"
    same "query on the usual output" "$visit."$'\n' "$work/out"
    report visit '? clingo ?'
    same "query of the banner's first word" $'\n' "$work/out"
}

# 4096 models of up to twelve atoms full of terms, 1.4 MB of solver output:
# strings, tuples and nested terms meet answerfilter's read boundaries many
# times. Every model line reports its twelve got/-got atoms.
case_terms_many() {
    need gringo clasp clingo python3
    local solver filter
    for solver in clasp clingo; do
        solve "$solver" "$here/many.lp" 0 -V0
        [ "$(wc -l <"$work/solver.out")" -eq 4097 ] || fail "$solver: not 4096 models"
        for filter in got,-got got -got/2,pick got/3 -got/3,got/2 nothing; do
            as_reference "$solver on many.lp" "$filter"
        done
        report got,-got
        if ! head -n -1 "$work/out" | awk '{ n = gsub(/got\(/, "&") } n != 12 { exit 1 }'; then
            fail "$solver: a model line without twelve got atoms"
        fi
        head -n 1 "$work/solver.out" | "$python" "$reference" --atoms >"$work/atoms"
        report got "? $(tail -n 1 "$work/atoms") ?"
        same "$solver: query of the last atom of the first model" "$(tail -n 1 "$work/atoms")."$'\n' "$work/out"
    done
}

# The bundled outputs of examples/terms (shown by `make demo`, which needs
# no solver) are what the solver and the grounder print today: the models
# and the facts as sets.
case_terms_bundled() {
    need gringo clingo python3
    solve clingo terms/weather.lp 0 -V0
    same_sets "weather.out" "$(cat "$examples/terms/weather.out")"$'\n' "$work/solver.out" unordered
    gringo --text "$examples/terms/weather.lp" | LC_ALL=C sort >"$work/facts"
    same "weather.facts, as a set of lines" "$(LC_ALL=C sort "$examples/terms/weather.facts")"$'\n' "$work/facts"
}

# The grounder's facts of weather.lp through factconv, the structure worked
# out by hand: signs, primes, strings and #inf/#sup kept, -rain the symbol
# -Rain, the six facts with a nested term or a tuple skipped with one
# warning, the #delayed lines of the choice rule skipped as directives,
# x'' an atom without arguments, the range bounds read off low(-12) and
# high(12).
case_terms_facts() {
    need gringo
    local words
    read -r -a words <"$examples/terms/vocabulary.txt"
    local expected='Data:
City = {Berlin; Oslo; Rome}
Temp = {Berlin->-3;Oslo->-12;Rome->12;}
Rain = {Berlin}
-Rain = {Rome}
Label = {Berlin,"Berlin Mitte"; Oslo,"C:\\data\n50% #1"; Rome,"say \"ciao\", (twice)"}
Text = {"Berlin Mitte"; "C:\\data\n50% #1"; "say \"ciao\", (twice)"}
Cold = {Berlin; Oslo}
Dry'"'"' = {Oslo}
X'"''"' = {}
Range = {Oslo,#inf,-1; Rome,-5,#sup}
Trend = {Berlin,-Steady}
At = { }
Wind = { }
Low = -12
Degrees = {-12..12}
'
    local compound=('at(berlin,pos(52,13))' 'at(oslo,pos(60,f(-11)))' 'wind((rome,-4))'
                    'wind(())' 'wind((oslo,))' 'trend(oslo,-fall(2))')
    local status=0
    "$program" "$examples/terms/weather.facts" "$work/bundled.struct" "${words[@]}" \
        2>"$work/err" || status=$?
    [ "$status" -eq 0 ] || fail "factconv on weather.facts exited $status"
    same "structure of weather.facts" "$expected" "$work/bundled.struct"
    same "warning on weather.facts" \
        'factconv: 6 facts with compound arguments skipped, the first: at(berlin,pos(52,13))'$'\n' "$work/err"

    # The grounder's order of the facts is its own: the first skipped fact
    # is one of the six.
    status=0
    gringo --text "$examples/terms/weather.lp" |
        "$program" - "$work/stdin.struct" "${words[@]}" 2>"$work/err" || status=$?
    [ "$status" -eq 0 ] || fail "factconv on the grounder's output exited $status"
    same "structure of the grounder's output" "$expected" "$work/stdin.struct"
    local prefix='factconv: 6 facts with compound arguments skipped, the first: ' first ok=no
    first=$(cat "$work/err")
    for atom in "${compound[@]}"; do
        [ "$first" != "$prefix$atom" ] || ok=yes
    done
    [ $ok = yes ] || fail "warning on the grounder's output: $first"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "more than one line on standard error"
}

if ! declare -F "case_$case_name" >/dev/null; then
    echo "pipeline.sh: $case_name: no such case" >&2
    exit 2
fi
"case_$case_name"
[ "$failures" -eq 0 ] || exit 1
echo "PASS: $case_name"
