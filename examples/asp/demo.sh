#!/usr/bin/env bash
# Demo of both pipelines with the real grounder and solvers: solver output
# into answerfilter, grounder facts into factconv. BIN is the build folder.
# No pipefail: the solver's exit status is its result (10 satisfiable, 30
# all models or the optimum found), not a failure.
set -eu
cd "$(dirname "$0")"
: "${BIN:?set BIN to the build folder}"
for tool in gringo clasp clingo; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "== solver pipelines: skipped, $tool is not installed (apt-get install gringo clasp)"
        exit 0
    fi
done
answerfilter=$BIN/answerfilter/answerfilter
factconv=$BIN/factconv/factconv
out=$(mktemp)
trap 'rm -f "$out"' EXIT

echo "== gringo colouring.lp | clasp 0 -V0 | answerfilter assign"
gringo colouring.lp | clasp 0 -V0 | "$answerfilter" assign
echo "== gringo knapsack.lp | clasp -V0 --quiet=1 | answerfilter take"
gringo knapsack.lp | clasp -V0 --quiet=1 | "$answerfilter" take
echo "== { echo '? assign(c,blue) ?'; gringo colouring.lp | clasp -V0; } | answerfilter assign"
{ echo '? assign(c,blue) ?'; gringo colouring.lp | clasp -V0; } | "$answerfilter" assign
echo "== clingo ../terms/weather.lp 0 -V0 | answerfilter 'temp/2,-rain,visit'"
clingo ../terms/weather.lp 0 -V0 | "$answerfilter" 'temp/2,-rain,visit'
echo "== gringo --text roads.lp | factconv - OUT Road Town f 'Length[3]' Town Town Km Km f Start Day 'Horizon[1]..[Day]' p Closed p Visited"
gringo --text roads.lp | "$factconv" - "$out" Road Town f 'Length[3]' Town Town Km Km \
    f Start Day 'Horizon[1]..[Day]' p Closed p Visited
cat "$out"
