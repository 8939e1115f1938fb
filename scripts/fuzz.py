#!/usr/bin/env python3
"""Runs the programs on mutated copies of their example control files.

    python3 scripts/fuzz.py BIN_DIR [--runs N] [--timeout S] [--seed K] [--keep DIR]

Each run happens in a scratch copy of the program's example folder, where the
example's output files (and a few decoys: a directory, a read-only file, a
link to the control file) are filled beforehand, as an unprivileged user
(nobody) when started as root. A run fails the check when it
  - crashes (a signal, or an exit status other than 0 and 1),
  - hangs (still running after the timeout),
  - prints a sanitizer report,
  - ends with status 1 without the run-time error report (or plimvet's
    "Return code 1" stop), or with status 0 without the stop message,
  - changes the control file, or
  - is rejected (an OPEN or READ report, before any output is written) and
    still changes a file that was there before it started, or
  - given a series too large for its statistics, ends with the overflow
    report and still changes a file that was there before it started, or
  - ends with an arithmetic report (M61xx, M62xx) that does not name the
    computation in progress.
Besides the mutants, a share of the runs checks the run's file set:
  - a blank name record answered (as the command-line argument or on the
    console, or not at all) with the control file's name, an input's or an
    output's must be refused with every file as it was, older outputs
    included;
  - the example (wimbel also with MCIT = 0) run over an earlier run's
    outputs must leave none of their records.
Besides the mutations of the control file, some runs get integers and
repeat counts of 20 digits in it, some extreme but well-formed values (about
1e300 in size, 20-digit integers, the coefficients of explosive models), and
some a constant series or one with a huge value in place of the example's
series file.
Mutations are drawn from a seeded generator: the same seed gives the same
mutants. Failing mutants are kept (in --keep, default a temporary folder)
to be run again by hand. Exit status 0 when every run passes.
"""
import argparse
import os
import random
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXAMPLES = os.path.join(ROOT, "examples")

# Programs and the line numbers (1-based) of their file-name and format
# records in the example control file.
PROGRAMS = {
    "brevolin": [11, 12, 13, 14, 15],
    "yonbrik": [5],
    "ondrafel": [15, 16, 17],
    "gavrel": [9, 10],
    "rastem": [2, 3, 4],
    "cordavex": [8],
    "duvelint": [7, 8],
    "pelunora": [11, 12, 13, 14, 15],
    "fenmoro": [12],
    "marquent": [12],
    "wimbel": [9],
    "tuskel": [4, 5],
    "lorvanth": [8, 9, 10],
    "kestovar": [8, 9, 10],
    "plimvet": [11],
}
# Outputs with fixed names (not in the control file), pre-filled too.
FIXED_OUTPUTS = {"wimbel": ["variance.txt", "boxplot.txt", "trimmed.txt", "trimme2.txt"]}
# Share of the runs per program (the genetic-algorithm studies take longest).
WEIGHT = {"brevolin": 1, "yonbrik": 3, "ondrafel": 3, "gavrel": 3, "rastem": 3, "cordavex": 1, "duvelint": 2,
          "pelunora": 1, "fenmoro": 2, "marquent": 2, "wimbel": 2, "tuskel": 2, "lorvanth": 2, "kestovar": 2,
          "plimvet": 1}

VALUES = ["0", "-1", "1", "2", "3", "7", "36", "99", "5000", "2147483647", "2147483648", "-2147483649",
          "1e-320", "1e308", "1e999", "-1e999", "-0.5", "0.5", "1.5", "abc", "1.5x", "2*3", "3*", "1,2", ",",
          "/", "*****", "NaN", "inf", "-0", "00000000001", "1D5", "+", ".", "e5", "1e", "0x10"]
NAMES = ["", "   ", "adir", "nofolder/x.txt", "a\0b", "/dev/null", "/dev/full", "ro.txt", "link.txt",
         "x" * 300, "./{control}", "{control}", "{other}", "./{other}", "sub/../{other}"]
FORMATS = ["(F16.99)", "(I5)", "(F10.4", "('x')", "(A5)", "(E8.4)", "(2F10.4)", "(1X,F12.6)", "(F0.0)",
           "(99999F1.0)", "(/,F10.4)", "(Q7)", "()", "(F10.4))", "(E25.16)"]
CONTROL_BYTES = ["\0", "\r", "\x1b", "\x01", "\x7f", "\t", "\xff"]


# The studies run long when a mutation makes them larger (more replications,
# generations, members, grid candidates or iterations): their records are not moved around and
# the values of these records are left alone.
FIXED = {"brevolin": {6, 9}, "cordavex": {4, 7}, "duvelint": {4}, "pelunora": {6, 9}, "fenmoro": {2, 3},
         "marquent": {3}, "wimbel": {2, 5}, "tuskel": {2}, "lorvanth": {5}, "kestovar": {5}, "plimvet": {1, 5, 10}}
# Each study's replications cut down to keep a run short: (line, value
# position, value).
SHRINK = {"brevolin": (9, 0, "1"), "cordavex": (7, 0, "2"), "pelunora": (9, 0, "1"), "fenmoro": (3, 0, "3"),
          "marquent": (3, 0, "3"), "wimbel": (5, 0, "3"), "lorvanth": (5, 0, "3"), "kestovar": (5, 0, "3"),
          "plimvet": (10, 0, "2")}


def mutate(rng, lines, name_lines, control, fixed):
    """Applies one to three random mutations to the lines of a control file."""
    names = [lines[i - 1].strip() for i in name_lines if i - 1 < len(lines)]
    for _ in range(rng.randint(1, 3)):
        if not lines:
            lines = [""]
        k = rng.randrange(3, 12) if fixed else rng.randrange(12)
        i = rng.randrange(len(lines))
        if (i + 1) in fixed and k in (3, 4, 5, 10):
            continue
        if k == 0:
            del lines[i]
        elif k == 1:
            lines.insert(i, lines[i])
        elif k == 2:
            j = rng.randrange(len(lines))
            lines[i], lines[j] = lines[j], lines[i]
        elif k in (3, 4, 5):  # a value replaced
            toks = lines[i].split()
            if toks and (i + 1) not in name_lines:
                toks[rng.randrange(len(toks))] = rng.choice(VALUES)
                lines[i] = " ".join(toks)
        elif k == 6 and name_lines:  # a name or a format replaced
            n = rng.choice(name_lines)
            if n - 1 < len(lines):
                if lines[n - 1].lstrip().startswith("("):
                    lines[n - 1] = rng.choice(FORMATS)
                else:
                    other = rng.choice(names) if names else "x"
                    lines[n - 1] = rng.choice(NAMES).format(control=control, other=other)
        elif k == 7:  # a control character inserted
            p = rng.randrange(len(lines[i]) + 1)
            lines[i] = lines[i][:p] + rng.choice(CONTROL_BYTES) + lines[i][p:]
        elif k == 8:  # a line cut short
            lines[i] = lines[i][: rng.randrange(len(lines[i]) + 1)]
        elif k == 9:  # the file cut short
            lines = lines[: rng.randrange(len(lines) + 1)]
        elif k == 10:  # a very long line
            lines[i] = lines[i] + " " + "9" * rng.choice([1000, 70000])
        else:  # an empty line inserted
            lines.insert(i, "")
    return lines


# Integers and repeat counts of 20 digits (beyond any integer type), and
# repeat counts at the edge of the int range.
DIGITS = ["11111111111111111111*3", "99999999999999999999", "-99999999999999999999", "00000000000000000001",
          "11111111111111111111", "2147483647*1", "2147483648*2", "18446744073709551617*", "3*11111111111111111111"]


def value_mutation(rng, lines, name_lines, fixed, values):
    """Replaces one value of a record (not a name, not a fixed one) by one
    of `values`."""
    candidates = [i for i, l in enumerate(lines) if l.split() and (i + 1) not in name_lines and (i + 1) not in fixed]
    if candidates:
        i = rng.choice(candidates)
        toks = lines[i].split()
        toks[rng.randrange(len(toks))] = rng.choice(values)
        lines[i] = " ".join(toks)
    return lines


def digits_mutation(rng, lines, name_lines, fixed):
    """Replaces one value of a record by a 20-digit integer or repeat count."""
    return value_mutation(rng, lines, name_lines, fixed, DIGITS)


# Extreme but well-formed values: any record but a name or a fixed one may
# get one of these.
EXTREME = ["1e300", "-1e300", "1e308", "-1e308", "1e154", "-1e154", "1e20", "-1e20", "12345678901234567890",
           "-12345678901234567890", "1.7976931348623157e308", "4.9e-324"]
# The records of model coefficients (true models, given models) in each
# example, and coefficients that make a model explosive.
COEF_LINES = {"brevolin": [18, 19, 20, 21], "pelunora": [18, 19, 20, 21], "yonbrik": [2, 3],
              "ondrafel": [3, 5, 7, 8, 10, 12], "gavrel": [3, 4, 6, 7], "fenmoro": [5], "marquent": [5],
              "wimbel": [7], "lorvanth": [15, 18], "kestovar": [15, 18], "plimvet": [2, 3]}
EXPLOSIVE = ["1.5", "-2.0", "3.0", "10", "-50", "1e6", "1e20", "1e100"]
# Share of the mutant runs that are the example with one extreme value.
EXTREME_SHARE = 0.25


def extreme_mutation(rng, program, lines, name_lines, fixed):
    """Puts an extreme value in one record (not a name, not a fixed one), or
    explosive coefficients (one or all of a record) in one of the program's
    coefficient records."""
    coef = [n for n in COEF_LINES.get(program, []) if n - 1 < len(lines) and lines[n - 1].split()]
    if not coef or rng.random() < 0.5:
        return value_mutation(rng, lines, name_lines, fixed, EXTREME)
    i = rng.choice(coef) - 1
    toks = lines[i].split()
    if rng.random() < 0.5:
        toks[rng.randrange(len(toks))] = rng.choice(EXPLOSIVE)
    else:
        toks = [rng.choice(EXPLOSIVE)] * len(toks)
    lines[i] = " ".join(toks)
    return lines


# An arithmetic report: its message names the computation in progress
# ("... overflow in the simulation of the series, time step 672: ...").
MATH_REPORT = re.compile(r"run-time error (M6[12]\d\d): MATH\n- ([^\n]*)")
NAMED = re.compile(r"^(floating-point error: [a-z ]+|\w+: [A-Z]+ error) in \S")


def math_check(err):
    """The reason an arithmetic report fails the check, or None."""
    m = MATH_REPORT.search(err)
    if m and not NAMED.match(m.group(2)):
        return "%s report names no computation: %s" % (m.group(1), m.group(2))
    return None


# Programs that read an observed series, and its file in their example.
SERIES = {"gavrel": "series.txt", "duvelint": "series.txt", "tuskel": "series.txt"}
HUGE_VALUES = ["1e308", "-1e308", "1.7976931348623157e308", "1e200", "2e154", "-1.5e154"]
# The report of a series refused before the first write.
SERIES_OVERFLOW = "overflow in the statistics of the series"


def series_mutation(rng, program, folder):
    """Writes a constant series, or the example's series with huge values,
    as the program's series file; True when it did."""
    name = SERIES.get(program)
    if name is None or not os.path.exists(os.path.join(folder, name)):
        return False
    with open(os.path.join(folder, name), encoding="latin-1") as f:
        values = f.read().splitlines()
    kind = rng.randrange(3)
    if kind == 0:  # constant
        values = [rng.choice(["1.0", "0.0", "-2.5", "1e300"])] * len(values)
    elif kind == 1:  # one or a few huge values
        for _ in range(rng.randint(1, 3)):
            values[rng.randrange(len(values))] = rng.choice(HUGE_VALUES)
    else:  # every value huge
        scale = rng.choice(["e150", "e160", "e300"])
        values = [v.strip() + scale if v.strip() and "e" not in v.lower() else v for v in values]
    with open(os.path.join(folder, name), "w", encoding="latin-1") as f:
        f.write("\n".join(values) + "\n")
    return True


def series_check(status, err, before, after, control):
    """The reasons a run on a mutated series fails the check."""
    if status == 1 and SERIES_OVERFLOW in err:
        changed = [n for n in before if n != control and after.get(n) != before[n]]
        if changed:
            return ["series refused on its statistics changed " + ", ".join(changed)]
    return []


def snapshot(folder):
    files = {}
    for base, dirs, names in os.walk(folder):
        for n in names:
            p = os.path.join(base, n)
            rel = os.path.relpath(p, folder)
            if rel.startswith(".") or os.path.islink(p):
                continue
            with open(p, "rb") as f:
                files[rel] = f.read()
    return files


def prepare(program, folder, control_text):
    src = os.path.join(EXAMPLES, program)
    for n in os.listdir(src):
        if n != "README.md":
            shutil.copy(os.path.join(src, n), folder)
    # the example's outputs, pre-filled
    example = open(os.path.join(src, program + ".txt"), encoding="latin-1").read().splitlines()
    for n in PROGRAMS[program]:
        name = example[n - 1].strip()
        if name and not name.startswith("(") and not os.path.exists(os.path.join(folder, name)):
            with open(os.path.join(folder, name), "wb") as f:
                f.write(b"sentinel\r\n")
    for name in FIXED_OUTPUTS.get(program, []):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(b"sentinel\r\n")
    os.mkdir(os.path.join(folder, "adir"))
    os.mkdir(os.path.join(folder, "sub"))
    with open(os.path.join(folder, "ro.txt"), "wb") as f:
        f.write(b"read-only\r\n")
    os.symlink(program + ".txt", os.path.join(folder, "link.txt"))
    with open(os.path.join(folder, program + ".txt"), "wb") as f:
        f.write(control_text.encode("latin-1"))
    # as nobody: the folder and its files writable, ro.txt not
    os.chmod(folder, 0o777)
    for base, dirs, names in os.walk(folder):
        for d in dirs:
            os.chmod(os.path.join(base, d), 0o777)
        for n in names:
            p = os.path.join(base, n)
            if not os.path.islink(p):
                os.chmod(p, 0o666)
    os.chmod(os.path.join(folder, "ro.txt"), 0o444)


def run_one(binary, folder, timeout, args=(), stdin=b"\n\n"):
    cmd = [binary] + list(args)
    if os.geteuid() == 0 and shutil.which("setpriv"):
        cmd = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] + cmd
    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1")
    try:
        p = subprocess.run(cmd, cwd=folder, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           timeout=timeout, env=env)
        return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")
    except subprocess.TimeoutExpired:
        return None, "", ""


# A rejected run: its input refused before any output is written (a blank
# name without an answer, F6402, included: every name is settled before the
# first output is opened).
REJECTED = re.compile(r"run-time error F6(40[1-4]|5\d\d|603): (READ|OPEN)\(")
# plimvet refuses a true model that is not stationary or not invertible with
# a message on the console and STOP 1, before any output is opened.
STOPPED = "Return code 1\n"


def rejected(status, out, err):
    return status == 1 and (REJECTED.search(err) is not None or (err == "" and out.endswith(STOPPED)))


def check(program, status, out, err, before, after):
    """The reasons a run fails the check ([] when it passes)."""
    if status is None:
        return ["hang: still running at the timeout"]
    if status < 0 or status not in (0, 1):
        return ["crash: status %d" % status]
    why = []
    if re.search(r"Sanitizer|runtime error:", err):
        why.append("sanitizer report")
    if status == 1 and "run-time error " not in err and not out.endswith(STOPPED):
        why.append("status 1 without a report")
    if status == 0 and not out.endswith("Stop - Program terminated.\n"):
        why.append("status 0 without the stop message")
    control = program + ".txt"
    if after.get(control) != before.get(control):
        why.append("the control file changed")
    if rejected(status, out, err):
        changed = [n for n in before if n != control and after.get(n) != before[n]]
        if changed:
            why.append("rejected run changed " + ", ".join(changed))
    bare = math_check(err)
    if bare:
        why.append(bare)
    return why


# The run's file set. Name records that are inputs, and those holding a
# format (the others name outputs).
INPUT_LINES = {"gavrel": [10], "rastem": [2], "duvelint": [7], "tuskel": [4]}
FORMAT_LINES = {"ondrafel": [16], "rastem": [3]}
# Share of the runs given to the file-set cases.
FILESET_SHARE = 0.25


def fileset_case(rng, program, lines):
    """A file-set case for `program` (lines: its shortened example), or None.

    Returns (lines, args, stdin, kind): kind "blank" (a blank name answered
    with another file of the run, or not answered: must be refused, nothing
    touched) or "older" (over an earlier run's outputs: must end normally
    and leave none of their records)."""
    if rng.random() >= FILESET_SHARE:
        return None
    control = program + ".txt"
    inputs = INPUT_LINES.get(program, [])
    names = [n for n in PROGRAMS[program] if n not in FORMAT_LINES.get(program, [])]
    if rng.random() < 0.3:
        lines = list(lines)
        if program == "wimbel" and rng.random() < 0.5:  # no replication: no variance record at all
            toks = lines[4].split()
            toks[0] = "0"
            lines[4] = " ".join(toks)
        return lines, [], b"\n\n", "older"
    n = rng.choice(names)
    if n in inputs:  # an input named as an output of the run
        answers = [lines[i - 1].strip() for i in names if i not in inputs]
    else:  # an output named as the control file or an input
        answers = [control, "./" + control] + [lines[i - 1].strip() for i in inputs]
    answer = rng.choice(answers)
    lines = list(lines)
    lines[n - 1] = rng.choice(["", "   "])
    way = rng.choice(["argument", "console", "none"])
    if way == "argument":
        return lines, [answer], b"\n\n", "blank"
    if way == "console":
        return lines, [], rng.choice(["", "\n"]).encode() + answer.encode("latin-1") + b"\n\n\n", "blank"
    return lines, [], b"", "blank"


def fileset_outputs(program, lines):
    """The outputs of `program`'s example (lines: its control file)."""
    names = [lines[i - 1].strip() for i in PROGRAMS[program]
             if i not in INPUT_LINES.get(program, []) + FORMAT_LINES.get(program, [])]
    return names + FIXED_OUTPUTS.get(program, [])


def check_fileset(program, kind, lines, status, out, err, before, after):
    """The reasons a file-set run fails its check ([] when it passes)."""
    if status is None or status not in (0, 1):
        return []  # reported by check()
    if kind == "blank":
        why = []
        if status != 1 or not re.search(r"run-time error F640[24]: OPEN\(", err):
            why.append("a blank name answered with another file of the run was not refused")
        changed = [n for n in before if after.get(n) != before[n]]
        if changed:
            why.append("refused on a blank name, it changed " + ", ".join(changed))
        return why
    if status != 0:
        return ["the example over an earlier run's outputs did not end normally"]
    kept = [o for o in fileset_outputs(program, lines)
            if program != "plimvet" and b"sentinel" in after.get(o, b"")]  # plimvet appends
    if kept:
        return ["outputs still hold an earlier run's records: " + ", ".join(kept)]
    return []


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("bin")
    ap.add_argument("--runs", type=int, default=200, help="number of runs over all programs")
    ap.add_argument("--timeout", type=float, default=20.0, help="seconds per run")
    ap.add_argument("--seed", type=int, default=18)
    ap.add_argument("--keep", default="", help="folder for the failing mutants")
    a = ap.parse_args()
    rng = random.Random(a.seed)
    a.bin = os.path.abspath(a.bin)
    programs = [p for p in PROGRAMS if os.access(os.path.join(a.bin, p), os.X_OK)]
    if not programs:
        print("fuzz: no program found in " + a.bin)
        return 1
    plan = []
    total = sum(WEIGHT[p] for p in programs)
    for p in programs:
        plan += [p] * max(1, a.runs * WEIGHT[p] // total)
    keep = a.keep or tempfile.mkdtemp(prefix="fuzz-failures.")
    os.makedirs(keep, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="fuzz.")
    os.chmod(scratch, 0o755)
    counts = {"accepted": 0, "rejected": 0, "other error": 0}
    failures = []
    start = time.time()
    try:
        for n, program in enumerate(plan, 1):
            lines = open(os.path.join(EXAMPLES, program, program + ".txt"), encoding="latin-1").read().splitlines()
            if program in SHRINK:
                line, pos, value = SHRINK[program]
                toks = lines[line - 1].split()
                toks[pos] = value
                lines[line - 1] = " ".join(toks)
            special = fileset_case(rng, program, lines)
            args, stdin, kind = [], b"\n\n", None
            if special:
                mutated, args, stdin, kind = special
            else:
                if rng.random() < EXTREME_SHARE:  # the example with one extreme value
                    mutated = extreme_mutation(rng, program, list(lines), PROGRAMS[program], FIXED.get(program, set()))
                else:
                    mutated = mutate(rng, list(lines), PROGRAMS[program], program + ".txt", FIXED.get(program, set()))
                    if rng.random() < 0.15:
                        mutated = digits_mutation(rng, mutated, PROGRAMS[program], FIXED.get(program, set()))
            text = "\n".join(mutated) + rng.choice(["\n", "\r\n", ""])
            if rng.random() < 0.2:
                text = text.replace("\n", "\r\n")
            if kind:  # a file-set case keeps its records as they are
                text = "\n".join(mutated) + "\n"
            folder = os.path.join(scratch, "%s-%04d" % (program, n))
            os.mkdir(folder)
            prepare(program, folder, text)
            new_series = not kind and rng.random() < 0.3 and series_mutation(rng, program, folder)
            before = snapshot(folder)
            status, out, err = run_one(os.path.join(a.bin, program), folder, a.timeout, args, stdin)
            after = snapshot(folder)
            why = check(program, status, out, err, before, after)
            if kind:
                why += check_fileset(program, kind, mutated, status, out, err, before, after)
            if new_series:
                why += series_check(status, err, before, after, program + ".txt")
            if status == 0:
                counts["accepted"] += 1
            elif rejected(status, out, err):
                counts["rejected"] += 1
            else:
                counts["other error"] += 1
            if why:
                dest = os.path.join(keep, os.path.basename(folder))
                shutil.rmtree(dest, ignore_errors=True)
                shutil.copytree(folder, dest, symlinks=True)
                with open(os.path.join(dest, ".stderr"), "w", encoding="latin-1") as f:
                    f.write(err)
                failures.append("%s: %s (kept in %s)" % (program, "; ".join(why), dest))
            shutil.rmtree(folder, ignore_errors=True)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for f in failures:
        print("fuzz FAIL " + f)
    print("fuzz: %d runs of %s in %.0f s: %d accepted, %d rejected, %d other run-time errors; %s" %
          (len(plan), ", ".join(programs), time.time() - start, counts["accepted"], counts["rejected"],
           counts["other error"],
           "%d failed" % len(failures) if failures else
           "no crash, no hang, no sanitizer report, no pre-existing file changed by a rejected run"))
    if not failures and not a.keep:
        shutil.rmtree(keep, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
