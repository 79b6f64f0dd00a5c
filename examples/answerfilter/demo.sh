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
echo "(the solver's banner, its Answer: lines and its statistics are its own"
echo " lines and are skipped: only the line after each Answer: line is an answer"
echo " set, so the report has one line per answer set, then the status line)"
show "answerfilter paint < colouring.out"

echo "== listing mode, two predicates: the line of the second answer set"
show "answerfilter paint,edge < colouring.out | sed -n 2p"

echo "== query mode: does paint(1,blue) hold in the first answer set?"
show "{ echo '? paint(1,blue) ?'; grep -E '^(node|SATISFIABLE)' colouring.out; } | answerfilter paint"
show "{ echo '? paint(1,red) ?'; grep -E '^(node|SATISFIABLE)' colouring.out; } | answerfilter paint"
