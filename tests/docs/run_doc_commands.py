#!/usr/bin/env python3
"""Runs every shell command that a markdown document shows, and checks it.

A document shows commands in fenced blocks of two kinds:

  ```console        a `$ command` line, then exactly what it prints (standard
  $ cmd             output and standard error merged, as a terminal shows
  output            them), up to the next `$` line or the end of the block.
  ```               Every line counts, blank ones and trailing blanks too.

  ```sh             one command per line; each must succeed, and what it
  cmd               prints is not compared. Lines starting with `#` and
  ```               blank lines are skipped.

A line ending in a backslash continues on the next line. Every other fenced
block (```text, ```lp, ...) is shown as it is and never run; a `$ ` line in
one, or in an indented code block, fails, so that no command escapes.

A manual page (a file named NAME.1 to NAME.9) shows its examples between
`.EX` and `.EE`. An example whose first line is a `$ command` is read as a
console block; any other example (a file's contents, a structure) is shown
and never run, and a `$ ` line further down in it fails. The page's escapes
are read as man shows them (`\-` a minus, `\e` a backslash, `\(aq` a
quote, ...); an escape not in ESCAPES, or a request inside an example,
fails, since what the reader sees could not be told. A page's source keeps
no blanks at the ends of its lines, so its output lines are compared
without them.

Each block runs in a scratch folder of its own: a copy of the source tree
(without .git and the build folders), with the programs at build/NAME/NAME
and on PATH, a HOME of its own, LC_ALL=C and no standard input. The commands
of a block run in order in that folder, so a later one reads what an earlier
one wrote, and a `cd` carries over to the next command of the block. Each
runs with `bash -c` under `set -o pipefail` and `shopt -s failglob`, so a
failing stage of a pipe, an unquoted `Edge[2]` and an open quote `P'` all
fail. A command that runs longer than --timeout (60 s) fails. It passes
when it exits with 0, or with 141 (SIGPIPE: a writer
whose reader, such as `head`, stopped early), and in a console block when
its output is the one shown, byte for byte. gringo, clasp and clingo end
with 10, 20 or 30 when they succeed (a model found, none exists, the search
complete); their shell functions turn these into 0.

Some commands cannot run inside a test: they build or test the project
again, need root or the network, or take many minutes. These are shell
functions in the scratch shell, so that bash still expands and quotes their
words, and each is checked instead of run (a console block's output of such a
command is not compared):

  make ARGS            `make -n ARGS` must succeed (the target exists)
  sudo CMD ...         CMD must be one of the checked commands here
  apt-get|apt install  each package is installed, or known to apt-cache, or
                       where apt has no package lists, named in .ci/packages;
                       a ./NAME.deb must be the name the package build gives
  apt-get|apt update   nothing to check (network)
  dpkg -i|dpkg-deb -c  the .deb must be the name the package build gives
  git clone URL [DIR]  DIR becomes a copy of the source tree
  cmake -S . -B DIR    -S holds a CMakeLists.txt, every -D option that is not
                       CMake's own is named in the project's CMake files; DIR
                       is created
  cmake --build DIR    every --target is a target of the project's CMake files
  cmake --install DIR  nothing more (cmake -E and --version run)
  ctest ARGS           every -L/-LE label is a label of the project's tests
  bash SCRIPT          for bench/run.sh, fuzz/run.sh, .ci/run and .ci/setup:
                       `bash -n SCRIPT` (they run for minutes, or install);
                       any other script runs
  curl, wget, pip,     always fail: they need the network and nothing here
  pip3                 can check them

Any other shape of these commands (`apt-get remove`, `git push`, `sudo ls`)
fails, so every command shown is either run or checked.

A command that names gringo, clasp or clingo (or a tool given with
--optional-tool) where that tool is not installed is not run; neither are the
later commands of its block, which may read what it wrote. The run then
ends with status 77 (skipped) unless something failed.

Exit status: 0 when every command passed, 1 when one failed (each failure
names the document, its line, the command, and shows the difference), 77
when none failed but some were skipped or a document does not exist.
"""

import argparse
import difflib
import glob
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile

SKIPPED = 77

# The long-running scripts that `bash SCRIPT` only checks for syntax.
CHECKED_SCRIPTS = {"bench/run.sh", "fuzz/run.sh", ".ci/run", ".ci/setup"}

# Shadowed by a shell function that hands its words to this file's --check.
CHECKED_COMMANDS = ["make", "sudo", "apt-get", "apt", "dpkg", "dpkg-deb", "git",
                    "cmake", "ctest", "bash", "curl", "wget", "pip", "pip3"]

# The exit status of __docs_check that means "not a checked form: run it".
RUN_IT = 3


# ---------------------------------------------------------------------------
# Reading a document


class Command:
    def __init__(self, line, text, expected):
        self.line = line          # line number of the command's first line
        self.text = text          # the command, continuation lines included
        self.expected = expected  # list of output lines, or None (sh block)


class Block:
    def __init__(self, kind, line):
        self.kind = kind          # "console" or "sh"
        self.line = line
        self.commands = []
        self.trailing_blanks = True  # False: output compared without them (a manual page)


FENCE = re.compile(r"^( *)(`{3,}|~{3,})\s*([^\s`]*)")
SHELL_INFOS = {"bash", "shell", "zsh", "shell-session", "sh-session", "terminal"}


def parse(lines):
    """Returns (blocks, problems): the console and sh blocks, and a list of
    (line, message) for what breaks the convention."""
    blocks, problems = [], []
    i = 0
    while i < len(lines):
        line = lines[i]
        m = FENCE.match(line)
        if not m:
            if re.match(r"^( {4,}|\t)\s*\$ ", line):
                problems.append((i + 1, "a command outside a fenced console block"))
            i += 1
            continue
        indent, fence, info = len(m.group(1)), m.group(2), m.group(3).lower()
        start = i + 1
        body = []
        i += 1
        while i < len(lines):
            stripped = lines[i].strip()
            if stripped.startswith(fence[0] * len(fence)) and stripped.strip(fence[0]) == "":
                break
            # Content lines lose the fence's own indentation, no more.
            text = lines[i]
            cut = len(text) - len(text.lstrip(" "))
            body.append(text[min(cut, indent):])
            i += 1
        else:
            problems.append((start, "a fenced block that is never closed"))
        i += 1
        if info == "console":
            blocks.append(parse_console(start, body, problems))
        elif info == "sh":
            blocks.append(parse_sh(start, body, problems))
        elif info in SHELL_INFOS:
            problems.append((start, f"a ```{info} block: mark it console (with output) or sh"))
        else:
            for k, text in enumerate(body):
                if text.startswith("$ "):
                    problems.append((start + 1 + k,
                                     "a command in a block that is not marked console"))
    return [b for b in blocks if b is not None], problems


# The escapes of a manual page's examples, as man shows them.
ESCAPES = {"\\-": "-", "\\e": "\\", "\\(rs": "\\", "\\(aq": "'", "\\(dq": '"',
           "\\(ga": "`", "\\(ti": "~", "\\(ha": "^", "\\&": "", "\\ ": " "}
ESCAPE = re.compile(r"\\(\(..|.|$)")  # a backslash that ends the line, too


def unescape(text):
    """The line as man shows it, or None when it holds an unknown escape."""
    unknown = []

    def one(m):
        if m.group(0) not in ESCAPES:
            unknown.append(m.group(0))
            return ""
        return ESCAPES[m.group(0)]

    shown = ESCAPE.sub(one, text)
    return None if unknown else shown


def parse_manpage(lines):
    """Returns (blocks, problems) for a manual page: each .EX example that
    begins with a `$ ` line is a console block."""
    blocks, problems = [], []
    i = 0
    while i < len(lines):
        if lines[i].rstrip() != ".EX":
            i += 1
            continue
        start, body = i + 1, []
        i += 1
        while i < len(lines) and lines[i].rstrip() != ".EE":
            text = lines[i]
            if text.startswith((".", "'")) and not text.startswith('.\\"'):
                problems.append((i + 1, "a request inside an example"))
            else:
                shown = unescape(text)
                if shown is None:
                    problems.append((i + 1, "an escape that the runner cannot read"))
                else:
                    body.append(shown)
            i += 1
        if i == len(lines):
            problems.append((start, "an example that is never closed (.EE)"))
        i += 1
        if body and body[0].startswith("$ "):
            block = parse_console(start, body, problems)
            if block is not None:
                block.trailing_blanks = False
                blocks.append(block)
        else:
            for k, text in enumerate(body):
                if text.startswith("$ "):
                    problems.append((start + 1 + k,
                                     "a command in an example that does not begin with one"))
    return blocks, problems


def is_manpage(path):
    return re.search(r"\.[1-9]$", path) is not None


def continued(text):
    """True when the line ends in an unescaped backslash."""
    trailing = len(text) - len(text.rstrip("\\"))
    return trailing % 2 == 1


def take_command(body, k, first):
    """Joins the continuation lines of the command starting at body[k]."""
    parts = [first]
    while continued(parts[-1]) and k + 1 < len(body):
        k += 1
        parts.append(body[k])
    return "\n".join(parts), k


def parse_console(start, body, problems):
    block = Block("console", start)
    k = 0
    while k < len(body):
        text = body[k]
        if not text.startswith("$ "):
            problems.append((start + 1 + k, "output before any `$ ` command in a console block"))
            return None
        line = start + 1 + k
        command, k = take_command(body, k, text[2:])
        if continued(command):
            problems.append((line, "a command continued past the end of its block"))
        expected = []
        k += 1
        while k < len(body) and not body[k].startswith("$ "):
            expected.append(body[k])
            k += 1
        block.commands.append(Command(line, command, expected))
    if not block.commands:
        problems.append((start, "a console block without a command"))
        return None
    return block


def parse_sh(start, body, problems):
    block = Block("sh", start)
    k = 0
    while k < len(body):
        text = body[k]
        if text.strip() == "" or text.lstrip().startswith("#"):
            k += 1
            continue
        if text.startswith("$ "):
            problems.append((start + 1 + k, "a `$ ` prompt in an sh block: mark it console"))
            return None
        line = start + 1 + k
        command, k = take_command(body, k, text)
        if continued(command):
            problems.append((line, "a command continued past the end of its block"))
        block.commands.append(Command(line, command, None))
        k += 1
    if not block.commands:
        problems.append((start, "an sh block without a command"))
        return None
    return block


# ---------------------------------------------------------------------------
# Running a block


PRELUDE = r"""
__docs_check() { "$DOCS_RUNNER_PYTHON" "$DOCS_RUNNER_SELF" --check "$@"; }
__docs_shadow() {
    local name=$1 status
    __docs_check "$@"; status=$?
    [ "$status" = 3 ] || return "$status"
    shift; command "$name" "$@"
}
# The solvers end with 10 (a model found), 20 (none exists) or 30 (models
# found, search complete) when they succeed; under pipefail these would fail
# every pipeline that shows them.
__docs_solver() {
    command "$@"
    local status=$?
    case $status in 10|20|30) return 0 ;; esac
    return "$status"
}
gringo() { __docs_solver gringo "$@"; }
clasp() { __docs_solver clasp "$@"; }
clingo() { __docs_solver clingo "$@"; }
sudo() {
    __docs_check sudo "$@" || return
    while [[ $1 == -* ]]; do shift; done
    "$@"
}
"""


def write_prelude(path):
    with open(path, "w") as f:
        f.write(PRELUDE)
        for name in CHECKED_COMMANDS:
            if name != "sudo":
                f.write(f'{name}() {{ __docs_shadow {name} "$@"; }}\n')


def copy_tree(source, dest):
    def ignore(folder, names):
        if os.path.samefile(folder, source):
            return [n for n in names if n == ".git" or n.startswith("build")]
        return [n for n in names if n == "__pycache__"]
    shutil.copytree(source, dest, symlinks=True, ignore=ignore)


def mentions(command, tool):
    return re.search(r"(?<![\w./-])" + re.escape(tool) + r"(?![\w./-])", command) is not None


class Report:
    def __init__(self):
        self.ran = self.checked = self.skipped = self.failed = 0
        self.skip_reasons = []

    def fail(self, doc, line, what, why):
        """what: the command (shown after a prompt), or the line of a block
        that breaks the convention."""
        self.failed += 1
        print(f"FAIL {doc}:{line}: {what}")
        for text in why.rstrip("\n").split("\n"):
            print(f"    {text}")


def show(data):
    return data.decode("utf-8", errors="backslashreplace")


def difference(expected, actual, doc, line):
    exp = show(expected).splitlines(keepends=True)
    act = show(actual).splitlines(keepends=True)
    diff = "".join(difflib.unified_diff(exp, act, f"expected ({doc}:{line + 1})", "actual", n=2))
    notes = []
    if [x.rstrip() for x in exp] == [x.rstrip() for x in act]:
        notes.append("(the lines differ only in blanks at their ends)")
    elif expected.rstrip(b"\n") == actual.rstrip(b"\n"):
        notes.append("(the outputs differ only in line ends at the end)")
    return diff.rstrip("\n") + ("\n" + "\n".join(notes) if notes else "")


def run_block(doc, block, args, report):
    with tempfile.TemporaryDirectory(prefix="docs-") as base:
        root = os.path.join(base, "tree")
        copy_tree(args.source, root)
        path_dirs = []
        for name, program in args.programs:
            folder = os.path.join(root, "build", name)
            os.makedirs(folder, exist_ok=True)
            os.symlink(program, os.path.join(folder, name))
            path_dirs.append(folder)
        home = os.path.join(base, "home")
        os.mkdir(home)
        prelude = os.path.join(base, "prelude.sh")
        write_prelude(prelude)
        state = os.path.join(base, "cwd")
        checked_log = os.path.join(base, "checked")

        env = dict(os.environ)
        env.update({
            "PATH": os.pathsep.join(path_dirs + [env.get("PATH", "/usr/bin:/bin")]),
            "HOME": home,
            "LC_ALL": "C",
            "DOCS_RUNNER_PYTHON": sys.executable,
            "DOCS_RUNNER_SELF": os.path.abspath(__file__),
            "DOCS_RUNNER_ROOT": root,
            "DOCS_RUNNER_CWD": state,
            "DOCS_RUNNER_CHECKED": checked_log,
            "DOCS_RUNNER_APT_LISTS": args.apt_lists,
        })
        cwd = root
        skip_rest = None
        for cmd in block.commands:
            if skip_rest is None:
                missing = [t for t in args.optional_tools
                           if mentions(cmd.text, t) and shutil.which(t) is None]
                if missing:
                    skip_rest = f"{', '.join(missing)} not installed"
                    report.skip_reasons.append(f"{doc}:{cmd.line}: {skip_rest}")
            if skip_rest is not None:
                report.skipped += 1
                print(f"skip {doc}:{cmd.line}: $ {first_line(cmd.text)} ({skip_rest})")
                continue
            if os.path.exists(checked_log):
                os.unlink(checked_log)
            script = (f"source {shlex.quote(prelude)}\n"
                      "set -o pipefail\nshopt -s failglob\n"
                      "trap 'pwd -P > \"$DOCS_RUNNER_CWD\"' EXIT\n"
                      f"{cmd.text}\n")
            status, output = run_script(script, cwd, env, args.timeout)
            if os.path.isfile(state):
                with open(state) as f:
                    moved = f.read().rstrip("\n")
                if os.path.isdir(moved):
                    cwd = moved
            checked = os.path.exists(checked_log)
            if checked:
                report.checked += 1
            else:
                report.ran += 1
            what = "checked" if checked else "ran"
            if status is None:
                report.fail(doc, cmd.line, "$ " + cmd.text,
                            f"still running after {args.timeout} s; output so far:\n{show(output)}")
                continue
            if status not in (0, 141):
                report.fail(doc, cmd.line, "$ " + cmd.text,
                            f"exit status {status} ({what}); its output:\n{show(output)}")
                continue
            if cmd.expected is not None and not checked:
                expected = "".join(x + "\n" for x in cmd.expected).encode("utf-8")
                if not block.trailing_blanks:
                    output = re.sub(rb" +(?=\n|$)", b"", output)
                if output != expected:
                    report.fail(doc, cmd.line, "$ " + cmd.text,
                                "output differs:\n" + difference(expected, output, doc, cmd.line))
                    continue
            print(f"ok   {doc}:{cmd.line}: $ {first_line(cmd.text)} ({what})")


def first_line(text):
    lines = text.split("\n")
    return lines[0] + (" ..." if len(lines) > 1 else "")


def run_script(script, cwd, env, timeout):
    proc = subprocess.Popen(["bash", "--noprofile", "--norc", "-c", script], cwd=cwd, env=env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, start_new_session=True)
    try:
        output, _ = proc.communicate(timeout=timeout)
        return proc.returncode, output
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        output, _ = proc.communicate()
        return None, output


# ---------------------------------------------------------------------------
# Checking the commands that are not run (called back from the scratch shell)


def cmake_files(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d != ".git" and not d.startswith("build")]
        for name in files:
            if name == "CMakeLists.txt" or name.endswith(".cmake"):
                with open(os.path.join(folder, name), errors="replace") as f:
                    yield f.read()


def project_targets(root):
    targets = {"all", "clean", "install", "install/strip", "package", "help", "test"}
    for text in cmake_files(root):
        targets.update(re.findall(r"add_(?:executable|library|custom_target)\(\s*([\w.+-]+)", text))
    return targets


def project_labels(root):
    labels = set()
    for text in cmake_files(root):
        for value in re.findall(r"\bLABELS\s+\"?([^\")\s]+)", text):
            labels.update(value.split(";"))
    return labels


def deb_problem(path, root):
    """The Debian package's file name as the package build makes it."""
    text = "\n".join(cmake_files(root))
    project = re.search(r"project\(\s*([\w-]+)\s+VERSION\s+([\w.]+)", text)
    name = re.search(r"set\(CPACK_PACKAGE_NAME\s+([\w.+-]+)\)", text)
    if not project:
        return "no project VERSION in the CMake files"
    stem = f"{name.group(1) if name else project.group(1)}_{project.group(2)}_"
    arch = r"[a-z0-9]+"
    if shutil.which("dpkg"):
        arch = re.escape(subprocess.run(["dpkg", "--print-architecture"], capture_output=True,
                                        text=True).stdout.strip())
    base = os.path.basename(path)
    if not re.fullmatch(re.escape(stem) + arch + r"\.deb", base):
        return f"{path}: the package build makes {stem}<arch>.deb"
    return None


def ci_packages(root):
    try:
        with open(os.path.join(root, ".ci", "packages")) as f:
            text = f.read()
    except OSError:
        return set()
    names = set()
    for group in re.findall(r"=\(([^)]*)\)", text):
        names.update(group.split())
    return names


def installed(name):
    if not shutil.which("dpkg-query"):
        return False
    status = subprocess.run(["dpkg-query", "-W", "-f=${Status}", name],
                            capture_output=True, text=True)
    return status.stdout == "install ok installed"


def package_problems(names, root, lists):
    """What is wrong with each package name, if anything. An installed
    package is known; apt-cache, which takes seconds to start, is asked
    about the others, all at once."""
    names = [n for n in names if not installed(n)]
    if not names:
        return []
    if glob.glob(os.path.join(lists, "*_Packages*")):
        found = subprocess.run(["apt-cache", "show", "--no-all-versions"] + names,
                               capture_output=True, text=True, errors="replace")
        known = set(re.findall(r"^Package: (\S+)$", found.stdout, re.M))
        return [f"apt-cache knows no package {n}" for n in names if n not in known]
    # No package lists (apt-get update never ran): the project's own list is
    # all there is to go by.
    listed = ci_packages(root)
    return [f"{n} is neither installed nor in .ci/packages (apt has no package lists here)"
            for n in names if n not in listed]


def check(argv):
    """Checks one command that is not run. Returns 0 (checked), 1 (fails its
    check, or has no check) or RUN_IT (not one of the checked forms)."""
    root = os.environ["DOCS_RUNNER_ROOT"]
    name, words = argv[0], argv[1:]
    shown = " ".join(shlex.quote(w) for w in argv)

    def checked():
        with open(os.environ["DOCS_RUNNER_CHECKED"], "a") as f:
            f.write(shown + "\n")
        return 0

    def failed(why):
        print(f"docs: {shown}: {why}", file=sys.stderr)
        checked()
        return 1

    def options_then(rest):
        return [w for w in rest if not w.startswith("-")]

    if name == "make":
        dry = subprocess.run(["make", "-n"] + words, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True)
        if dry.returncode != 0:
            return failed(f"make -n fails:\n{dry.stderr.rstrip()}")
        return checked()

    if name == "sudo":
        rest = [w for w in words if not w.startswith("-")]
        if rest and rest[0] in CHECKED_COMMANDS and rest[0] != "sudo":
            return 0   # the shell runs the rest, which checks itself
        return failed("not run (needs root), and no check is known for it")

    if name in ("apt-get", "apt"):
        sub = options_then(words)
        if sub[:1] == ["update"]:
            return checked()
        if sub[:1] != ["install"] or len(sub) < 2:
            return failed("not run, and no check is known for this form")
        debs = [p for p in sub[1:] if p.endswith(".deb")]
        names = [p for p in sub[1:] if not p.endswith(".deb")]
        problems = [deb_problem(p, root) for p in debs]
        problems = [p for p in problems if p]
        if names:
            problems += package_problems(names, root, os.environ["DOCS_RUNNER_APT_LISTS"])
        return failed("; ".join(problems)) if problems else checked()

    if name in ("dpkg", "dpkg-deb"):
        allowed = {"dpkg": ("-i", "--install"),
                   "dpkg-deb": ("-c", "--contents", "-I", "--info")}[name]
        if len(words) == 2 and words[0] in allowed and words[1].endswith(".deb"):
            problem = deb_problem(words[1], root)
            return failed(problem) if problem else checked()
        return failed("not run, and no check is known for this form")

    if name == "git":
        if words[:1] == ["clone"]:
            rest = options_then(words[1:])
            if not rest or len(rest) > 2:
                return failed("git clone takes a URL and an optional folder")
            folder = rest[1] if len(rest) > 1 else re.sub(r"\.git$", "", rest[0].rstrip("/").split("/")[-1])
            if os.path.exists(folder):
                return failed(f"{folder} exists already")
            copy_tree(root, folder)
            return checked()
        return failed("not run, and no check is known for this form")

    if name == "cmake":
        if words[:1] in (["--version"], ["-E"]):
            return RUN_IT
        if words[:1] == ["--install"]:
            return checked() if len(words) > 1 else failed("no build folder")
        if words[:1] == ["--build"]:
            targets, known, k = [], project_targets(root), 2
            while k < len(words):
                if words[k] in ("--target", "-t"):
                    k += 1
                    while k < len(words) and not words[k].startswith("-"):
                        targets.append(words[k])
                        k += 1
                else:
                    k += 1
            unknown = [t for t in targets if t not in known]
            return failed(f"no such target: {' '.join(unknown)}") if unknown else checked()
        source, build, problems, k = None, None, [], 0
        while k < len(words):
            w = words[k]
            if w in ("-S", "-B", "-D", "-G") and k + 1 < len(words):
                w, k = w + words[k + 1], k + 1
            if w.startswith("-S"):
                source = w[2:]
            elif w.startswith("-B"):
                build = w[2:]
            elif w.startswith("-D"):
                var = re.split(r"[:=]", w[2:])[0]
                if not var.startswith("CMAKE_") and not any(var in t for t in cmake_files(root)):
                    problems.append(f"the CMake files know no option {var}")
            elif not w.startswith("-"):
                source = w
            k += 1
        if source is None or not os.path.isfile(os.path.join(source, "CMakeLists.txt")):
            problems.append(f"no CMakeLists.txt in {source}")
        if problems:
            return failed("; ".join(problems))
        if build:
            os.makedirs(build, exist_ok=True)
        return checked()

    if name == "ctest":
        labels, problems, k = project_labels(root), [], 0
        while k < len(words):
            if words[k] in ("-L", "-LE", "--label-regex", "--label-exclude") and k + 1 < len(words):
                k += 1
                if not any(re.search(words[k], label) for label in labels):
                    problems.append(f"no test has a label {words[k]}")
            k += 1
        return failed("; ".join(problems)) if problems else checked()

    if name == "bash":
        scripts = options_then(words)
        if words[:1] == ["-c"] or not scripts:
            return RUN_IT
        script = os.path.relpath(os.path.realpath(scripts[0]), os.path.realpath(root))
        if script not in CHECKED_SCRIPTS:
            return RUN_IT
        syntax = subprocess.run(["bash", "-n", scripts[0]], capture_output=True, text=True)
        if syntax.returncode != 0:
            return failed(f"bash -n fails:\n{syntax.stderr.rstrip()}")
        return checked()

    return failed("not run (needs the network), and no check is known for it")


# ---------------------------------------------------------------------------


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--check":
        return check(sys.argv[2:])
    parser = argparse.ArgumentParser(description="Runs the commands that markdown documents show.")
    parser.add_argument("documents", nargs="+")
    parser.add_argument("--source", required=True, help="the source tree the commands see")
    parser.add_argument("--program", action="append", default=[], metavar="NAME=PATH",
                        help="a built program, placed at build/NAME/NAME and on PATH")
    parser.add_argument("--optional-tool", action="append", dest="optional_tools",
                        metavar="NAME", help="a tool whose commands are skipped where it is "
                        "missing (default: gringo, clasp, clingo)")
    parser.add_argument("--timeout", type=float, default=60, help="seconds for one command")
    parser.add_argument("--apt-lists", default="/var/lib/apt/lists",
                        help="where apt keeps its package lists")
    args = parser.parse_args()
    args.source = os.path.abspath(args.source)
    args.optional_tools = args.optional_tools or ["gringo", "clasp", "clingo"]
    args.programs = []
    for entry in args.program:
        name, sep, path = entry.partition("=")
        if not sep or not os.access(path, os.X_OK):
            parser.error(f"--program {entry}: want NAME=PATH of a program")
        args.programs.append((name, os.path.abspath(path)))

    report = Report()
    missing_docs = []
    for path in args.documents:
        doc = os.path.relpath(path, args.source) if os.path.abspath(path).startswith(
            args.source + os.sep) else path
        if not os.path.exists(path):
            missing_docs.append(doc)
            continue
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        blocks, problems = (parse_manpage if is_manpage(path) else parse)(lines)
        for line, why in problems:
            report.fail(doc, line, lines[line - 1].strip(), why)
        for block in blocks:
            run_block(doc, block, args, report)

    print(f"{report.ran} ran, {report.checked} checked without running, "
          f"{report.skipped} skipped, {report.failed} failed")
    for doc in missing_docs:
        print(f"SKIPPED: {doc}: no such document")
    if report.failed:
        return 1
    if report.skipped or missing_docs:
        for why in report.skip_reasons:
            print(f"SKIPPED: {why}")
        return SKIPPED
    return 0


if __name__ == "__main__":
    sys.exit(main())
