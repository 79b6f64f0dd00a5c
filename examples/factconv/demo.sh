#!/usr/bin/env bash
# Converts the example facts for the example vocabulary and shows the structure.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
read -r -a words < "$here/vocabulary.txt"
echo "\$ factconv examples/factconv/facts.lp structure.txt ${words[*]}"
"$BIN/factconv/factconv" "$here/facts.lp" "$out" "${words[@]}"
echo "\$ cat structure.txt"
cat "$out"
