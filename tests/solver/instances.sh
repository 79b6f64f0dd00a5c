#!/usr/bin/env bash
# factconv against the grounder's own reading of the same file: the facts
# that `gringo --text` prints for it, with pools expanded, comments dropped
# and rules kept as rules. Two cases:
# - instance: a hand-written instance file with pools, block comments,
#   comments inside atoms and ranges. factconv keeps a range as one
#   argument where the grounder expands it, so ranges are expanded in
#   factconv's structure before the tuples are compared.
# - rules: the grounder's text output of programs with constraints,
#   choices, disjunctions, weak constraints and aggregates. The structure
#   must be that of the fact lines alone, and one warning must count the
#   other statements and show the first.
#
# Usage: instances.sh CASE FACTCONV EXAMPLES
# Exits 0 when the case passes, 1 when it fails, 77 (skipped) when gringo or
# python3 is not installed.
set -euo pipefail

[ $# -eq 3 ] || { echo "usage: instances.sh CASE FACTCONV EXAMPLES" >&2; exit 2; }
case_name=$1 program=$2 examples=$3
python=python3
[ ! -x /usr/bin/python3 ] || python=/usr/bin/python3

for tool in gringo "$python"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $tool is not installed"
        exit 77
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# A plain reader of the grounder's text output, one statement to a line:
#   facts FILE       prints the fact lines
#   rules FILE       prints the other statements (no directives)
#   words FILE       prints a declaration word for every predicate of the facts
#   tuples STRUCT    prints "Name: tuple" for every tuple of a structure, a
#                    range element such as 1..3 expanded, sorted
helper() {
    "$python" - "$@" <<'EOF'
import re, sys

def top_level(line):
    """The bytes of line outside strings and parentheses."""
    out, depth, i = [], 0, 0
    while i < len(line):
        c = line[i]
        if c == '"':
            i += 1
            while i < len(line) and line[i] != '"':
                i += 2 if line[i] == '\\' else 1
        elif c == '(':
            depth += 1
        elif c == ')':
            depth -= 1
        elif depth == 0:
            out.append(c)
        i += 1
    return ''.join(out)

def is_fact(line):
    if line.startswith('#'):
        return False
    outside = top_level(line)
    return not any(mark in outside for mark in (':-', ':~', '{', ';', '|'))

def split(text, sep):
    """text split at sep outside strings."""
    parts, cur, i = [], '', 0
    while i < len(text):
        c = text[i]
        if c == '"':
            j = i + 1
            while j < len(text) and text[j] != '"':
                j += 2 if text[j] == '\\' else 1
            cur += text[i:j + 1]
            i = j + 1
            continue
        if text.startswith(sep, i):
            parts.append(cur)
            cur = ''
            i += len(sep)
            continue
        cur += c
        i += 1
    parts.append(cur)
    return parts

def expanded(element):
    m = re.fullmatch(r'(-?\d+)\.\.(-?\d+)', element)
    if not m:
        return [element]
    return [str(v) for v in range(int(m.group(1)), int(m.group(2)) + 1)]

mode, path = sys.argv[1], sys.argv[2]
lines = [l.rstrip('\n') for l in open(path, encoding='latin-1')]
if mode == 'facts':
    for l in lines:
        if l and is_fact(l):
            print(l)
elif mode == 'rules':
    for l in lines:
        if l and not l.startswith('#') and not is_fact(l):
            print(l)
elif mode == 'words':
    names = set()
    for l in lines:
        if l and is_fact(l):
            name = re.match(r"-?[a-z][A-Za-z0-9_']*", l).group(0)
            first = 1 if name.startswith('-') else 0
            names.add(name[:first] + name[first].upper() + name[first + 1:])
    print(' '.join(sorted(names)))
elif mode == 'tuples':
    out = []
    for l in lines:
        m = re.fullmatch(r'(\S+) = \{(.*)\}', l)
        if not m or l == 'Data:':
            continue
        name, body = m.groups()
        if body.strip() == '':
            continue
        for tuple_text in split(body, '; '):
            rows = [[]]
            for element in split(tuple_text, ','):
                rows = [r + [v] for r in rows for v in expanded(element)]
            out += [name + ': ' + ','.join(r) for r in rows]
    print('\n'.join(sorted(set(out))))
EOF
}

# convert WHAT FILE OUT: factconv FILE into OUT with the words of $work/words,
# standard error into OUT.err; fails the case unless it exits 0.
convert() {
    local words status=0
    read -r -a words <"$work/words"
    "$program" "$2" "$3" "${words[@]}" 2>"$3.err" || status=$?
    [ "$status" -eq 0 ] || fail "$1: factconv exited $status: $(cat "$3.err")"
}

case_instance() {
    cat >"$work/instance.lp" <<'EOF'
% A hand-written instance: pools, comments and ranges as people write them.
city(berlin;rome;oslo).
road(berlin,rome; rome,oslo;
     oslo,berlin).
%* Closed for the winter:
   road(oslo,tromso). city(tromso).
*%
day(1..3; 7).
slot(1..2, am;pm).  % a range and a pool in one atom
label(berlin, "Mitte; Tiergarten"; rome,"Trastevere").
size(berlin, %* in km2 *% 891). size(rome, % city proper
     1285).
owner(-_c; _c).
%* the last block comment, over
p(1). two lines *%
EOF
    gringo --text "$work/instance.lp" >"$work/ground.lp"
    helper facts "$work/ground.lp" >"$work/ground.facts"
    helper words "$work/ground.facts" >"$work/words"
    [ -s "$work/words" ] || fail "the grounder printed no facts"
    convert "instance file" "$work/instance.lp" "$work/instance.struct"
    convert "grounder's facts" "$work/ground.facts" "$work/ground.struct"
    helper tuples "$work/instance.struct" >"$work/instance.tuples"
    helper tuples "$work/ground.struct" >"$work/ground.tuples"
    if ! cmp -s "$work/ground.tuples" "$work/instance.tuples"; then
        fail "the instance file's tuples differ from the grounder's facts (grounder, then factconv):"
        diff "$work/ground.tuples" "$work/instance.tuples" >&2 || true
    fi
    # Every construct came through, in both readings.
    grep -c '^City: ' "$work/instance.tuples" | grep -qx 3 || fail "not 3 cities"
    grep -c '^Road: ' "$work/instance.tuples" | grep -qx 3 || fail "not 3 roads"
    grep -c '^Day: ' "$work/instance.tuples" | grep -qx 4 || fail "not 4 days"
    grep -c '^Slot: ' "$work/instance.tuples" | grep -qx 3 || fail "not 3 slots"
    grep -qx 'Owner: -_c' "$work/instance.tuples" || fail "the minus before _c was lost"
    grep -qx 'Size: Berlin,891' "$work/instance.tuples" || fail "a comment inside an atom was not skipped"
    if grep -q 'Tromso' "$work/instance.tuples"; then fail "a block comment was read as facts"; fi
    [ ! -s "$work/instance.struct.err" ] || fail "warnings on the instance file: $(cat "$work/instance.struct.err")"
}

# Directives over several lines, whose bodies must give no facts, between
# facts that must all come through.
case_directives() {
    cat >"$work/directives.lp" <<'EOF'
#const n = 3
  .
city(berlin;rome).
#show (X,Y) :
  road(X,Y).
road(berlin,rome).
#minimize {
  C,X : cost(X,C)
}.
cost(rome,1).
#maximize { 1@2,X :
  city(X) }.
#heuristic city(X) :
  road(X,_). [1@1,
  sign]
#external open(1..
  2).
#program
  base.
#defined
  gone/1.
#project
  city/1.
#edge (berlin,
  rome) : road(berlin,rome).
#show cost(X,C) : C = 1..
  2, cost(X,C).
day(1..2). % the last fact
EOF
    gringo --text "$work/directives.lp" >"$work/ground.lp"
    helper facts "$work/ground.lp" >"$work/ground.facts"
    helper words "$work/ground.facts" >"$work/words"
    convert "directives" "$work/directives.lp" "$work/directives.struct"
    convert "grounder's facts" "$work/ground.facts" "$work/ground.struct"
    helper tuples "$work/directives.struct" >"$work/directives.tuples"
    helper tuples "$work/ground.struct" >"$work/ground.tuples"
    if ! cmp -s "$work/ground.tuples" "$work/directives.tuples"; then
        fail "the file's tuples differ from the grounder's facts (grounder, then factconv):"
        diff "$work/ground.tuples" "$work/directives.tuples" >&2 || true
    fi
    grep -qx 'Day: 2' "$work/directives.tuples" || fail "the facts after the directives were lost"
    [ ! -s "$work/directives.struct.err" ] || fail "warnings on the file: $(cat "$work/directives.struct.err")"
}

# Constants (before and after their use, in range bounds and operands) and
# arithmetic with every operator: factconv's tuples are the grounder's facts.
case_arithmetic() {
    cat >"$work/arithmetic.lp" <<'EOF'
#const n=3.
#const horizon = n*2+1.
node(1..n).
time(0..horizon).
step(0..h-1).
edge(a,b). edge(b,k).
#const a=1. #const b=2.
w(1+2). w((1+2)*3). w(|-4|). w(-(1+2)).
op(-7+-2,-7--2,-7*-2).
op(-7/-2,-7\-2,-2**3).
div(-7/2). mod(-7\2). mod(7\-2). pow(2**-1).
big(2147483647+1).
range(1 .. 3). range(2*n..
  3*n).
skip(k+1). skip(3/0).
#const h=3.
EOF
    gringo --text "$work/arithmetic.lp" >"$work/ground.lp" 2>/dev/null
    helper facts "$work/ground.lp" >"$work/ground.facts"
    helper words "$work/ground.facts" >"$work/words"
    convert "arithmetic" "$work/arithmetic.lp" "$work/arithmetic.struct"
    convert "grounder's facts" "$work/ground.facts" "$work/ground.struct"
    helper tuples "$work/arithmetic.struct" >"$work/arithmetic.tuples"
    helper tuples "$work/ground.struct" >"$work/ground.tuples"
    if ! cmp -s "$work/ground.tuples" "$work/arithmetic.tuples"; then
        fail "the file's tuples differ from the grounder's facts (grounder, then factconv):"
        diff "$work/ground.tuples" "$work/arithmetic.tuples" >&2 || true
    fi
    grep -qx 'Step: 2' "$work/arithmetic.tuples" || fail "a constant defined after its use was not applied"
    [ "$(cat "$work/arithmetic.struct.err")" = "factconv: 2 facts with compound arguments skipped, the first: skip(k+1)" ] ||
        fail "warning '$(cat "$work/arithmetic.struct.err")'"
}

case_rules() {
    cat >"$work/choices.lp" <<'EOF'
n(1..3). colour(red;green).
{ a(X) } :- n(X).
c(X) ; d(X) :- n(X), X > 1.
1 { e(X) : n(X) } 2.
:~ a(X). [X@1]
f :- #sum { X : a(X) } >= 3.
:- a(1), a(2), a(3).
g(X) :- n(X), not a(X).
EOF
    local program_file
    for program_file in "$examples/asp/colouring.lp" "$examples/asp/knapsack.lp" "$work/choices.lp"; do
        local name
        name=$(basename "$program_file" .lp)
        gringo --text "$program_file" >"$work/$name.ground"
        helper facts "$work/$name.ground" >"$work/$name.facts"
        helper rules "$work/$name.ground" >"$work/$name.rules"
        helper words "$work/$name.facts" >"$work/words"
        [ -s "$work/$name.rules" ] || fail "$name: the grounder printed no rules"
        convert "$name, the grounder's output" "$work/$name.ground" "$work/$name.struct"
        convert "$name, its fact lines" "$work/$name.facts" "$work/$name.facts.struct"
        if ! cmp -s "$work/$name.facts.struct" "$work/$name.struct"; then
            fail "$name: the structure differs from that of the fact lines (facts, then output):"
            diff "$work/$name.facts.struct" "$work/$name.struct" >&2 || true
        fi
        local count first expected
        count=$(wc -l <"$work/$name.rules")
        first=$(head -n 1 "$work/$name.rules")
        [ "${#first}" -le 80 ] || first="${first:0:80}..."
        if [ "$count" -eq 1 ]; then
            expected="factconv: 1 rule skipped: $first"
        else
            expected="factconv: $count rules skipped, the first: $first"
        fi
        [ "$(cat "$work/$name.struct.err")" = "$expected" ] ||
            fail "$name: warning '$(cat "$work/$name.struct.err")', expected '$expected'"
        [ ! -s "$work/$name.facts.struct.err" ] || fail "$name: warnings on the fact lines"
    done
}

if ! declare -F "case_$case_name" >/dev/null; then
    echo "instances.sh: $case_name: no such case" >&2
    exit 2
fi
"case_$case_name"
[ "$failures" -eq 0 ] || exit 1
echo "PASS: $case_name"
