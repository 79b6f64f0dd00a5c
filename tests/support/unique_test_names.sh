#!/bin/sh
# Fails when two GoogleTest binaries define the same full test name: CTest
# names each test after it alone, so a shared name makes the report
# ambiguous about which program failed.
# Usage: unique_test_names.sh BINARY...
set -eu
[ "$#" -ge 2 ] || { echo "unique_test_names: give at least two test binaries" >&2; exit 2; }
listing=$(mktemp)
trap 'rm -f "$listing"' EXIT
for binary in "$@"; do
    # Suite lines end in "." at column 0; test lines are indented and may
    # carry a "# GetParam() = ..." remark after the name.
    "$binary" --gtest_list_tests | awk -v bin="$(basename "$binary")" '
        /^[^ ]/ { suite = $1; next }
        /^  /   { print suite $1 "\t" bin }' >>"$listing"
done
names=$(wc -l <"$listing")
[ "$names" -gt 0 ] || { echo "unique_test_names: the binaries list no tests" >&2; exit 1; }
duplicates=$(sort -u "$listing" | cut -f1 | sort | uniq -d)
if [ -n "$duplicates" ]; then
    echo "unique_test_names: defined in more than one binary:" >&2
    for name in $duplicates; do
        printf '  %s in %s\n' "$name" "$(awk -F '\t' -v n="$name" '$1 == n { print $2 }' "$listing" | sort -u | tr '\n' ' ')" >&2
    done
    exit 1
fi
echo "unique_test_names: $names names over $# binaries, none shared"
