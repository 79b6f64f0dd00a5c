#!/usr/bin/env python3
"""answerfilter on what the real solvers print in the output modes users
run them in, checked twice:

- against expected_report.py's reading of the very text the solver
  printed: the report, standard error and exit status, exactly;
- against the models the solver gives in its JSON output (--outf=2) for
  the same program and options: each report line, as a set of atoms,
  is the selection of one model, in the solver's order, with the status
  line of its result. So the banner, the answer headers, the cost and
  consequence lines and the statistics of the text output add no line
  and lose none, whatever the verbosity.

    solver_modes.py GROUP TOOL ANSWERFILTER EXAMPLES

GROUP is one of the run_* functions below, without the prefix, and TOOL
clingo (`clingo P 0 ...`) or clasp (`gringo P | clasp 0 ...`). Exits 0
when every combination passes, 1 when one fails (each failure names the
solver command and the answerfilter options; the first few are shown in
full), 2 on a usage error.
"""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import expected_report as ref  # noqa: E402

# The verbosities: the solver's full output (banner, answer headers,
# statistics) and -V0 (models, costs and the status line alone).
VERBOSITIES = ([], ["-V0"])
SHOWN_FAILURES = 25
STATUS_LINES = {"SATISFIABLE": "ANSWER SET FOUND", "UNSATISFIABLE": "INCONSISTENT",
                "OPTIMUM FOUND": "OPTIMUM FOUND"}

failures = []


def solve(tool, program, options):
    """The solver's standard output for `clingo PROGRAM 0 OPTIONS...` or
    `gringo PROGRAM | clasp 0 OPTIONS...`. Its exit status is its result
    (10, 20, 30, or 0 for unknown); any other is an error."""
    if tool == "clingo":
        run = subprocess.run(["clingo", program, "0"] + options, capture_output=True)
    else:
        ground = subprocess.run(["gringo", program], capture_output=True, check=True)
        run = subprocess.run(["clasp", "0"] + options, input=ground.stdout, capture_output=True)
    if run.returncode not in (0, 10, 20, 30):
        raise SystemExit(f"{tool} {program} {' '.join(options)} exited {run.returncode}: "
                         f"{run.stderr.decode(errors='replace')}")
    return run.stdout


def command(tool, program, options):
    name = os.path.basename(program)
    if tool == "clingo":
        return " ".join(["clingo", name, "0"] + options)
    return " ".join(["gringo", name, "| clasp 0"] + options)


def witnesses(tool, program, options):
    """(values, costs) of each model in the solver's JSON output, in its
    order, and the result ("SATISFIABLE", "OPTIMUM FOUND", ...)."""
    doc = json.loads(solve(tool, program, options + ["--outf=2"]))
    models = [(w.get("Value", []), w.get("Costs")) for call in doc.get("Call", [])
              for w in call.get("Witnesses", [])]
    return models, doc["Result"]


def optimal_count(tool, program, options):
    """The solver's own count of the optimal models it enumerated (its
    JSON "Optimal"), or None where it gives none."""
    doc = json.loads(solve(tool, program, options + ["--outf=2"]))
    return doc.get("Models", {}).get("Optimal")


def check_optimum_count(label, program, text, expected):
    """With --opt-mode=optN, --optimal lists each optimal model once: as
    many lines as the solver counts optima, the repeat of the model that
    ended its search included once."""
    run = answerfilter(program, ["--optimal", "x"], text)
    lines = run.stdout.split(b"\n")[:-1]
    listed = len([line for line in lines if line == b""])
    if listed != expected:
        failures.append(f"{label} | answerfilter --optimal x: {listed} optima listed, "
                        f"the solver counts {expected}\n  report: {run.stdout!r}")


def normal(line):
    """A report line with its atoms sorted: the order of the atoms of one
    model is the solver's own business. Every atom of a report line is
    followed by a blank; a status line is left as it is."""
    if not line.endswith(b" "):
        return line
    return b" ".join(sorted(p for p in ref.split_blanks(line) if p))


def counting_models(models, af_options):
    """The JSON models that count: those of the least cost (compared
    priority by priority) with --optimal, each once (the solver's Models
    count the model it prints again when it enumerates the optima), the last
    with --last."""
    if "--optimal" in af_options and any(c is not None for _, c in models):
        least = min(c for _, c in models if c is not None)
        models = [m for m in models if m[1] == least]
        models = [m for i, m in enumerate(models) if m not in models[:i]]
    if "--last" in af_options:
        models = models[-1:]
    return models


def from_json(models, result, filter_list, af_options):
    """The report lines, each normalised, that the JSON models give: the
    selected atoms of each model that counts, then the status line."""
    fields = ref.filter_fields(filter_list.encode())
    models = counting_models(models, af_options)
    lines = []
    for values, costs in models:
        atoms = [v.encode() for v in values]
        lines.append(normal(b"".join(a + b". " for a in atoms
                                     if ref.is_selected(fields, *ref.term_name(a)))))
        if "--costs" in af_options and costs is not None:
            lines.append(ref.cost_line(tuple(costs)).rstrip(b"\n"))
    if result == "UNKNOWN":
        return [b"UNKNOWN"]
    return lines + [STATUS_LINES[result].encode()]


def answerfilter(program, arguments, data):
    return subprocess.run([program] + arguments, input=data, capture_output=True)


def check_reference(label, program, text, af_options, filter_list, query=None):
    """answerfilter against the reading of the same text: report,
    standard error and status. Returns the run."""
    data = (b"? " + query + b" ?\n" + text) if query is not None else text
    run = answerfilter(program, af_options + [filter_list], data)
    expected, error = ref.report(data, filter_list.encode(),
                                 optimal="--optimal" in af_options,
                                 last="--last" in af_options,
                                 stream="--stream" in af_options,
                                 costs="--costs" in af_options)
    what = f"{label} | answerfilter {' '.join(af_options + [repr(filter_list)])}"
    if query is not None:
        what += f" with the query line '? {query.decode()} ?'"
    if run.stdout != expected:
        failures.append(f"{what}: report differs from the reading of the same output\n"
                        f"  expected: {expected!r}\n  actual:   {run.stdout!r}")
    wanted_err = b"syntax error\n" if error else b""
    if run.stderr != wanted_err or run.returncode != (1 if error else 0):
        failures.append(f"{what}: standard error {run.stderr!r} and status {run.returncode}, "
                        f"expected {wanted_err!r} and {1 if error else 0}")
    return run, error


def check_models(label, run, models, result, af_options, filter_list, unordered):
    """The report's lines against the JSON models: as sets of atoms, in
    order, or as a set of distinct lines (several threads)."""
    lines = run.stdout.split(b"\n")
    if lines[-1] == b"":
        lines.pop()
    actual = [normal(line) for line in lines]
    expected = from_json(models, result, filter_list, af_options)
    if unordered:
        actual, expected = sorted(set(actual)), sorted(set(expected))
    if actual != expected:
        failures.append(f"{label} | answerfilter {' '.join(af_options + [repr(filter_list)])}: "
                        f"lines differ from the solver's models (atoms of a line sorted"
                        f"{', lines as a set' if unordered else ''})\n"
                        f"  expected: {expected!r}\n  actual:   {actual!r}")


def matrix(tool, program, examples, runs, af_option_sets, models_comparable):
    """Runs every (program, filters, solver options) of RUNS through the
    tool at both verbosities. models_comparable(solver options, answerfilter
    options) says whether the JSON models are the ones the text run printed
    ("ordered"), the same set ("unordered") or may differ (None: with
    several threads an optimisation or consequence run finds its own way)."""
    for file, filters, option_sets in runs:
        path = os.path.join(examples, file)
        for options in option_sets:
            models, result = witnesses(tool, path, options)
            for verbosity in VERBOSITIES:
                label = command(tool, path, verbosity + options)
                text = solve(tool, path, verbosity + options)
                for af_options in af_option_sets:
                    how = models_comparable(options, af_options)
                    for filter_list in filters:
                        run, error = check_reference(label, program, text, af_options, filter_list)
                        if error:
                            failures.append(f"{label}: the reading finds a syntax error")
                        if how is not None:
                            check_models(label, run, models, result, af_options,
                                         filter_list, how == "unordered")
                    check_queries(label, program, text, af_options, filters[0])
                    if how == "ordered":
                        check_json_query(label, program, text, models, result, af_options)
                if "--opt-mode=optN" in options and "-t" not in options:
                    count = optimal_count(tool, path, options)
                    if count is not None:
                        check_optimum_count(label, program, text, count)
                # on complete input a streamed report is the same bytes
                plain = answerfilter(program, [filters[0]], text)
                streamed = answerfilter(program, ["--stream", filters[0]], text)
                if streamed.stdout != plain.stdout or streamed.returncode != plain.returncode:
                    failures.append(f"{label} | answerfilter --stream {filters[0]!r}: "
                                    f"differs from the report without --stream\n"
                                    f"  without: {plain.stdout!r}\n  with:    {streamed.stdout!r}")


def check_queries(label, program, text, af_options, filter_list):
    """Queries in front of the output: the last atom of the first answer
    set that counts (it holds), and an atom no model has."""
    out = ref.read_output(text)
    chosen = ref.counting(out, "--optimal" in af_options, "--last" in af_options)
    queries = [b"no_such_atom(1)"]
    if chosen and out.sets[chosen[0]]:
        queries.append(out.sets[chosen[0]][-1][0])
    for query in queries:
        check_reference(label, program, text, af_options, filter_list, query)


def check_json_query(label, program, text, models, result, af_options):
    """A query of the last atom of the first JSON model that counts holds:
    its answer line is the atom, where the solver found a model."""
    chosen = counting_models(models, af_options)
    if not chosen or not chosen[0][0]:
        return
    atom = chosen[0][0][-1].encode()
    run = answerfilter(program, af_options + ["x"], b"? " + atom + b" ?\n" + text)
    expected = atom + b".\n"
    if "--costs" in af_options and chosen[0][1] is not None:
        expected += ref.cost_line(tuple(chosen[0][1]))
    if result == "OPTIMUM FOUND":
        choosing = "--optimal" in af_options or "--last" in af_options
        expected = (expected + b"OPTIMUM FOUND\n") if choosing else b"OPTIMUM FOUND\n"
    if run.stdout != expected:
        failures.append(f"{label} | answerfilter {' '.join(af_options)} x with the query line "
                        f"'? {atom.decode()} ?': the first model that counts holds it\n"
                        f"  expected: {expected!r}\n  actual:   {run.stdout!r}")


def run_enumerate(tool, program, examples):
    """All models, no costs: --optimal then lets every model count, --last
    keeps the last one."""
    runs = [
        ("asp/team.lp", ["team", "team/1,person"],
         [[], ["--project"], ["-t", "2"], ["--stats"], ["--quiet=1"]]),
        ("asp/pairs.lp", ['sel,/2,/1,/0,-2,7,"a b",q,f/2', "/2", ",sel/1", "q/1,f/1,f/2,(1,a)"],
         [[], ["--project"], ["-t", "2"], ["--stats"], ["--quiet=1"]]),
    ]

    def comparable(options, af_options):
        if "-t" not in options:
            return "ordered"
        return "unordered" if not af_options else None

    matrix(tool, program, examples, runs, [[], ["--optimal"], ["--last"]], comparable)


def run_optimise(tool, program, examples):
    """Optimisation, one priority and two: every model found with its
    cost, the least ones, the last one."""
    modes = [["--opt-mode=opt"], ["--opt-mode=optN"]]
    extras = [[], ["-t", "2"], ["--stats"], ["--quiet=1"]]
    option_sets = [m + e for m in modes for e in extras]
    runs = [
        ("asp/knapsack.lp", ["take", "take/1,Optimization"], option_sets),
        ("asp/sessions.lp", ["pick", "pick/0,session"], option_sets),
    ]

    def comparable(options, af_options):
        if "-t" not in options:
            return "ordered"
        # all least-cost models, whichever thread found them
        if "--opt-mode=optN" in options and af_options == ["--optimal"]:
            return "unordered"
        return None

    matrix(tool, program, examples, runs,
           [[], ["--optimal"], ["--last"], ["--costs"], ["--optimal", "--costs"]], comparable)


def run_reason(tool, program, examples):
    """Brave and cautious consequences: one answer set per step, the final
    consequences the last."""
    modes = [["--enum-mode=brave"], ["--enum-mode=cautious"]]
    extras = [[], ["--project"], ["-t", "2"], ["--stats"], ["--quiet=1"]]
    option_sets = [m + e for m in modes for e in extras]
    # with optimisation the solver prints its consequences between a model
    # and its cost
    optimising = [m + o + e for m in modes for o in (["--opt-mode=opt"], ["--opt-mode=optN"])
                  for e in ([], ["--stats"])]
    runs = [
        ("asp/team.lp", ["team"], option_sets),
        ("asp/pairs.lp", ['sel,/2,/1,/0,-2,7,"a b",q,f/2'], option_sets),
        ("asp/sessions.lp", ["pick"], optimising),
    ]

    def comparable(options, af_options):
        if "-t" not in options:
            return "ordered"
        return "ordered" if af_options == ["--last"] else None

    matrix(tool, program, examples, runs,
           [[], ["--last"], ["--optimal"], ["--optimal", "--costs"], ["--last", "--costs"]], comparable)


def main():
    if (len(sys.argv) != 5 or f"run_{sys.argv[1]}" not in globals()
            or sys.argv[2] not in ("clingo", "clasp")):
        sys.stderr.write("usage: solver_modes.py enumerate|optimise|reason clingo|clasp "
                         "ANSWERFILTER EXAMPLES\n")
        return 2
    globals()[f"run_{sys.argv[1]}"](sys.argv[2], sys.argv[3], sys.argv[4])
    for failure in failures[:SHOWN_FAILURES]:
        print(f"FAIL: {failure}", file=sys.stderr)
    for failure in failures[SHOWN_FAILURES:]:
        print(f"FAIL: {failure.splitlines()[0]}", file=sys.stderr)
    if failures:
        print(f"{len(failures)} checks failed", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
