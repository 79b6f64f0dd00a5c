#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for
# FUZZ_SECONDS (default 60). The committed seeds in fuzz/corpus/<target> are
# read only; what the fuzzer finds goes to build-fuzz/corpus/<target>, crash
# inputs to build-fuzz/crashes/, logs to build-fuzz/logs/. Fails when a target
# crashes, trips a sanitizer or breaks one of its properties.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
build=build-fuzz

if ! command -v clang++ >/dev/null; then
    echo "fuzz: clang++ not found (install the Debian packages clang and libclang-rt-14-dev)" >&2
    exit 1
fi
CXX=clang++ cmake -S fuzz -B "$build" >/dev/null
cmake --build "$build" -j 2

mkdir -p "$build/logs" "$build/crashes"
for target in factconv answerfilter; do
    mkdir -p "$build/corpus/$target"
    echo "== fuzzing $target for $seconds s (log: $build/logs/$target.log)"
    # Inputs up to 8 KiB from the start give the 4093-byte reads two
    # boundaries to cross.
    if ! "$build/${target}_fuzz" -max_total_time="$seconds" -max_len=8192 -len_control=0 -timeout=30 \
            -dict="fuzz/$target.dict" -print_final_stats=1 \
            -artifact_prefix="$build/crashes/$target-" \
            "$build/corpus/$target" "fuzz/corpus/$target" >"$build/logs/$target.log" 2>&1; then
        tail -n 60 "$build/logs/$target.log" >&2
        echo "fuzz: $target failed; the input is in $build/crashes/" >&2
        exit 1
    fi
    grep -aE '^#[0-9]+ +DONE|stat::number_of_executed_units|stat::average_exec_per_sec' \
        "$build/logs/$target.log" || true
done
