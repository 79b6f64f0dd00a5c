#!/usr/bin/env python3
"""Holds the docs runner (run_doc_commands.py) to its convention on the
fixture documents beside this file.

Usage: runner_test.py CASE SOURCE FACTCONV ANSWERFILTER

fixtures/fails.md marks every line that must fail with `# FAILS: label`; the
runner must report exactly those lines, each with the message the table
below expects for its label, so a runner that lets a fault through, or that
fails what is fine, is caught either way.
"""

import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
RUNNER = os.path.join(HERE, "run_doc_commands.py")
FIXTURES = os.path.join(HERE, "fixtures")

# What the report of each failing line of fails.md must say.
FAILS = {
    "wrong output": [r"^    -p\(b\)\. $", r"^    \+p\(a\)\. $"],
    "blanks at the end": [r"differ only in blanks"],
    "pipefail": [r"exit status 1 \(ran\)", r"missing\.lp: No such file"],
    "glob": [r"no match: Edge\[2\]"],
    "open quote": [r"exit status 2", r"unexpected EOF"],
    "status": [r"exit status 1 \(ran\)"],
    "network": [r"needs the network"],
    "sudo": [r"needs root"],
    "apt form": [r"no check is known for this form"],
    "git form": [r"no check is known for this form"],
    "make": [r"make -n fails", r"no-such-target"],
    "package": [r"(knows no package no-such-package-xyz|"
                r"no-such-package-xyz is neither installed nor in \.ci/packages)"],
    "deb": [r"the package build makes factbridge_[\w.]+_<arch>\.deb"],
    "target": [r"no such target: no_such_target$"],
    "option": [r"no option NO_SUCH_OPTION$"],
    "label": [r"no test has a label no-such-label$"],
    "indented": [r"outside a fenced console block"],
    "bash block": [r"mark it console"],
    "output first": [r"output before any"],
    "text block": [r"not marked console"],
}


def run(args, documents, extra=(), env=None):
    source, factconv, answerfilter = args
    proc = subprocess.run([sys.executable, RUNNER, "--source", source,
                           "--program", f"factconv={factconv}",
                           "--program", f"answerfilter={answerfilter}", *extra, *documents],
                          capture_output=True, text=True, env=env)
    return proc.returncode, proc.stdout + proc.stderr


def reports(output):
    """The failures of a run: {line: text of its report}."""
    found, current = {}, None
    for text in output.split("\n"):
        m = re.match(r"FAIL [^:]+:(\d+): ", text)
        if m:
            current = int(m.group(1))
            found[current] = text + "\n"
        elif current is not None and text.startswith("    "):
            found[current] += text + "\n"
        else:
            current = None
    return found


def expect(condition, what, output):
    if not condition:
        print(output)
        print(f"FAILED: {what}")
        sys.exit(1)


def case_passes(args, extra=()):
    status, output = run(args, [os.path.join(FIXTURES, "passes.md")], extra)
    expect(status == 0 and "FAIL" not in output, "every command of passes.md passes", output)
    # The commands that must not run are checked, and the others run.
    for line in re.findall(r"^ok .*$", output, re.M):
        checked = re.search(r"\$ (\w+=\S+ )*(make|sudo|cmake|bash bench|cd build-x|git clone)", line)
        expect(line.endswith("(checked)" if checked else "(ran)"), f"ran or checked: {line}", output)
    expect(re.search(r"^9 ran, 12 checked without running, 0 skipped, 0 failed$", output, re.M),
           "the summary counts every command of passes.md", output)


def case_fails(args, extra=()):
    path = os.path.join(FIXTURES, "fails.md")
    marked = {}
    with open(path) as f:
        for number, text in enumerate(f, 1):
            m = re.search(r"# FAILS: (.+)$", text)
            if m:
                marked[number] = m.group(1).strip()
    status, output = run(args, [path], extra)
    expect(status == 1, "fails.md fails", output)
    found = reports(output)
    expect(sorted(found) == sorted(marked),
           f"the failing lines are those marked: want {sorted(marked)}, got {sorted(found)}", output)
    for number, label in marked.items():
        for pattern in FAILS[label]:
            expect(re.search(pattern, found[number], re.M),
                   f"line {number} ({label}) says {pattern}", found[number])
    expect(not re.search(r"package gringo|gringo is neither", output),
           "a known package is not reported", output)
    return output


def case_apt_fallback(args):
    """Without apt's package lists, package names are checked against what
    is installed and .ci/packages: the same lines fail."""
    with tempfile.TemporaryDirectory() as empty:
        output = case_fails(args, ["--apt-lists", empty])
    expect("no-such-package-xyz is neither installed nor in .ci/packages" in output,
           "the package lists were not read", output)


def case_timeout(args):
    with tempfile.TemporaryDirectory() as folder:
        doc = os.path.join(folder, "slow.md")
        with open(doc, "w") as f:
            f.write("```sh\nsleep 30\n```\n")
        status, output = run(args, [doc], ["--timeout", "1"])
        expect(status == 1 and "still running after 1" in output, "a slow command fails", output)


def case_solver_status(args):
    """A solver's own statuses of success (10, 20, 30) pass under pipefail;
    its error status does not. A stand-in clasp prints one model."""
    with tempfile.TemporaryDirectory() as folder:
        fake = os.path.join(folder, "clasp")
        with open(fake, "w") as f:
            f.write("#!/bin/sh\nprintf 'p(1) q\\nSATISFIABLE\\n'\nexit \"$1\"\n")
        os.chmod(fake, 0o755)
        doc = os.path.join(folder, "solver.md")
        with open(doc, "w") as f:
            f.write("```console\n"
                    "$ clasp 10 | answerfilter p\np(1). \nANSWER SET FOUND\n"
                    "$ clasp 30 | answerfilter p\np(1). \nANSWER SET FOUND\n"
                    "$ clasp 65 | answerfilter p\np(1). \nANSWER SET FOUND\n"
                    "```\n")
        env = dict(os.environ, PATH=folder + os.pathsep + os.environ["PATH"])
        status, output = run(args, [doc], env=env)
        expect(status == 1 and sorted(reports(output)) == [8], "only the status 65 fails", output)
        expect("exit status 65" in output, "the solver's error status is shown", output)


def case_skips(args):
    status, output = run(args, [os.path.join(FIXTURES, "skips.md"), "no-such-document.md"],
                         ["--optional-tool", "docs-missing-tool"])
    expect(status == 77, "a missing tool or document skips", output)
    expect(re.search(r"^skip .*skips\.md:4: .*docs-missing-tool not installed", output, re.M)
           and re.search(r"^skip .*skips\.md:6: \$ echo after", output, re.M),
           "the command that needs the tool, and the rest of its block, are skipped", output)
    expect(re.search(r"^ok .*skips\.md:11: \$ echo still runs \(ran\)$", output, re.M),
           "the next block runs", output)
    expect(re.search(r"^SKIPPED: \S*no-such-document\.md: no such document$", output, re.M),
           "a missing document is named", output)
    # A failure elsewhere outweighs the skips.
    with tempfile.TemporaryDirectory() as folder:
        failing = os.path.join(folder, "failing.md")
        with open(failing, "w") as f:
            f.write("```sh\nfalse\n```\n")
        status, output = run(args, [os.path.join(FIXTURES, "skips.md"), failing],
                             ["--optional-tool", "docs-missing-tool"])
    expect(status == 1, "a failure is not hidden by a skip", output)


# A manual page's examples: the lines that must fail, each with what its
# report says; the others must pass.
PAGE = r""".TH T 1
.SH EXAMPLES
.EX
$ printf \(aqp(a)\enSATISFIABLE\en\(aq | answerfilter p
p(a).
ANSWER SET FOUND
$ echo \(aqa\-b\(aq "\(dq\e" \e
    x\&y
a-b "\ xy
.EE
.EX
Edge = {A,B}
.EE
.EX
$ printf \(aqp(b)\enSATISFIABLE\en\(aq | answerfilter p
p(a).
.EE
.EX
$ factconv examples/factconv/facts.lp out P\(aq Q
.EE
.EX
Data:
$ cat out
.EE
.EX
$ echo \fBx\fP
.EE
.EX
.B x
.EE
"""
PAGE_FAILS = {
    15: [r"^    -p\(a\)\.$", r"^    \+p\(b\)\.$"],
    19: [r"exit status 2", r"unexpected EOF"],
    23: [r"a command in an example that does not begin with one"],
    26: [r"an escape that the runner cannot read"],
    29: [r"a request inside an example"],
}


def case_manpage(args):
    with tempfile.TemporaryDirectory() as folder:
        page = os.path.join(folder, "t.1")
        with open(page, "w") as f:
            f.write(PAGE)
        status, output = run(args, [page])
    found = reports(output)
    expect(status == 1 and sorted(found) == sorted(PAGE_FAILS),
           f"the failing lines of the page: want {sorted(PAGE_FAILS)}, got {sorted(found)}", output)
    for number, patterns in PAGE_FAILS.items():
        for pattern in patterns:
            expect(re.search(pattern, found[number], re.M), f"line {number} says {pattern}",
                   found[number])
    expect(re.search(r"^ok .*t\.1:4: .*\(ran\)$", output, re.M)
           and re.search(r"^ok .*t\.1:7: \$ echo 'a-b' .*\(ran\)$", output, re.M),
           "the examples that hold, escapes and continued lines read as man shows them, pass",
           output)


CASES = {
    "passes": case_passes,
    "fails": case_fails,
    "apt_fallback": case_apt_fallback,
    "timeout": case_timeout,
    "solver_status": case_solver_status,
    "skips": case_skips,
    "manpage": case_manpage,
}

if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in CASES:
        sys.exit(f"usage: runner_test.py {{{'|'.join(CASES)}}} SOURCE FACTCONV ANSWERFILTER")
    CASES[sys.argv[1]](sys.argv[2:])
    print(f"{sys.argv[1]}: ok")
