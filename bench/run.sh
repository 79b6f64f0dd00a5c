#!/usr/bin/env bash
# Benchmarks both programs beside cat, wc -l and sort on generated inputs, after
# checking that their outputs are right and the same whether the input comes
# from a file or through a pipe fed in 4093-byte writes (reads then end at
# other places). Prints one table and the targets.
#   BIN=<build dir> bash bench/run.sh [--quick]
# BIN holds the programs as a build directory does (factconv/factconv) or side
# by side (factconv); GEN is benchgen (default: BIN's). BASE, when set, names
# programs of an earlier version laid out the same way: they run beside BIN's
# in every round, and the table gives the ratio of the two.
# BENCH_DIR (default /tmp/factbridge-bench) holds the inputs; they are removed
# at the end unless BENCH_KEEP=1, and reused when a kept set is found.
# A run that takes more than BENCH_SLOW seconds (default 60) is not repeated;
# a hostile run is stopped after BENCH_TIMEOUT seconds (default 300).
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
BIN=${BIN:-$here/../build}
quick=0
[ "${1:-}" = --quick ] && quick=1
seed=${BENCH_SEED:-20261214}
dir=${BENCH_DIR:-/tmp/factbridge-bench}
slow=${BENCH_SLOW:-60}
limit=${BENCH_TIMEOUT:-300}
filter=sel          # the predicate that makes up about 1% of the atoms
atoms_per_set=3000

# program DIR NAME: the program NAME in DIR, in either layout.
program() {
    if [ -x "$1/$2/$2" ]; then echo "$1/$2/$2"; else echo "$1/$2"; fi
}
gen=${GEN:-$BIN/bench/benchgen}
fc=$(program "$BIN" factconv)
af=$(program "$BIN" answerfilter)
base_fc="" base_af=""
if [ -n "${BASE:-}" ]; then
    base_fc=$(program "$BASE" factconv)
    base_af=$(program "$BASE" answerfilter)
fi

# Sizes in MB (10^6 bytes); hostile sizes are the smaller of the two, in bytes.
if [ $quick = 1 ]; then
    fact_sizes=(5) high_sizes=(2) label_sizes=(2) term_fact_sizes=(2)
    answer_sizes=(10) third_sizes=(4) term_answer_sizes=(4) bigatom_sizes=(2)
    hostile_scale=10
else
    fact_sizes=(5 20 50 500) high_sizes=(5 20 50 500) label_sizes=(5 20 50 500) term_fact_sizes=(50)
    answer_sizes=(10 100 1000) third_sizes=(38 380) term_answer_sizes=(100) bigatom_sizes=(80)
    hostile_scale=1
fi
# name:shape:bytes at size x; each also runs at 2x.
hostile=(
    "collide:facts-collide:$((650000 / hostile_scale))"
    "predicates:facts-predicates:$((8000000 / hostile_scale / hostile_scale))"
    "long:facts-long:$((16000000 / hostile_scale / hostile_scale))"
    "huge:facts-huge:$((10000000 / hostile_scale / hostile_scale))"
    "pool:facts-pool:$((16000000 / hostile_scale / hostile_scale))"
    "name:facts-name:$((512000000 / hostile_scale / hostile_scale))"
    "types:facts-types:$((240000 / hostile_scale))"
    "ranges:facts-ranges:$((600000 / hostile_scale))"
)
linear_limit=1.5   # per-byte cost at 2x over that at x, for the hostile files

die() { echo "bench: $*" >&2; exit 1; }
note() { echo "bench: $*" >&2; }

[ -x "$gen" ] || die "$gen: not built (run make first)"
have_fc=0; [ -x "$fc" ] && have_fc=1
have_af=0; [ -x "$af" ] && have_af=1
[ $have_fc = 1 ] || note "$fc: not built; its rows are skipped"
[ $have_af = 1 ] || note "$af: not built; its rows are skipped"
if [ -n "$base_fc" ] && [ ! -x "$base_fc" ]; then note "$base_fc: missing; no base rows"; base_fc=""; fi
if [ -n "$base_af" ] && [ ! -x "$base_af" ]; then note "$base_af: missing; no base rows"; base_af=""; fi

mkdir -p "$dir"
# Removes only what this script makes, so a BENCH_DIR given by hand is safe.
cleanup() {
    rm -f "$dir"/{time.txt,stderr.txt,structure,structure.pipe,sorted,report,report.pipe,expected,probe}
    if [ "${BENCH_KEEP:-0}" != 1 ]; then
        rm -f "$dir"/{facts,answers,query,high,labels,terms,third,aterms,bigatom}-*MB{,.meta,.words,.stderr}
        rm -f "$dir"/{collide,predicates,long,types,ranges}-{x,2x}-*{,.meta,.words,.stderr}
        rmdir "$dir" 2>/dev/null || true
    fi
}
trap cleanup EXIT

mapfile -t words < <("$gen" vocab "$seed")

# --- which term rules a program reads ------------------------------------------

# The programs before the term rules read "-3" as "3" and stop at a string
# with a blank; the rows whose checks need the rules skip those programs'
# checks (factconv) or rows (answerfilter, which stops at the first string).
fc_terms() {  # fc_terms PROGRAM: true when it keeps signs
    printf 'p(-3).\n' | "$1" - "$dir/probe" P 2>/dev/null && grep -qx 'P = {-3}' "$dir/probe"
}
af_terms() {  # af_terms PROGRAM: true when it reads signs and strings
    [ "$(printf 'p(-1) -q("a b")\nSATISFIABLE\n' | "$1" 'p,-q' 2>/dev/null | head -n 1)" = 'p(-1). -q("a b"). ' ]
}
fc_new=0 af_new=0 base_fc_new=0 base_af_new=0
[ $have_fc = 1 ] && fc_terms "$fc" && fc_new=1
[ $have_af = 1 ] && af_terms "$af" && af_new=1
[ -n "$base_fc" ] && fc_terms "$base_fc" && base_fc_new=1
[ -n "$base_af" ] && af_terms "$base_af" && base_af_new=1

# --- measuring -------------------------------------------------------------

# What a timed command may write to standard error: "" nothing, "-" anything,
# else the name of a file with the exact text.
want_stderr=""

# Whether a timed command may be stopped at the time limit (hostile rows).
may_stop=0

# timed IN OUT CMD...: runs CMD once under benchgen's timer; sets t_wall
# (seconds, from the shell's clock), t_user, t_cpu (user and system, to the
# microsecond), t_rss (kB) and t_stopped (1 when stopped at the limit).
# A failing command or unexpected standard error stops the run.
timed() {
    local in=$1 out=$2 t0 t1 status=0
    shift 2
    t0=$EPOCHREALTIME
    "$gen" time "$dir/time.txt" "$limit" "$@" <"$in" >"$out" 2>"$dir/stderr.txt" || status=$?
    t1=$EPOCHREALTIME
    t_stopped=0
    if [ $status = 124 ] && grep -q 'timeout=1' "$dir/time.txt"; then
        [ $may_stop = 1 ] || die "stopped after $limit s: $*"
        t_stopped=1
    elif [ $status != 0 ]; then
        cat "$dir/stderr.txt" >&2
        die "failed (status $status): $*"
    fi
    if [ $t_stopped = 1 ]; then
        :
    elif [ "$want_stderr" = "" ]; then
        [ -s "$dir/stderr.txt" ] && { cat "$dir/stderr.txt" >&2; die "wrote to standard error: $1"; }
    elif [ "$want_stderr" != - ]; then
        cmp -s "$dir/stderr.txt" "$want_stderr" || {
            echo "got:" >&2; cat "$dir/stderr.txt" >&2; echo "expected:" >&2; cat "$want_stderr" >&2
            die "unexpected standard error: $1"
        }
    fi
    t_wall=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }')
    t_user=$(tr ' ' '\n' <"$dir/time.txt" | sed -n 's/^user=//p')
    t_cpu=$(tr ' ' '\n' <"$dir/time.txt" | awk -F= '$1 == "user" || $1 == "system" { c += $2 } END { printf "%.6f", c }')
    t_rss=$(tr ' ' '\n' <"$dir/time.txt" | sed -n 's/^rss=//p')
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Every tool on an input runs once per round, three rounds, so that load
# from other processes falls on all of them alike and the ratios hold up.
declare -A runs_wall runs_user runs_cpu runs_rss too_slow stopped

# once KEY IN OUT CMD...: one timed run, kept under KEY; a KEY whose first
# run took more than $slow seconds is not run again.
once() {
    local key=$1 in=$2 out=$3
    shift 3
    [ -n "${too_slow[$key]:-}" ] && return 0
    timed "$in" "$out" "$@"
    runs_wall[$key]+="$t_wall "
    runs_user[$key]+="$t_user "
    runs_cpu[$key]+="$t_cpu "
    runs_rss[$key]+="$t_rss "
    if [ $t_stopped = 1 ]; then
        too_slow[$key]=1 stopped[$key]=1
        note "$key stopped after $limit s"
    elif awk -v w="$t_wall" -v s="$slow" 'BEGIN { exit !(w > s) }'; then
        too_slow[$key]=1
        note "$key took ${t_wall} s: not repeated"
    fi
}

new_rounds() { runs_wall=() runs_user=() runs_cpu=() runs_rss=() too_slow=() stopped=(); }

# medians KEY: sets m_wall, m_user, m_cpu, m_rss from the runs kept under KEY,
# and m_runs to their number.
medians() {
    # shellcheck disable=SC2086
    m_runs=$(printf '%s\n' ${runs_wall[$1]} | wc -l)
    # shellcheck disable=SC2086  # the values are split on purpose
    m_wall=$(median ${runs_wall[$1]})
    # shellcheck disable=SC2086
    m_user=$(median ${runs_user[$1]})
    # shellcheck disable=SC2086
    m_cpu=$(median ${runs_cpu[$1]})
    # shellcheck disable=SC2086
    m_rss=$(median ${runs_rss[$1]})
}

calc() { awk "BEGIN { printf \"$1\", $2 }"; }

# row INPUT MB TOOL NOTES: one table line from the last medians.
row() {
    local mbs
    mbs=$(calc '%.0f' "$2 / ($m_wall > 0 ? $m_wall : 0.0001)")
    printf '%-20s %6s  %-24s %8.3f %7.2f %8.1f %7s  %s%s\n' "$1" "$2" "$3" \
        "$m_wall" "$m_user" "$(calc '%.1f' "$m_rss * 1024 / 1e6")" "$mbs" "$4" \
        "$([ "$m_runs" = 1 ] && echo '  (one run)')"
}

# base_ratio KEY BASEKEY: " new/base T" for the notes, when BASEKEY ran.
base_ratio() {
    [ -n "${runs_wall[$2]:-}" ] || return 0
    local w=$m_wall u=$m_user r=$m_rss
    medians "$2"
    printf '  new/base time %s RSS %s' "$(calc '%.2f' "$w / $m_wall")" "$(calc '%.2f' "$r / $m_rss")"
    m_wall=$w m_user=$u m_rss=$r
}

# --- inputs ------------------------------------------------------------------

# make_input NAME ARGS...: runs the generator once; its counts go to NAME.meta.
make_input() {
    local name=$1
    shift
    if [ -s "$dir/$name" ] && [ -s "$dir/$name.meta" ]; then
        return
    fi
    note "generating $name"
    "$gen" "$@" "$dir/$name" >"$dir/$name.meta"
}

meta() { tr ' ' '\n' <"$dir/$1.meta" | sed -n "s/^$2=//p"; }
megabytes() { calc '%.2f' "$(meta "$1" bytes) / 1e6"; }

# --- factconv ----------------------------------------------------------------

declare -A fc_ns_per_fact fc_rss_per_fact fc_sort_ratio fc_rss_ratio fc_base_ratio

# check_structure NAME PROGRAM FILE WORDS...: PROGRAM's output on FILE is
# well formed and the same through a pipe; on the term-heavy input, with the
# expected tuple counts and warning when the program reads the term rules.
reads_terms() {
    if [ "$1" = "$fc" ]; then [ $fc_new = 1 ]; else [ "$1" = "$base_fc" ] && [ $base_fc_new = 1 ]; fi
}

check_structure() {
    local name=$1 prog=$2 file=$3 terms=$4 strict=0
    shift 4
    local -a counts=()
    local err_file=""
    if [ "$terms" = 1 ]; then
        if reads_terms "$prog"; then
            strict=1
            mapfile -t counts < <(meta "$name" expect | tr ',' '\n')
            err_file=$dir/$name.stderr
        else
            note "$prog reads the old term rules: $name is timed, its output only checked for form"
        fi
    fi
    "$prog" "$file" "$dir/structure" "$@" </dev/null 2>"$dir/stderr.txt" || die "factconv failed on $name"
    if [ $strict = 1 ]; then
        cmp -s "$dir/stderr.txt" "$err_file" || {
            cat "$dir/stderr.txt" >&2
            die "factconv: wrong warning for $name, expected: $(cat "$err_file")"
        }
    elif [ "$terms" = 0 ] && [ -s "$dir/stderr.txt" ]; then
        cat "$dir/stderr.txt" >&2
        die "factconv wrote to standard error on $name"
    fi
    "$gen" check-structure "$dir/structure" "${counts[@]}" >/dev/null || die "factconv: bad structure for $name"
    dd if="$file" bs=4093 status=none | "$prog" - "$dir/structure.pipe" "$@" 2>/dev/null \
        || die "factconv failed on $name through a pipe"
    "$gen" compare "$dir/structure" "$dir/structure.pipe" \
        || die "factconv: $name gives different output through a pipe"
    rm -f "$dir/structure.pipe"
}

# bench_facts KIND MB: KIND "facts" (the first table's shape), "high", "labels"
# (the two high-cardinality shapes) or "terms".
bench_facts() {
    local kind=$1 mb=$2 name=$1-${2}MB
    local -a w
    case $kind in
    facts) make_input "$name" facts $((mb * 1000000)) "$seed"; w=("${words[@]}") ;;
    high) make_input "$name" facts-high $((mb * 1000000)) "$seed"; mapfile -t w <"$dir/$name.words" ;;
    labels) make_input "$name" facts-labels $((mb * 1000000)) "$seed"; mapfile -t w <"$dir/$name.words" ;;
    terms) make_input "$name" facts-terms $((mb * 1000000)) "$seed"; mapfile -t w <"$dir/$name.words" ;;
    esac
    local file=$dir/$name facts terms=0 fc_err="" base_err=""
    [ "$kind" = terms ] && terms=1
    facts=$(meta "$name" facts)
    if [ $terms = 1 ]; then
        fc_err=-; base_err=-
        [ $fc_new = 1 ] && fc_err=$dir/$name.stderr
        [ $base_fc_new = 1 ] && base_err=$dir/$name.stderr
    fi

    [ $have_fc = 1 ] && check_structure "$name" "$fc" "$file" $terms "${w[@]}"
    [ -n "$base_fc" ] && check_structure "$name" "$base_fc" "$file" $terms "${w[@]}"

    new_rounds
    for _ in 1 2 3; do
        once cat /dev/null /dev/null cat "$file"
        once wc /dev/null /dev/null wc -l "$file"
        # Both write their result to a file beside the input: writing (and
        # truncating last round's file) costs as much as a tenth of the run.
        once sort /dev/null "$dir/sorted" sort -u --parallel=1 "$file"
        if [ $have_fc = 1 ]; then
            want_stderr=$fc_err
            once factconv /dev/null /dev/null "$fc" "$file" "$dir/structure" "${w[@]}"
        fi
        if [ -n "$base_fc" ]; then
            want_stderr=$base_err
            once base /dev/null /dev/null "$base_fc" "$file" "$dir/structure" "${w[@]}"
        fi
        want_stderr=""
    done
    medians cat; row "$name" "$mb" "cat" ""
    medians wc; row "$name" "$mb" "wc -l" ""
    medians sort; row "$name" "$mb" "sort -u --parallel=1" ""
    local sort_wall=$m_wall
    if [ -n "$base_fc" ]; then
        medians base
        row "$name" "$mb" "factconv (base)" "time/sort $(calc '%.2f' "$m_wall / $sort_wall")  RSS/input $(calc '%.2f' "$m_rss * 1024 / ($mb * 1e6)")"
    fi
    [ $have_fc = 1 ] || return 0

    medians factconv
    local ratio rss_ratio ns bpf key=$kind-$mb
    ratio=$(calc '%.2f' "$m_wall / $sort_wall")
    rss_ratio=$(calc '%.2f' "$m_rss * 1024 / ($mb * 1e6)")
    ns=$(calc '%.0f' "$m_wall * 1e9 / $facts")
    bpf=$(calc '%.0f' "$m_rss * 1024 / $facts")
    row "$name" "$mb" "factconv" "time/sort $ratio  RSS/input $rss_ratio  $ns ns/fact  $bpf B/fact$(base_ratio factconv base)"
    if [ -n "$base_fc" ]; then
        local w=$m_wall
        medians base
        fc_base_ratio[$key]=$(calc '%.2f' "$w / $m_wall")
        medians factconv
    fi
    fc_sort_ratio[$key]=$ratio
    fc_rss_ratio[$key]=$rss_ratio
    fc_ns_per_fact[$key]=$ns
    fc_rss_per_fact[$key]=$bpf
    rm -f "$dir/structure" "$dir/sorted"
}

# --- factconv on hostile files ---------------------------------------------------

declare -A hostile_time hostile_mem hostile_rss_input

# The time and memory of a run on an empty input (medians of three), taken
# off before the cost per byte at two sizes is compared: at the smaller
# sizes they are much of the total.
fc_empty_kb=0 fc_empty_cpu=0
if [ $have_fc = 1 ]; then
    new_rounds
    for _ in 1 2 3; do once empty /dev/null /dev/null "$fc" /dev/null "$dir/structure" P; done
    medians empty
    fc_empty_kb=$m_rss fc_empty_cpu=$m_cpu
fi

bench_hostile() {
    local label=$1 shape=$2 bytes=$3 size
    local -a names=("$label-x-$bytes" "$label-2x-$((2 * bytes))")
    make_input "${names[0]}" "$shape" "$bytes" "$seed"
    make_input "${names[1]}" "$shape" $((2 * bytes)) "$seed"
    local -a w1 w2
    mapfile -t w1 <"$dir/${names[0]}.words"
    mapfile -t w2 <"$dir/${names[1]}.words"
    if [ $have_fc = 1 ]; then
        check_structure "${names[0]}" "$fc" "$dir/${names[0]}" 0 "${w1[@]}"
        check_structure "${names[1]}" "$fc" "$dir/${names[1]}" 0 "${w2[@]}"
    fi
    new_rounds
    may_stop=1
    for _ in 1 2 3; do
        if [ $have_fc = 1 ]; then
            once fc1 /dev/null /dev/null "$fc" "$dir/${names[0]}" "$dir/structure" "${w1[@]}"
            once fc2 /dev/null /dev/null "$fc" "$dir/${names[1]}" "$dir/structure" "${w2[@]}"
        fi
        if [ -n "$base_fc" ]; then
            once base1 /dev/null /dev/null "$base_fc" "$dir/${names[0]}" "$dir/structure" "${w1[@]}"
            once base2 /dev/null /dev/null "$base_fc" "$dir/${names[1]}" "$dir/structure" "${w2[@]}"
        fi
    done
    may_stop=0
    local i tool key bytes_i mb ns1="" kb1="" ns kb
    for tool in base fc; do
        [ $tool = base ] && [ -z "$base_fc" ] && continue
        [ $tool = fc ] && [ $have_fc = 0 ] && continue
        for i in 1 2; do
            key=$tool$i
            size=$([ $i = 1 ] && echo x || echo 2x)
            bytes_i=$(meta "${names[$((i - 1))]}" bytes)
            mb=$(megabytes "${names[$((i - 1))]}")
            medians "$key"
            ns=$(calc '%.1f' "$m_wall * 1e9 / $bytes_i")
            local cpu_ns
            cpu_ns=$(calc '%.3f' "($m_cpu - $fc_empty_cpu) * 1e9 / $bytes_i")
            kb=$(calc '%.3f' "($m_rss - $fc_empty_kb) * 1024 / $bytes_i")
            local extra=""
            if [ -n "${stopped[$key]:-}" ]; then
                row "$label-$size" "$mb" "factconv$([ $tool = base ] && echo ' (base)')" \
                    "stopped after $limit s: more than $(calc '%.0f' "$limit * 1e9 / $bytes_i") ns/B"
                ns1=""
                continue
            fi
            if [ $i = 2 ] && [ -n "$ns1" ]; then
                local tr mr
                tr=$(calc '%.2f' "$cpu_ns / ($ns1 > 0 ? $ns1 : 0.001)")
                mr=$(calc '%.2f' "$kb / ($kb1 > 0 ? $kb1 : 0.001)")
                extra="  per byte 2x/x: cpu time $tr memory $mr"
                if [ $tool = fc ]; then
                    hostile_time[$label]=$tr
                    hostile_mem[$label]=$mr
                    hostile_rss_input[$label]=$(calc '%.2f' "$m_rss * 1024 / $bytes_i")
                fi
            fi
            row "$label-$size" "$mb" "factconv$([ $tool = base ] && echo ' (base)')" \
                "$ns ns/B, cpu $(calc '%.0f' "$m_cpu * 1e9 / $bytes_i") ns/B  RSS/input $(calc '%.2f' "$m_rss * 1024 / $bytes_i")$extra"
            ns1=$cpu_ns kb1=$kb
        done
    done
    rm -f "$dir/structure"
}

# --- answerfilter -------------------------------------------------------------

declare -A af_mbs af_wc_ratio af_rss_ratio afq_mbs afq_wc_ratio afq_rss_mb afq_first_kb af_base_ratio

# check_report NAME PROGRAM FILTER: the report of the file is the expected
# one, from the file and through a pipe.
check_report() {
    local name=$1 prog=$2 flt=$3 file=$dir/$1
    "$prog" "$flt" <"$file" >"$dir/report" || die "answerfilter failed on $name"
    "$gen" check-digest "$dir/report" "$(meta "$name" report_digest)" "$(meta "$name" report_bytes)" \
        || die "answerfilter: wrong report for $name"
    dd if="$file" bs=4093 status=none | "$prog" "$flt" >"$dir/report.pipe" \
        || die "answerfilter failed on $name through a pipe"
    "$gen" compare "$dir/report" "$dir/report.pipe" \
        || die "answerfilter: $name gives a different report through a pipe"
}

bench_answers() {
    local mb=$1 name=answers-${1}MB qname=query-${1}MB
    make_input "$name" answers $((mb * 1000000)) "$atoms_per_set" "$seed"
    make_input "$qname" query $((mb * 1000000)) "$atoms_per_set" "$seed"
    local file=$dir/$name qfile=$dir/$qname prog
    local -a progs=()
    [ $have_af = 1 ] && progs+=("$af")
    [ -n "$base_af" ] && progs+=("$base_af")

    for prog in "${progs[@]}"; do
        # Listing mode: one line per answer set (the line after each
        # "Answer:" line of the full output) and the status line, every
        # selected atom listed; the same through a pipe.
        "$prog" "$filter" <"$file" >"$dir/report" || die "answerfilter failed on $name"
        "$gen" check-listing "$dir/report" "$(( $(meta "$name" sets) + 1 ))" "$(meta "$name" selected)" \
            "$filter" "ANSWER SET FOUND" >/dev/null || die "answerfilter: bad report for $name"
        dd if="$file" bs=4093 status=none | "$prog" "$filter" >"$dir/report.pipe" \
            || die "answerfilter failed on $name through a pipe"
        "$gen" compare "$dir/report" "$dir/report.pipe" \
            || die "answerfilter: $name gives a different report through a pipe"

        # Query mode: the query atom is in the first answer set.
        printf '%s\n' "$(meta "$qname" query)" >"$dir/expected"
        "$prog" "$filter" <"$qfile" >"$dir/report" || die "answerfilter failed on $qname"
        "$gen" compare "$dir/report" "$dir/expected" || die "answerfilter: wrong query answer for $qname"
        dd if="$qfile" bs=4093 status=none | "$prog" "$filter" >"$dir/report.pipe" \
            || die "answerfilter failed on $qname through a pipe"
        "$gen" compare "$dir/report" "$dir/report.pipe" \
            || die "answerfilter: $qname gives a different report through a pipe"
    done

    new_rounds
    for _ in 1 2 3; do
        once cat /dev/null /dev/null cat "$file"
        once wc /dev/null /dev/null wc -l "$file"
        if [ $have_af = 1 ]; then
            once listing "$file" "$dir/report" "$af" "$filter"
            once query "$qfile" "$dir/report" "$af" "$filter"
        fi
        if [ -n "$base_af" ]; then
            once base_listing "$file" "$dir/report" "$base_af" "$filter"
            once base_query "$qfile" "$dir/report" "$base_af" "$filter"
        fi
    done
    medians cat; row "$name" "$mb" "cat" ""
    medians wc; row "$name" "$mb" "wc -l" ""
    local wc_wall=$m_wall
    if [ -n "$base_af" ]; then
        medians base_listing
        row "$name" "$mb" "answerfilter $filter (base)" "time/wc $(calc '%.2f' "$m_wall / $wc_wall")"
        medians base_query
        row "$qname" "$mb" "answerfilter query (base)" "time/wc $(calc '%.2f' "$m_wall / $wc_wall")"
    fi
    [ $have_af = 1 ] || return 0

    if [ -n "$base_af" ]; then
        medians base_listing; local bl=$m_wall
        medians base_query; local bq=$m_wall
        medians listing; af_base_ratio[listing-$mb]=$(calc '%.2f' "$m_wall / $bl")
        medians query; af_base_ratio[query-$mb]=$(calc '%.2f' "$m_wall / $bq")
    fi
    medians listing
    af_mbs[$mb]=$(calc '%.0f' "$mb / $m_wall")
    af_wc_ratio[$mb]=$(calc '%.2f' "$m_wall / $wc_wall")
    af_rss_ratio[$mb]=$(calc '%.4f' "$m_rss * 1024 / ($mb * 1e6)")
    row "$name" "$mb" "answerfilter $filter" \
        "time/wc ${af_wc_ratio[$mb]}  RSS/input ${af_rss_ratio[$mb]}$(base_ratio listing base_listing)"

    medians query
    afq_mbs[$mb]=$(calc '%.0f' "$mb / $m_wall")
    afq_wc_ratio[$mb]=$(calc '%.2f' "$m_wall / $wc_wall")
    afq_rss_mb[$mb]=$(calc '%.1f' "$m_rss * 1024 / 1e6")
    afq_first_kb[$mb]=$(calc '%.0f' "$(sed -n 2p "$qfile" | wc -c) / 1e3")
    row "$qname" "$mb" "answerfilter query" \
        "time/wc ${afq_wc_ratio[$mb]}  first answer set ${afq_first_kb[$mb]} kB$(base_ratio query base_query)"
    rm -f "$dir/report" "$dir/report.pipe" "$dir/expected"
}

declare -A shape_mbs shape_wc_ratio shape_kept_ratio

# bench_shape KIND MB: KIND "third", "aterms" (term-heavy) or "bigatom"; the
# report must equal the one the generator computed.
bench_shape() {
    local kind=$1 mb=$2 name=$1-${2}MB shape
    case $kind in
    third) shape=answers-third ;;
    aterms) shape=answers-terms ;;
    bigatom) shape=answers-bigatom ;;
    esac
    make_input "$name" "$shape" $((mb * 1000000)) "$seed"
    local file=$dir/$name flt run_af=$have_af run_base=0
    flt=$(meta "$name" filter)
    [ -n "$base_af" ] && run_base=1
    if [ "$kind" = aterms ]; then
        # A program before the term rules stops at the first string.
        [ $af_new = 1 ] || { [ $have_af = 1 ] && note "$af reads the old term rules: no $name row"; run_af=0; }
        [ $base_af_new = 1 ] || { [ $run_base = 1 ] && note "$base_af reads the old term rules: no $name row"; run_base=0; }
    fi
    [ $run_af = 1 ] && check_report "$name" "$af" "$flt"
    [ $run_base = 1 ] && check_report "$name" "$base_af" "$flt"

    new_rounds
    for _ in 1 2 3; do
        once cat /dev/null /dev/null cat "$file"
        once wc /dev/null /dev/null wc -l "$file"
        [ $run_af = 1 ] && once listing "$file" "$dir/report" "$af" "$flt"
        [ $run_base = 1 ] && once base_listing "$file" "$dir/report" "$base_af" "$flt"
    done
    medians cat; row "$name" "$mb" "cat" ""
    medians wc; row "$name" "$mb" "wc -l" ""
    local wc_wall=$m_wall kept="" tool key
    [ "$kind" = bigatom ] && kept=$(meta "$name" kept_bytes)
    for tool in base af; do
        key=$([ $tool = base ] && echo base_listing || echo listing)
        [ -n "${runs_wall[$key]:-}" ] || continue
        medians "$key"
        local notes
        notes="time/wc $(calc '%.2f' "$m_wall / $wc_wall")  report $(calc '%.1f' "$(meta "$name" report_bytes) / 1e6") MB"
        [ -n "$kept" ] && notes+="  RSS/kept $(calc '%.2f' "$m_rss * 1024 / $kept")"
        if [ $tool = af ]; then
            shape_mbs[$kind-$mb]=$(calc '%.0f' "$mb / $m_wall")
            shape_wc_ratio[$kind-$mb]=$(calc '%.2f' "$m_wall / $wc_wall")
            [ -n "$kept" ] && shape_kept_ratio[$kind-$mb]=$(calc '%.2f' "$m_rss * 1024 / $kept")
            notes+=$(base_ratio listing base_listing)
        fi
        row "$name" "$mb" "answerfilter$([ $tool = base ] && echo ' (base)')" "$notes  filter $flt"
    done
    rm -f "$dir/report" "$dir/report.pipe"
}

# --- the run -------------------------------------------------------------------

echo "factbridge benchmarks: $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "medians of three rounds (each round runs every tool once); MB = 10^6 bytes; RSS = peak resident memory"
echo "facts vocabulary: ${#words[@]} declaration words; answer sets of $atoms_per_set atoms, filter \"$filter\" (1% of atoms)"
[ -n "$base_fc$base_af" ] && echo "base programs (an earlier version, run in the same rounds): $base_fc $base_af"
for p in "$fc:$fc_new" "$af:$af_new" "$base_fc:$base_fc_new" "$base_af:$base_af_new"; do
    [ "${p%:*}" != "" ] && [ -x "${p%:*}" ] && [ "${p##*:}" = 0 ] && echo "note: ${p%:*} reads the old term rules"
done
echo
printf '%-20s %6s  %-24s %8s %7s %8s %7s  %s\n' input MB tool "wall s" "user s" "RSS MB" "MB/s" ratios
for mb in "${fact_sizes[@]}"; do bench_facts facts "$mb"; done
for mb in "${answer_sizes[@]}"; do bench_answers "$mb"; done
echo "-- high-cardinality and term-heavy facts"
for mb in "${high_sizes[@]}"; do bench_facts high "$mb"; done
for mb in "${label_sizes[@]}"; do bench_facts labels "$mb"; done
for mb in "${term_fact_sizes[@]}"; do bench_facts terms "$mb"; done
echo "-- hostile facts at x and 2x (ns/B: time per input byte; 2x/x: CPU time and memory per byte at 2x over x,"
echo "   after taking off the $(calc '%.1f' "$fc_empty_cpu * 1000") ms and ${fc_empty_kb} kB of a run on an empty input)"
for h in "${hostile[@]}"; do
    IFS=: read -r label shape bytes <<<"$h"
    bench_hostile "$label" "$shape" "$bytes"
done
echo "-- solver output, quiet form: a third selected, term-heavy, one huge atom"
for mb in "${third_sizes[@]}"; do bench_shape third "$mb"; done
for mb in "${term_answer_sizes[@]}"; do bench_shape aterms "$mb"; done
for mb in "${bigatom_sizes[@]}"; do bench_shape bigatom "$mb"; done

# --- answerfilter --stream ----------------------------------------------------
# The streamed listing beside the report held to the end, on the generated
# inputs (same report, CPU time compared), and the time to the first line of
# a long enumeration read through head.

declare -A stream_cpu_ratio stream_first

# bench_stream NAME FILTER: the report held and streamed, alternating runs.
bench_stream() {
    local name=$1 flt=$2 file=$dir/$1 mb held_cpu
    mb=$(megabytes "$name")
    "$af" "$flt" <"$file" >"$dir/report" || true
    "$af" --stream "$flt" <"$file" >"$dir/report.pipe" || true
    "$gen" compare "$dir/report" "$dir/report.pipe" || die "answerfilter --stream: $name gives a different report"
    dd if="$file" bs=4093 status=none | "$af" --stream "$flt" >"$dir/report.pipe" || true
    "$gen" compare "$dir/report" "$dir/report.pipe" \
        || die "answerfilter --stream: $name gives a different report through a pipe"
    new_rounds
    for _ in 1 2 3; do
        once held "$file" "$dir/report" "$af" "$flt"
        once stream "$file" "$dir/report" "$af" --stream "$flt"
    done
    medians held
    held_cpu=$m_cpu
    row "$name" "$mb" "answerfilter" "cpu $m_cpu s  filter $flt"
    medians stream
    stream_cpu_ratio[$name]=$(calc '%.2f' "$m_cpu / $held_cpu")
    row "$name" "$mb" "answerfilter --stream" "cpu $m_cpu s  stream/held cpu ${stream_cpu_ratio[$name]}"
    rm -f "$dir/report" "$dir/report.pipe"
}

# first_line KEY CMD...: seconds from the start of CMD | answerfilter ARGS
# until its first line arrives, and until the pipeline through head -n 1 ends
# (CMD stopped after BENCH_TIMEOUT seconds). Sets stream_first[KEY].
first_line() {
    local key=$1 t0 t0b t_first t_end
    shift
    t0=$EPOCHREALTIME
    t_first=$( { timeout "$limit" "$@" 2>/dev/null || true; } | { IFS= read -r _ && echo "$EPOCHREALTIME"; } )
    t0b=$EPOCHREALTIME
    { timeout "$limit" "$@" 2>/dev/null || true; } | head -n 1 >/dev/null
    t_end=$EPOCHREALTIME
    stream_first[$key]=$(awk -v a="$t0" -v b="${t_first:-$t0b}" 'BEGIN { printf "%.3f", b - a }')
    stream_first[$key-end]=$(awk -v a="$t0b" -v b="$t_end" 'BEGIN { printf "%.3f", b - a }')
}

if [ $have_af = 1 ] && "$af" --help | grep -q -- --stream; then
    echo "-- answerfilter --stream: the report held to the end, and streamed"
    bench_stream "answers-${answer_sizes[-1]}MB" "$filter"
    for mb in "${third_sizes[@]}"; do bench_stream "third-${mb}MB" "$(meta "third-${mb}MB" filter)"; done
    for mb in "${term_answer_sizes[@]}"; do bench_stream "aterms-${mb}MB" "$(meta "aterms-${mb}MB" filter)"; done
    echo "-- a long enumeration through head -n 1: seconds to the first line, and to the end of the pipeline"
    big=answers-${answer_sizes[-1]}MB
    for mode in held stream; do
        opt=$([ $mode = stream ] && echo --stream || true)
        # shellcheck disable=SC2086  # opt is one word or none
        first_line "gen-$mode" bash -c 'cat "$1" | "$2" $3 "$4"' _ "$dir/$big" "$af" "$opt" "$filter"
        printf '%-20s %6s  %-24s first line %8s s, pipeline ended %8s s\n' "$big" "$(megabytes "$big")" \
            "answerfilter ${opt:-(held)}" "${stream_first[gen-$mode]}" "${stream_first[gen-$mode-end]}"
    done
    if command -v clingo >/dev/null; then
        n=$([ $quick = 1 ] && echo 18 || echo 22)
        printf '{ p(1..%s) }.\n' "$n" >"$dir/many.lp"
        for mode in held stream; do
            opt=$([ $mode = stream ] && echo --stream || true)
            first_line "clingo-$mode" bash -c 'clingo "$1" 0 -V0 | "$2" $3 p' _ "$dir/many.lp" "$af" "$opt"
            printf '%-20s %6s  %-24s first line %8s s, pipeline ended %8s s\n' "clingo 2^$n models" "" \
                "answerfilter ${opt:-(held)}" "${stream_first[clingo-$mode]}" "${stream_first[clingo-$mode-end]}"
        done
        rm -f "$dir/many.lp"
    else
        note "clingo not found: no enumeration row"
    fi
fi

# Targets, reported only: timings never fail the run.
target() {  # target TEXT VALUE OK
    printf '  %-70s %-10s %s\n' "$1" "$2" "$([ "$3" = 1 ] && echo met || echo MISSED)"
}
ok() { awk "BEGIN { print ($1) ? 1 : 0 }"; }

echo
echo "targets:"
if [ $have_fc = 1 ]; then
    # On every fact shape and size: a third of sort's wall time (0.4 when
    # one other busy process shares the machine: see the load in the
    # header), peak memory within 0.75 of the input plus what an empty
    # input takes, and time per fact at 500 MB within 1.2 of that at 5 MB.
    for kind in facts high labels; do
        case $kind in
        facts) what="factconv" ;;
        high) what="factconv high-card." ;;
        labels) what="factconv labels" ;;
        esac
        for mb in 5 20 50 500; do
            [ -n "${fc_sort_ratio[$kind-$mb]:-}" ] || continue
            target "$what $mb MB: wall time / sort at most 0.33 (0.4 under load)" "${fc_sort_ratio[$kind-$mb]}" \
                "$(ok "${fc_sort_ratio[$kind-$mb]} <= 0.333")"
            s=$(calc '%.2f' "${fc_rss_ratio[$kind-$mb]} - ${fc_empty_kb} * 1024 / ($mb * 1e6)")
            target "$what $mb MB: (peak memory - empty run) / input at most 0.75" "$s" "$(ok "$s <= 0.75")"
        done
        if [ -n "${fc_ns_per_fact[$kind-500]:-}" ] && [ -n "${fc_ns_per_fact[$kind-5]:-}" ]; then
            s=$(calc '%.2f' "${fc_ns_per_fact[$kind-500]} / ${fc_ns_per_fact[$kind-5]}")
            target "$what time per fact, 500 MB / 5 MB, at most 1.2" "$s" "$(ok "$s <= 1.2")"
            s=$(calc '%.2f' "${fc_rss_per_fact[$kind-500]} / ${fc_rss_per_fact[$kind-50]}")
            target "$what memory per fact, 500 MB / 50 MB, about 1" "$s" "$(ok "$s <= 1.25")"
        fi
    done
    if [ $quick = 0 ]; then
        for h in "${hostile[@]}"; do
            label=${h%%:*}
            [ -n "${hostile_time[$label]:-}" ] || continue
            s="${hostile_time[$label]}/${hostile_mem[$label]}"
            target "factconv $label: cpu time/memory per byte, 2x over x, at most $linear_limit" "$s" \
                "$(ok "${hostile_time[$label]} <= $linear_limit && ${hostile_mem[$label]} <= $linear_limit")"
        done
        for label in predicates long huge pool; do
            [ -n "${hostile_rss_input[$label]:-}" ] || continue
            target "factconv $label 2x: peak memory / input at most 2" "${hostile_rss_input[$label]}" \
                "$(ok "${hostile_rss_input[$label]} <= 2")"
        done
        if [ -n "${hostile_rss_input[name]:-}" ]; then
            target "factconv name 2x: peak memory / input at most 1.2" "${hostile_rss_input[name]}" \
                "$(ok "${hostile_rss_input[name]} <= 1.2")"
        fi
    fi
fi
if [ $have_af = 1 ] && [ -n "${af_mbs[1000]:-}" ]; then
    target "answerfilter 1000 MB listing (1% selected): at least 2000 MB/s" "${af_mbs[1000]}" "$(ok "${af_mbs[1000]} >= 2000")"
    target "answerfilter 1000 MB listing: wall time / wc -l at most 2.5" "${af_wc_ratio[1000]}" "$(ok "${af_wc_ratio[1000]} <= 2.5")"
    target "answerfilter 1000 MB listing: peak memory / input below 0.05" "${af_rss_ratio[1000]}" "$(ok "${af_rss_ratio[1000]} < 0.05")"
    target "answerfilter 1000 MB query: at least 500 MB/s" "${afq_mbs[1000]}" "$(ok "${afq_mbs[1000]} >= 500")"
    target "answerfilter 1000 MB query: wall time / wc -l at most 5" "${afq_wc_ratio[1000]}" "$(ok "${afq_wc_ratio[1000]} <= 5")"
    s=$(calc '%.1f' "${afq_rss_mb[1000]} - ${afq_rss_mb[10]}")
    target "answerfilter query: peak MB at 1000 MB minus at 10 MB below 1" "$s" "$(ok "$s < 1")"
    echo "    (peak ${afq_rss_mb[1000]} MB at 1000 MB; first answer set ${afq_first_kb[1000]} kB)"
fi
if [ $have_af = 1 ] && [ $quick = 0 ]; then
    [ -n "${shape_mbs[third-380]:-}" ] && target "answerfilter 380 MB, a third selected: at least 600 MB/s" \
        "${shape_mbs[third-380]}" "$(ok "${shape_mbs[third-380]} >= 600")"
    [ -n "${shape_mbs[aterms-100]:-}" ] && target "answerfilter 100 MB term-heavy listing: at least 300 MB/s" \
        "${shape_mbs[aterms-100]}" "$(ok "${shape_mbs[aterms-100]} >= 300")"
    [ -n "${shape_kept_ratio[bigatom-80]:-}" ] && target "answerfilter 80 MB single atom: peak memory / kept bytes at most 2" \
        "${shape_kept_ratio[bigatom-80]}" "$(ok "${shape_kept_ratio[bigatom-80]} <= 2")"
fi
if [ $quick = 0 ]; then
    largest=${fact_sizes[-1]}
    [ -n "${fc_base_ratio[facts-$largest]:-}" ] && target "factconv facts-${largest}MB: wall time new/base at most 1.05" \
        "${fc_base_ratio[facts-$largest]}" "$(ok "${fc_base_ratio[facts-$largest]} <= 1.05")"
    largest=${answer_sizes[-1]}
    for mode in listing query; do
        [ -n "${af_base_ratio[$mode-$largest]:-}" ] && target "answerfilter ${largest} MB $mode: wall time new/base at most 1.05" \
            "${af_base_ratio[$mode-$largest]}" "$(ok "${af_base_ratio[$mode-$largest]} <= 1.05")"
    done
fi
[ $quick = 1 ] && echo "  (quick run: the targets are judged at the full sizes only)"
exit 0
