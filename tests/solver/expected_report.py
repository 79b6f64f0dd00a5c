#!/usr/bin/env python3
"""The report answerfilter should write for a solver's output, worked out
from the reporter's rules on their own, for the solver pipeline tests.

    expected_report.py FILTERLIST < SOLVER-OUTPUT
        writes the expected report to standard output and, when the input
        breaks the line rules, "syntax error" to standard error.
    expected_report.py --atoms < LINE
        writes the atoms of one model line as the solver printed them, one
        to a line (split at the blanks outside strings), to build queries.
    expected_report.py --sorted < TEXT
        writes each line with its blank-separated atoms sorted (blanks inside
        strings do not separate), to compare lines as sets of atoms.

Kept deliberately plain: one token at a time, one function per line kind,
the whole input in memory. It reads bytes and writes bytes.
"""
import os
import sys

NAME_BYTES = frozenset(b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_")
KEYWORDS = {b"UNKNOWN": "unknown", b"UNSATISFIABLE": "unsat", b"SATISFIABLE": "sat"}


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


def tokens(data):
    """Yields (kind, text): kind is one of word, status, '?', '(', ')', ',',
    newline, end; text is the word's bytes or the status name."""
    i = 0
    line_start = True
    n = len(data)
    while i < n:
        c = data[i]
        start = i
        if c in NAME_BYTES or (c == ord("-") and i + 1 < n and data[i + 1] in NAME_BYTES):
            i += 1
            while i < n and (data[i] in NAME_BYTES or data[i] == ord("'")):
                i += 1
            text = data[start:i]
            at_start, line_start = line_start, False
            if at_start and text in KEYWORDS:
                yield "status", KEYWORDS[text]
            elif at_start and text == b"OPTIMUM" and data[i:i + 6] == b" FOUND":
                i += 6
                yield "status", "optimum"
            else:
                yield "word", text
            continue
        if c == ord('"'):
            end = string_end(data, i)
            if end is not None:
                line_start = False
                i = end
                yield "word", data[start:i]
                continue
        if c == ord("#") and data[i:i + 4] in (b"#inf", b"#sup"):
            line_start = False
            i += 4
            yield "word", data[start:i]
            continue
        i += 1
        line_start = c == 10
        if c in (10, 13):
            yield "newline", None
        elif c in b"?(),":
            yield chr(c), None
        # every other byte is skipped
    yield "end", None


class Parser:
    def __init__(self, data):
        self.tokens = tokens(data)
        self.token = next(self.tokens)
        self.sets = []        # answer sets: lists of (printed, name, arity)
        self.query = None     # (printed, name, arity) of the last query line
        self.flags = set()    # sat, unsat, optimum, unknown

    def advance(self):
        self.token = next(self.tokens)

    def kind(self):
        return self.token[0]

    # term := WORD | WORD ( args ) | tuple
    def term(self):
        if self.kind() == "word":
            text = self.token[1]
            self.advance()
            if self.kind() == "(":
                self.advance()
                text += b"(" + b",".join(self.args()) + b")"
                self.expect(")")
            return text
        if self.kind() == "(":
            return self.tuple_()
        raise SyntaxError_()

    # tuple := ( ) | ( term , ) | ( term (, term)* )
    def tuple_(self):
        self.expect("(")
        if self.kind() == ")":
            self.advance()
            return b"()"
        items = [self.term()]
        if self.kind() == ",":
            self.advance()
            if self.kind() == ")":
                self.advance()
                return b"(" + items[0] + b",)"
            items.append(self.term())
            while self.kind() == ",":
                self.advance()
                items.append(self.term())
        self.expect(")")
        return b"(" + b",".join(items) + b")"

    # args := term | args , term
    def args(self):
        items = [self.term()]
        while self.kind() == ",":
            self.advance()
            items.append(self.term())
        return items

    # atom := WORD | WORD ( args ); its printed form, name and arity
    def atom(self):
        if self.kind() != "word":
            raise SyntaxError_()
        name = self.token[1]
        self.advance()
        if self.kind() != "(":
            return name + b".", name, 0
        self.advance()
        items = self.args()
        self.expect(")")
        return name + b"(" + b",".join(items) + b").", name, len(items)

    def expect(self, kind):
        if self.kind() != kind:
            raise SyntaxError_()
        self.advance()

    def line(self):
        """Reads one line; False at the end of the input."""
        kind, value = self.token
        if kind == "end":
            if self.sets or self.query or self.flags:
                return False
            self.sets.append([])   # an empty input is an empty answer set cut short
            raise SyntaxError_()
        if kind == "status":
            self.advance()
            self.expect_newline()
            self.flags.add(value)
            return True
        if kind == "?":
            self.advance()
            atom = self.atom()
            self.expect("?")
            self.expect_newline()
            self.query = atom
            return True
        self.sets.append([])       # opened before the first token is judged
        if kind == "newline":
            self.advance()
            return True
        while True:
            # an atom counts as soon as it is complete, whatever follows it
            self.sets[-1].append(self.atom())
            if self.kind() == "newline":
                self.advance()
                return True
            if self.kind() != "word":
                raise SyntaxError_()

    def expect_newline(self):
        if self.kind() != "newline":
            raise SyntaxError_()
        self.advance()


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


def report(data, filter_list):
    parser = Parser(data)
    error = False
    try:
        while parser.line():
            pass
    except SyntaxError_:
        error = True
    flags = parser.flags
    if "unknown" in flags:
        return b"UNKNOWN\n", error
    out = []
    if parser.query is not None:
        if "sat" in flags:
            first = parser.sets[0] if parser.sets else []
            printed = parser.query[0]
            out.append((printed if any(a[0] == printed for a in first) else b"") + b"\n")
    else:
        fields = filter_fields(filter_list)
        for atoms in parser.sets:
            out.append(b"".join(printed + b" " for printed, name, arity in atoms
                                if (name, None) in fields or (name, arity) in fields) + b"\n")
        if "sat" in flags:
            out.append(b"ANSWER SET FOUND\n")
    if "unsat" in flags:
        out.append(b"INCONSISTENT\n")
    if "optimum" in flags:
        out.append(b"OPTIMUM FOUND\n")
    return b"".join(out), error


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
    if len(args) != 1:
        sys.stderr.write("usage: expected_report.py FILTERLIST < SOLVER-OUTPUT\n")
        return 2
    text, error = report(data, args[0])
    if error:
        sys.stderr.write("syntax error\n")
    sys.stdout.buffer.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
