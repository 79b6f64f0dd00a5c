#!/usr/bin/env python3
"""The report answerfilter should write for a solver's output, worked out
from the reporter's rules on their own, for the solver pipeline tests.

    expected_report.py [--optimal] [--last] [--stream] [--costs] FILTERLIST < SOLVER-OUTPUT
        writes the expected report to standard output and, when the input
        breaks the line rules, "syntax error" to standard error; exits with
        the status answerfilter should exit with (0, or 1 after a syntax
        error).
    expected_report.py --atoms < LINE
        writes the atoms of one model line as the solver printed them, one
        to a line (split at the blanks outside strings), to build queries.
    expected_report.py --sorted < TEXT
        writes each line with its blank-separated atoms sorted (blanks inside
        strings do not separate), to compare lines as sets of atoms.

Kept deliberately plain: the input is cut into lines first, each line is
judged on its own (the solver's information, its banner, a status or query
line, an answer set), and an answer-set line is read one token at a time.
The whole input is held in memory. It reads bytes and writes bytes.

The functions report(), read_output() and term_name() are also used as a
module by solver_modes.py.
"""
import os
import re
import sys

NAME_BYTES = frozenset(b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_")
DIGITS = frozenset(b"0123456789")
KEYWORDS = {b"UNKNOWN": "unknown", b"UNSATISFIABLE": "unsat", b"SATISFIABLE": "sat"}

# The solver's own lines. Its information: a first word (a word token:
# primes and a leading minus included), optional blanks, a colon
# ("Optimization: -8", "Models       : 4", "  Optimum    : yes").
# Its banner: a name, then " version " ("clingo version 5.4.1"). In the full
# output that follows a banner, the header of a model ("Answer: 3").
INFO_LINE = re.compile(rb"[ \t]*(-?[A-Za-z0-9_][A-Za-z0-9_']*)[ \t]*:")
BANNER_LINE = re.compile(rb"[A-Za-z_][A-Za-z0-9_']* version ")
ANSWER_LINE = re.compile(rb"Answer[ \t]*:")
COST = re.compile(rb"-?[0-9]+")


class SyntaxError_(Exception):
    """The input breaks the line rules here: reading stops."""


def string_end(data, i):
    """The index after the string that starts with the quote at i, or None
    when no closing quote comes before a line end or the end of input."""
    j = i + 1
    while j < len(data):
        c = data[j]
        if c == ord('"'):
            return j + 1
        if c in (10, 13):
            return None
        if c == ord("\\"):
            if j + 1 >= len(data) or data[j + 1] in (10, 13):
                return None
            j += 2
        else:
            j += 1
    return None


def tokens(line, at_start):
    """Yields (kind, text) for one line without its line end: kind is one
    of word, status, '?', '(', ')', ',', '-(' (a minus that belongs to the
    parenthesis after it), end; text is the word's bytes or the status
    name. Every byte that is none of these is skipped."""
    i = 0
    n = len(line)
    while i < n:
        c = line[i]
        start = i
        if c in NAME_BYTES or (c == ord("-") and i + 1 < n and line[i + 1] in NAME_BYTES):
            i += 1
            while i < n and (line[i] in NAME_BYTES or line[i] == ord("'")):
                i += 1
            text = line[start:i]
            first, at_start = at_start, False
            if first and text in KEYWORDS:
                yield "status", KEYWORDS[text]
            elif first and text == b"OPTIMUM" and line[i:i + 6] == b" FOUND":
                i += 6
                yield "status", "optimum"
            else:
                yield "word", text
            continue
        at_start = False
        if c == ord('"'):
            end = string_end(line, i)
            if end is not None:
                i = end
                yield "word", line[start:i]
                continue
        if c == ord("#") and line[i:i + 4] in (b"#inf", b"#sup"):
            i += 4
            yield "word", line[start:i]
            continue
        if c == ord("-") and line[i + 1:i + 2] == b"(":
            i += 2
            yield "-(", None
            continue
        i += 1
        if c in b"?(),":
            yield chr(c), None
    yield "end", None


def takes_arguments(word):
    """Only a name takes an argument list: not a number, a string, #inf or
    #sup (after those a parenthesis opens a term of its own)."""
    first = word[1:2] if word[:1] == b"-" else word[:1]
    return first not in (b'"', b"#") and first[0] not in DIGITS


class LineParser:
    """Reads the terms of one line. A term is recorded as
    (printed, name, arity): a tuple has the empty name and as many
    arguments as elements."""

    def __init__(self, line, at_start):
        self.tokens = tokens(line, at_start)
        self.token = next(self.tokens)

    def advance(self):
        self.token = next(self.tokens)

    def kind(self):
        return self.token[0]

    def expect(self, kind):
        if self.kind() != kind:
            raise SyntaxError_()
        self.advance()

    # term := WORD | NAME ( args ) | tuple | -tuple; (printed, name, arity)
    def term(self):
        if self.kind() == "word":
            text = self.token[1]
            self.advance()
            if self.kind() == "(" and takes_arguments(text):
                self.advance()
                items = self.args()
                self.expect(")")
                return text + b"(" + b",".join(p for p, _, _ in items) + b")", text, len(items)
            return text, text, 0
        if self.kind() == "(":
            self.advance()
            printed, arity = self.tuple_rest()
            return printed, b"", arity
        if self.kind() == "-(":
            self.advance()
            printed, arity = self.tuple_rest()
            return b"-" + printed, b"-", arity
        raise SyntaxError_()

    # tuple := ( ) | ( term , ) | ( term (, term)* ); after its "("
    def tuple_rest(self):
        if self.kind() == ")":
            self.advance()
            return b"()", 0
        items = [self.term()[0]]
        if self.kind() == ",":
            self.advance()
            if self.kind() == ")":
                self.advance()
                return b"(" + items[0] + b",)", 1
            items.append(self.term()[0])
            while self.kind() == ",":
                self.advance()
                items.append(self.term()[0])
        self.expect(")")
        return b"(" + b",".join(items) + b")", len(items)

    # args := term | args , term
    def args(self):
        items = [self.term()]
        while self.kind() == ",":
            self.advance()
            items.append(self.term())
        return items


class Output:
    """What the reading keeps: answer sets in order, each a list of terms
    (printed, name, arity) with its cost (a tuple of ints, or None), the
    last query atom, the status flags, and whether a syntax error stopped
    the reading."""

    def __init__(self):
        self.sets = []
        self.costs = []
        self.query = None
        self.flags = set()
        self.error = False


def read_line(out, line, at_start, has_end):
    """Reads one line that is a status line, a query line, an empty answer
    set or an answer set of terms; raises SyntaxError_ where it breaks the
    rules (the terms completed before that point count)."""
    parser = LineParser(line, at_start)
    kind, value = parser.token
    if kind == "status":
        parser.advance()
        if parser.kind() != "end" or not has_end:
            raise SyntaxError_()
        out.flags.add(value)
        return
    if kind == "?":
        parser.advance()
        atom = parser.term()
        parser.expect("?")
        if parser.kind() != "end" or not has_end:
            raise SyntaxError_()
        out.query = atom
        return
    out.sets.append([])
    out.costs.append(None)
    while parser.kind() != "end":
        # a term counts as soon as it is complete, whatever follows it
        out.sets[-1].append(parser.term())
    if not has_end:
        raise SyntaxError_()


def split_lines(data):
    """(line, at_start, has_end) for each line: every line feed and every
    carriage return ends a line, and only a line after a line feed (or the
    first) starts at a line start, where a status keyword counts."""
    lines = []
    start, at_start = 0, True
    for i, c in enumerate(data):
        if c in (10, 13):
            lines.append((data[start:i], at_start, True))
            start, at_start = i + 1, c == 10
    if start < len(data):
        lines.append((data[start:], at_start, False))
    return lines


def read_output(data):
    """Reads a solver's output by the line rules into an Output."""
    out = Output()
    if not data:
        out.sets.append([])   # an empty input is an empty answer set cut short
        out.costs.append(None)
        out.error = True
        return out
    full = False        # a banner was read: the solver's full output
    model_next = False  # the line before was the header of a model
    # the answer set read last has no cost yet, and only the solver's own
    # lines stand after it
    cost_waits = False
    after_status = False  # the line before was a status line
    empty_pending = False  # an empty line right after a status line, not yet judged
    statistics = False  # a solver's line after a status line began the statistics
    try:
        for line, at_start, has_end in split_lines(data):
            is_model, model_next = model_next, False
            was_status, after_status = after_status, False
            info = INFO_LINE.match(line)
            was_pending, empty_pending = empty_pending, False
            if was_pending and not info:
                # no solver's line follows: the empty line was an empty answer set
                out.sets.append([])
                out.costs.append(None)
                cost_waits = True
            if is_model:
                cost_waits = False
                read_line(out, line, at_start, has_end)
                cost_waits = True
                continue
            if info:
                if was_status or was_pending:
                    statistics = True
                if info.group(1) == b"Optimization" and cost_waits and has_end:
                    cost = tuple(int(n) for n in COST.findall(line[info.end():]))
                    if cost:  # a line without integers gives no cost
                        out.costs[-1] = cost
                        cost_waits = False
                if full and ANSWER_LINE.match(line):
                    model_next = True
                if not has_end:
                    raise SyntaxError_()
                continue
            if not full and BANNER_LINE.match(line):
                full = True
                if not has_end:
                    raise SyntaxError_()
                continue
            first = next(tokens(line, at_start))[0]
            if full or statistics:
                # only status and query lines count here; all else is skipped
                # whole, never parsed
                if first in ("status", "?"):
                    after_status = first == "status"
                    cost_waits = False
                    read_line(out, line, at_start, has_end)
                elif not has_end:
                    raise SyntaxError_()
                continue
            if was_status and first == "end" and has_end:
                empty_pending = True
                continue
            after_status = first == "status"
            cost_waits = False
            read_line(out, line, at_start, has_end)
            cost_waits = first not in ("status", "?")
        if empty_pending:
            out.sets.append([])
            out.costs.append(None)
    except SyntaxError_:
        out.error = True
    return out


def filter_fields(filter_list):
    """(name, arity or None) per field: fields before a comma count even
    when empty, the last only when it is not."""
    fields = filter_list.split(b",")
    if fields[-1] == b"":
        fields.pop()
    selected = set()
    for field in fields:
        name, slash, digits = field.rpartition(b"/")
        if slash and digits and all(48 <= c <= 57 for c in digits):
            selected.add((name, int(digits)))
        else:
            selected.add((field, None))
    return selected


def is_selected(fields, name, arity):
    # a tuple (empty name) is selected only by "/N"
    return (name, arity) in fields or (name != b"" and (name, None) in fields)


def counting(out, optimal, last):
    """The indices of the answer sets that the options let count. With
    --optimal, a model with a cost that repeats an earlier one of the least
    cost atom for atom is the solver printing it again: it counts once."""
    indices = list(range(len(out.sets)))
    if optimal:
        costs = [c for c in out.costs if c is not None]
        if costs:
            least = min(costs)
            indices = [i for i in indices if out.costs[i] == least]
            once = []
            for i in indices:
                if not any(out.sets[j] == out.sets[i] for j in once):
                    once.append(i)
            indices = once
    if last:
        indices = indices[-1:]
    return indices


def cost_line(cost):
    """The line --costs writes after an answer set with a cost."""
    if cost is None:
        return b""
    return b"Optimization: " + b" ".join(str(c).encode() for c in cost) + b"\n"


def report(data, filter_list, optimal=False, last=False, stream=False, costs=False):
    """(report bytes, syntax error?) for a solver's output."""
    out = read_output(data)
    flags = out.flags
    chosen = counting(out, optimal, last)
    fields = filter_fields(filter_list)
    listed = []
    if out.query is None:
        for i in chosen:
            listed.append(b"".join(printed + b". " for printed, name, arity in out.sets[i]
                                   if is_selected(fields, name, arity)) + b"\n")
            if costs:
                listed.append(cost_line(out.costs[i]))
    if "unknown" in flags:
        # a streamed listing has already written its lines
        streamed = stream and out.query is None and not optimal and not last
        return b"".join(listed if streamed else []) + b"UNKNOWN\n", out.error
    result = listed
    if out.query is not None:
        if "sat" in flags or ((optimal or last) and "optimum" in flags):
            first = out.sets[chosen[0]] if chosen else []
            printed = out.query[0]
            result.append((printed + b"." if any(a[0] == printed for a in first) else b"") + b"\n")
            if costs and chosen:
                result.append(cost_line(out.costs[chosen[0]]))
    elif "sat" in flags:
        result.append(b"ANSWER SET FOUND\n")
    if "unsat" in flags:
        result.append(b"INCONSISTENT\n")
    if "optimum" in flags:
        result.append(b"OPTIMUM FOUND\n")
    return b"".join(result), out.error


def term_name(text):
    """(name, arity) of one term as the solver printed it."""
    parser = LineParser(text, False)
    _, name, arity = parser.term()
    if parser.kind() != "end":
        raise ValueError(text)
    return name, arity


def split_blanks(line):
    """The pieces of a line between the blanks outside strings, empty
    pieces included (a report line ends in a blank)."""
    pieces, i, start = [], 0, 0
    while i < len(line):
        if line[i] == ord('"'):
            i = string_end(line, i) or i + 1
            continue
        if line[i] == ord(" "):
            pieces.append(line[start:i])
            start = i + 1
        i += 1
    pieces.append(line[start:])
    return pieces


def model_atoms(line):
    """The atoms of one model line as the solver printed them."""
    return [piece for piece in split_blanks(line) if piece]


def main():
    args = [os.fsencode(a) for a in sys.argv[1:]]
    data = sys.stdin.buffer.read()
    if args == [b"--atoms"]:
        for atom in model_atoms(data.rstrip(b"\n")):
            sys.stdout.buffer.write(atom + b"\n")
        return 0
    if args == [b"--sorted"]:
        for line in data.split(b"\n")[:-1] if data.endswith(b"\n") else data.split(b"\n"):
            sys.stdout.buffer.write(b" ".join(sorted(split_blanks(line))) + b"\n")
        return 0
    options = {b"--optimal": False, b"--last": False, b"--stream": False, b"--costs": False}
    while args and args[0] in options:
        options[args.pop(0)] = True
    if len(args) != 1:
        sys.stderr.write("usage: expected_report.py [--optimal] [--last] [--stream] [--costs] "
                         "FILTERLIST < SOLVER-OUTPUT\n")
        return 2
    text, error = report(data, args[0], optimal=options[b"--optimal"],
                         last=options[b"--last"], stream=options[b"--stream"],
                         costs=options[b"--costs"])
    sys.stdout.buffer.write(text)
    if error:
        sys.stderr.write("syntax error\n")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
