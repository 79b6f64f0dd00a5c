#!/usr/bin/env bash
# Runs answerfilter on a bundled solver output (three colourings of a small
# graph, as the solver printed them for colouring.lp), in listing mode and in
# query mode, printing each command and its report.
set -euo pipefail
cd "$(dirname "$0")"
export PATH="${BIN:?set BIN to the build directory}/answerfilter:$PATH"

show() {
    echo "\$ $1"
    bash -c "$1" 2>&1
    echo
}

echo "== listing mode: the paint atoms of every answer set"
echo "(every line that is not a status line is an answer set, so the solver's"
echo " header lines give empty lines; its statistics stop the parse with a"
echo " syntax error, and the report is still written)"
show "answerfilter paint < colouring.out"

echo "== listing mode, two predicates"
show "answerfilter paint,edge < colouring.out 2>/dev/null | sed -n 5p"

echo "== query mode: does paint(1,blue) hold in the first answer set?"
show "{ echo '? paint(1,blue) ?'; grep -E '^(node|SATISFIABLE)' colouring.out; } | answerfilter paint"
show "{ echo '? paint(1,red) ?'; grep -E '^(node|SATISFIABLE)' colouring.out; } | answerfilter paint"
