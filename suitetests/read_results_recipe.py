#!/usr/bin/env python3
"""The Python recipes of docs/files.md ("Reading result files elsewhere"),
taken from the page itself so that page and test cannot drift, read the Q
values of a brevolin study with NHHQ = 8 (two lines a record, 6 values and
2) and 5 replications as 5 records of 8 values; the reference is the file
parsed here by its format (6F12.6): 12 columns a value, 6 values a line.

    python3 read_results_recipe.py BIN_DIR SOURCE_DIR
"""
import os
import re
import subprocess
import sys
import tempfile

NHHQ, NREPL, WIDTH, PER_LINE = 8, 5, 12, 6


def fail(message):
    print("read results recipe: " + message)
    sys.exit(1)


def recipes(page):
    """The ```python blocks of the page's section on reading result files."""
    with open(page, encoding="utf-8") as f:
        text = f.read()
    start = text.find("## Reading result files elsewhere")
    end = text.find("\n## ", start + 1)
    if start < 0:
        fail(page + " has no section 'Reading result files elsewhere'")
    return re.findall(r"```python\n(.*?)```", text[start:end if end > 0 else len(text)], re.S)


def control(example):
    """The example control file with NHHQ = 8, LAGQ = 1..8 and NREPL = 5."""
    with open(example, encoding="ascii") as f:
        lines = f.read().split("\n")
    lines[1] = "%d    NHHQ" % NHHQ
    lines[2] = " ".join(str(k) for k in range(1, NHHQ + 1)) + "    LAGQ(1..NHHQ)"
    at = [i for i, l in enumerate(lines) if l.split()[1:] == ["NREPL"]]
    if len(at) != 1:
        fail("no NREPL record in " + example)
    lines[at[0]] = "%d    NREPL" % NREPL
    return "\n".join(lines)


def by_format(path):
    """The records of a (6F12.6) file of NHHQ = 8: line pairs of 6 and 2 fields."""
    with open(path, "rb") as f:
        data = f.read().decode("ascii")
    if not data.endswith("\r\n"):
        fail(path + " does not end with CR LF")
    lines = data[:-2].split("\r\n")
    records = []
    for n, line in enumerate(lines):
        fields = NHHQ - PER_LINE if n % 2 else PER_LINE
        if len(line) != fields * WIDTH:
            fail("line %d of %s: %d columns, expected %d" % (n + 1, path, len(line), fields * WIDTH))
        values = [float(line[i:i + WIDTH]) for i in range(0, len(line), WIDTH)]
        if n % 2:
            records[-1] += values
        else:
            records.append(values)
    return records


def run(block, folder):
    """The block's names after running it in `folder`."""
    names = {}
    here = os.getcwd()
    os.chdir(folder)
    try:
        exec(block, names)
    finally:
        os.chdir(here)
    return names


def main():
    bin_dir, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    blocks = recipes(os.path.join(source, "docs", "files.md"))
    if len(blocks) != 2:
        fail("expected 2 Python recipes (by tokens, by columns), found %d" % len(blocks))
    by_tokens, by_columns = blocks
    with tempfile.TemporaryDirectory(prefix="suite-read-results-") as d:
        with open(os.path.join(d, "brevolin.txt"), "w", encoding="ascii") as f:
            f.write(control(os.path.join(source, "examples", "brevolin", "brevolin.txt")))
        r = subprocess.run([os.path.join(bin_dir, "brevolin")], cwd=d, stdin=subprocess.DEVNULL,
                           capture_output=True, text=True, timeout=600)
        if r.returncode != 0 or r.stdout != "Stop - Program terminated.\n":
            fail("brevolin: status %d, %s%s" % (r.returncode, r.stdout, r.stderr))
        expected = by_format(os.path.join(d, "qvalues.txt"))
        # Every replication of the example selects the true cell: one record each.
        if len(expected) != NREPL:
            fail("qvalues.txt holds %d records, expected %d" % (len(expected), NREPL))

        q = run(by_tokens, d).get("q")
        if q != expected:
            fail("the recipe by tokens gives %r, expected %r" % (q, expected))
        v = run(by_columns, d).get("v")
        if v != [x for rec in expected for x in rec]:
            fail("the recipe by columns gives %r" % (v,))

        # A value that fills its field touches the one before it: the recipe
        # by tokens stops, the one by columns reads it.
        glued = os.path.join(d, "glued")
        os.mkdir(glued)
        with open(os.path.join(glued, "qvalues.txt"), "wb") as f:
            f.write(b"    3.86741010523.118734    1.000000\r\n")
        try:
            run(by_tokens, glued)
            fail("the recipe by tokens read a value that fills its field")
        except ValueError:
            pass
        v = run(by_columns, glued).get("v")
        if v != [3.86741, 10523.118734, 1.0]:
            fail("the recipe by columns gives %r for a value that fills its field" % (v,))
    print("read results recipe: %d records of %d Q values, by tokens and by columns" % (NREPL, NHHQ))


if __name__ == "__main__":
    main()
