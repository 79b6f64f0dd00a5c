#!/usr/bin/env bash
# The terms of a real model through both programs: weather.out is what
# `clingo weather.lp 0 -V0` printed, weather.facts what `gringo --text
# weather.lp` printed (negative numbers, classical negation, primes,
# strings, nested terms, tuples, #inf and #sup).
set -euo pipefail
cd "$(dirname "$0")"
: "${BIN:?set BIN to the build folder}"
export PATH="$BIN/answerfilter:$BIN/factconv:$PATH"
out=$(mktemp)
trap 'rm -f "$out"' EXIT

show() {
    echo "\$ $1"
    bash -c "$1" 2>&1
}

echo "== answer sets with terms: signs and classical negation stay"
show "answerfilter temp,-rain,visit < weather.out"
echo "== name/N fields select by arity; a tuple is one argument"
show "answerfilter wind/1,visit < weather.out"
echo "== queries: a nested term with blanks between its tokens, a string"
show "{ echo '? at(oslo, pos(60, f(-11))) ?'; cat weather.out; } | answerfilter at"
show "{ echo '? label(rome,\"say \\\"ciao\\\", (twice)\") ?'; cat weather.out; } | answerfilter label"
echo "== the grounder's facts as a structure: facts with nested terms or tuples are skipped"
read -r -a words < vocabulary.txt
echo "\$ factconv weather.facts weather.struct ${words[*]}"
factconv weather.facts "$out" "${words[@]}" 2>&1
echo "\$ cat weather.struct"
cat "$out"
