#!/usr/bin/env bash
# Benchmarks both programs beside cat, wc -l and sort on generated inputs, after
# checking that their outputs are well formed and the same whether the input
# comes from a file or through a pipe fed in 4093-byte writes (reads then end
# at other places). Prints one table and the targets.
#   BIN=<build dir> bash bench/run.sh [--quick]
# BENCH_DIR (default /tmp/factbridge-bench) holds the inputs; they are removed
# at the end unless BENCH_KEEP=1, and reused when a kept set is found.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
BIN=${BIN:-$here/../build}
quick=0
[ "${1:-}" = --quick ] && quick=1
seed=${BENCH_SEED:-20261214}
dir=${BENCH_DIR:-/tmp/factbridge-bench}
gen=$BIN/bench/benchgen
fc=$BIN/factconv/factconv
af=$BIN/answerfilter/answerfilter
timecmd=/usr/bin/time
filter=sel          # the predicate that makes up about 1% of the atoms
atoms_per_set=3000

if [ $quick = 1 ]; then
    fact_sizes=(5)
    answer_sizes=(10)
else
    fact_sizes=(5 50 500)
    answer_sizes=(10 100 1000)
fi

die() { echo "bench: $*" >&2; exit 1; }
note() { echo "bench: $*" >&2; }

[ -x "$gen" ] || die "$gen: not built (run make first)"
[ -x "$timecmd" ] || die "$timecmd: missing (apt-get install time)"
have_fc=0; [ -x "$fc" ] && have_fc=1
have_af=0; [ -x "$af" ] && have_af=1
[ $have_fc = 1 ] || note "$fc: not built; its rows are skipped"
[ $have_af = 1 ] || note "$af: not built; its rows are skipped"

mkdir -p "$dir"
# Removes only what this script makes, so a BENCH_DIR given by hand is safe.
cleanup() {
    rm -f "$dir"/{time.txt,stderr.txt,structure,structure.pipe,sorted,report,report.pipe,expected}
    if [ "${BENCH_KEEP:-0}" != 1 ]; then
        rm -f "$dir"/{facts,answers,query}-*MB{,.meta}
        rmdir "$dir" 2>/dev/null || true
    fi
}
trap cleanup EXIT

mapfile -t words < <("$gen" vocab "$seed")

# --- measuring -------------------------------------------------------------

# timed IN OUT CMD...: runs CMD once under /usr/bin/time -v; sets t_wall
# (seconds, from the shell's clock, finer than time's), t_user and t_rss (kB).
# A failing command or one that writes to standard error stops the run.
timed() {
    local in=$1 out=$2 t0 t1
    shift 2
    t0=$EPOCHREALTIME
    if ! "$timecmd" -v -o "$dir/time.txt" "$@" <"$in" >"$out" 2>"$dir/stderr.txt"; then
        cat "$dir/stderr.txt" >&2
        die "failed: $*"
    fi
    t1=$EPOCHREALTIME
    [ -s "$dir/stderr.txt" ] && { cat "$dir/stderr.txt" >&2; die "wrote to standard error: $1"; }
    t_wall=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }')
    t_user=$(awk -F': ' '/User time/ { print $2 }' "$dir/time.txt")
    t_rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$dir/time.txt")
}

median3() { printf '%s\n' "$@" | sort -g | sed -n 2p; }

# Every tool on an input runs once per round, three rounds, so that load
# from other processes falls on all of them alike and the ratios hold up.
declare -A runs_wall runs_user runs_rss

# once KEY IN OUT CMD...: one timed run, kept under KEY.
once() {
    local key=$1 in=$2 out=$3
    shift 3
    timed "$in" "$out" "$@"
    runs_wall[$key]+="$t_wall "
    runs_user[$key]+="$t_user "
    runs_rss[$key]+="$t_rss "
}

# medians KEY: sets m_wall, m_user, m_rss from the runs kept under KEY.
medians() {
    # shellcheck disable=SC2086  # the values are split on purpose
    m_wall=$(median3 ${runs_wall[$1]})
    # shellcheck disable=SC2086
    m_user=$(median3 ${runs_user[$1]})
    # shellcheck disable=SC2086
    m_rss=$(median3 ${runs_rss[$1]})
}

calc() { awk "BEGIN { printf \"$1\", $2 }"; }

# row INPUT MB TOOL NOTES: one table line from the last medians.
row() {
    local mbs
    mbs=$(calc '%.0f' "$2 / ($m_wall > 0 ? $m_wall : 0.0001)")
    printf '%-14s %6s  %-20s %8.3f %7.2f %8.1f %7s  %s\n' "$1" "$2" "$3" \
        "$m_wall" "$m_user" "$(calc '%.1f' "$m_rss * 1024 / 1e6")" "$mbs" "$4"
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

# --- factconv ----------------------------------------------------------------

declare -A fc_ns_per_fact fc_rss_per_fact fc_sort_ratio fc_rss_ratio

bench_facts() {
    local mb=$1 name=facts-${1}MB
    make_input "$name" facts $((mb * 1000000)) "$seed"
    local file=$dir/$name facts
    facts=$(meta "$name" facts)

    if [ $have_fc = 1 ]; then
        # Well formed, and the same when the input arrives through a pipe in
        # writes of an odd size (so reads end at other places) as from the file.
        "$fc" "$file" "$dir/structure" "${words[@]}" </dev/null \
            || die "factconv failed on $name"
        "$gen" check-structure "$dir/structure" >/dev/null || die "factconv: bad structure for $name"
        dd if="$file" bs=4093 status=none | "$fc" - "$dir/structure.pipe" "${words[@]}" \
            || die "factconv failed on $name through a pipe"
        "$gen" compare "$dir/structure" "$dir/structure.pipe" \
            || die "factconv: $name gives different output through a pipe"
        rm -f "$dir/structure.pipe"
    fi

    runs_wall=() runs_user=() runs_rss=()
    for _ in 1 2 3; do
        once cat /dev/null /dev/null cat "$file"
        once wc /dev/null /dev/null wc -l "$file"
        # Both write their result to a file beside the input: writing (and
        # truncating last round's file) costs as much as a tenth of the run.
        once sort /dev/null "$dir/sorted" sort -u --parallel=1 "$file"
        if [ $have_fc = 1 ]; then
            once factconv /dev/null /dev/null "$fc" "$file" "$dir/structure" "${words[@]}"
        fi
    done
    medians cat; row "$name" "$mb" "cat" ""
    medians wc; row "$name" "$mb" "wc -l" ""
    medians sort; row "$name" "$mb" "sort -u --parallel=1" ""
    local sort_wall=$m_wall
    [ $have_fc = 1 ] || return 0

    medians factconv
    local ratio rss_ratio ns bpf
    ratio=$(calc '%.2f' "$m_wall / $sort_wall")
    rss_ratio=$(calc '%.2f' "$m_rss * 1024 / ($mb * 1e6)")
    ns=$(calc '%.0f' "$m_wall * 1e9 / $facts")
    bpf=$(calc '%.0f' "$m_rss * 1024 / $facts")
    row "$name" "$mb" "factconv" "time/sort $ratio  RSS/input $rss_ratio  $ns ns/fact  $bpf B/fact"
    fc_sort_ratio[$mb]=$ratio
    fc_rss_ratio[$mb]=$rss_ratio
    fc_ns_per_fact[$mb]=$ns
    fc_rss_per_fact[$mb]=$bpf
    rm -f "$dir/structure" "$dir/sorted"
}

# --- answerfilter -------------------------------------------------------------

declare -A af_mbs af_wc_ratio af_rss_ratio afq_mbs afq_wc_ratio afq_rss_mb afq_first_kb

bench_answers() {
    local mb=$1 name=answers-${1}MB qname=query-${1}MB
    make_input "$name" answers $((mb * 1000000)) "$atoms_per_set" "$seed"
    make_input "$qname" query $((mb * 1000000)) "$atoms_per_set" "$seed"
    local file=$dir/$name qfile=$dir/$qname

    if [ $have_af = 1 ]; then
        # Listing mode: one line per answer set and the status line, every
        # selected atom listed; the same through a pipe.
        "$af" "$filter" <"$file" >"$dir/report" || die "answerfilter failed on $name"
        "$gen" check-listing "$dir/report" "$(meta "$name" lines)" "$(meta "$name" selected)" \
            "$filter" "ANSWER SET FOUND" >/dev/null || die "answerfilter: bad report for $name"
        dd if="$file" bs=4093 status=none | "$af" "$filter" >"$dir/report.pipe" \
            || die "answerfilter failed on $name through a pipe"
        "$gen" compare "$dir/report" "$dir/report.pipe" \
            || die "answerfilter: $name gives a different report through a pipe"

        # Query mode: the query atom is in the first answer set.
        printf '%s\n' "$(meta "$qname" query)" >"$dir/expected"
        "$af" "$filter" <"$qfile" >"$dir/report" || die "answerfilter failed on $qname"
        "$gen" compare "$dir/report" "$dir/expected" || die "answerfilter: wrong query answer for $qname"
        dd if="$qfile" bs=4093 status=none | "$af" "$filter" >"$dir/report.pipe" \
            || die "answerfilter failed on $qname through a pipe"
        "$gen" compare "$dir/report" "$dir/report.pipe" \
            || die "answerfilter: $qname gives a different report through a pipe"
    fi

    runs_wall=() runs_user=() runs_rss=()
    for _ in 1 2 3; do
        once cat /dev/null /dev/null cat "$file"
        once wc /dev/null /dev/null wc -l "$file"
        if [ $have_af = 1 ]; then
            once listing "$file" "$dir/report" "$af" "$filter"
            once query "$qfile" "$dir/report" "$af" "$filter"
        fi
    done
    medians cat; row "$name" "$mb" "cat" ""
    medians wc; row "$name" "$mb" "wc -l" ""
    local wc_wall=$m_wall
    [ $have_af = 1 ] || return 0

    medians listing
    af_mbs[$mb]=$(calc '%.0f' "$mb / $m_wall")
    af_wc_ratio[$mb]=$(calc '%.2f' "$m_wall / $wc_wall")
    af_rss_ratio[$mb]=$(calc '%.4f' "$m_rss * 1024 / ($mb * 1e6)")
    row "$name" "$mb" "answerfilter $filter" \
        "time/wc ${af_wc_ratio[$mb]}  RSS/input ${af_rss_ratio[$mb]}"

    medians query
    afq_mbs[$mb]=$(calc '%.0f' "$mb / $m_wall")
    afq_wc_ratio[$mb]=$(calc '%.2f' "$m_wall / $wc_wall")
    afq_rss_mb[$mb]=$(calc '%.1f' "$m_rss * 1024 / 1e6")
    afq_first_kb[$mb]=$(calc '%.0f' "$(sed -n 2p "$qfile" | wc -c) / 1e3")
    row "$qname" "$mb" "answerfilter query" \
        "time/wc ${afq_wc_ratio[$mb]}  first answer set ${afq_first_kb[$mb]} kB"
    rm -f "$dir/report" "$dir/report.pipe" "$dir/expected"
}

# --- the run -------------------------------------------------------------------

echo "factbridge benchmarks: $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "medians of three rounds (each round runs every tool once); MB = 10^6 bytes; RSS = peak resident memory"
echo "facts vocabulary: ${#words[@]} declaration words; answer sets of $atoms_per_set atoms, filter \"$filter\" (1% of atoms)"
echo
printf '%-14s %6s  %-20s %8s %7s %8s %7s  %s\n' input MB tool "wall s" "user s" "RSS MB" "MB/s" ratios
for mb in "${fact_sizes[@]}"; do bench_facts "$mb"; done
for mb in "${answer_sizes[@]}"; do bench_answers "$mb"; done

# Targets, reported only: timings never fail the run.
target() {  # target TEXT VALUE OK
    printf '  %-58s %-14s %s\n' "$1" "$2" "$([ "$3" = 1 ] && echo met || echo MISSED)"
}
ok() { awk "BEGIN { print ($1) ? 1 : 0 }"; }

echo
echo "targets:"
if [ $have_fc = 1 ] && [ -n "${fc_sort_ratio[50]:-}" ]; then
    target "factconv 50 MB: wall time / sort at most 0.33" "${fc_sort_ratio[50]}" "$(ok "${fc_sort_ratio[50]} <= 0.333")"
    target "factconv 50 MB: peak memory / input at most 1" "${fc_rss_ratio[50]}" "$(ok "${fc_rss_ratio[50]} <= 1")"
fi
if [ $have_fc = 1 ] && [ -n "${fc_ns_per_fact[500]:-}" ]; then
    s=$(calc '%.2f' "${fc_ns_per_fact[500]} / ${fc_ns_per_fact[5]}")
    target "factconv time per fact, 500 MB / 5 MB, at most 1.5" "$s" "$(ok "$s <= 1.5")"
    s=$(calc '%.2f' "${fc_rss_per_fact[500]} / ${fc_rss_per_fact[50]}")
    target "factconv memory per fact, 500 MB / 50 MB, about 1" "$s" "$(ok "$s <= 1.25")"
    echo "    (bytes per fact at 5, 50, 500 MB: ${fc_rss_per_fact[5]}, ${fc_rss_per_fact[50]}, ${fc_rss_per_fact[500]};"
    echo "     the 5 MB run carries the fixed cost of the process and its buffers)"
fi
if [ $have_af = 1 ] && [ -n "${af_mbs[1000]:-}" ]; then
    target "answerfilter 1000 MB listing: at least 500 MB/s" "${af_mbs[1000]}" "$(ok "${af_mbs[1000]} >= 500")"
    target "answerfilter 1000 MB listing: wall time / wc -l at most 5" "${af_wc_ratio[1000]}" "$(ok "${af_wc_ratio[1000]} <= 5")"
    target "answerfilter 1000 MB listing: peak memory / input below 0.05" "${af_rss_ratio[1000]}" "$(ok "${af_rss_ratio[1000]} < 0.05")"
    target "answerfilter 1000 MB query: at least 500 MB/s" "${afq_mbs[1000]}" "$(ok "${afq_mbs[1000]} >= 500")"
    target "answerfilter 1000 MB query: wall time / wc -l at most 5" "${afq_wc_ratio[1000]}" "$(ok "${afq_wc_ratio[1000]} <= 5")"
    s=$(calc '%.1f' "${afq_rss_mb[1000]} - ${afq_rss_mb[10]}")
    target "answerfilter query: peak MB at 1000 MB minus at 10 MB below 1" "$s" "$(ok "$s < 1")"
    echo "    (peak ${afq_rss_mb[1000]} MB at 1000 MB; first answer set ${afq_first_kb[1000]} kB)"
fi
[ $quick = 1 ] && echo "  (quick run: the targets are judged at the full sizes only)"
exit 0
