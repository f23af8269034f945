"""Format("#,##0.00").format_many on a million floats against Python's own
[format(x, ",.2f") for x in values] and against `qtxfmt number '#,##0.00'`
reading the same values (one per line), each the best of several runs.

    python3 bench/python/format_many.py QTXFMT_COMMAND [COUNT] [--threads-only]

Prints a Markdown table: the best time of several runs and, where
valgrind is there, the instructions per value callgrind counts (each case
over INSTRUCTION_VALUES values in a process of its own, less the same
process without the case), which a busy machine does not change. Run it
pinned to one core (bench/python/run.sh does). With --threads-only it
prints format_many on as many threads as there are cores, and on one,
against Python's loop in the same run, for an unpinned run.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import numpy as np

import qtxfmt

ROUNDS = 5
INSTRUCTION_VALUES = 20_000


def best(run, rounds=ROUNDS):
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return min(times)


# Each case as Python code over `array` (NumPy), `floats` (a list) and `f`.
CASES = {
    "format_many, threads=1": "f.format_many(array, threads=1)",
    'Python: [format(x, ",.2f") for x in values]': '[format(x, ",.2f") for x in floats]',
    "[Format.format(x) for x in values]": "[f.format(x) for x in floats]",
}
SETUP = """
import sys
sys.path[:0] = {path!r}
import numpy as np, qtxfmt
rng = np.random.default_rng(2024)
array = 10.0 ** rng.uniform(-6, 12, {count}) * rng.choice([-1.0, 1.0], {count})
floats = array.tolist()
f = qtxfmt.Format("#,##0.00")
"""


def instructions(argv, stdin=None):
    """Instructions a command runs, counted by callgrind; None without valgrind."""
    if not shutil.which("valgrind"):
        return None
    result = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", "--",
                             *argv], stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            text=True)
    for line in result.stderr.splitlines():
        if "Collected :" in line:
            return int(line.split(":")[-1])
    return None


def python_instructions(code, count):
    setup = SETUP.format(path=sys.path, count=count)
    base = instructions([sys.executable, "-c", setup])
    total = instructions([sys.executable, "-c", setup + code])
    return None if base is None or total is None else (total - base) / count


def values(count):
    # The command benchmark's mix: magnitudes 1E-6 to 1E12, both signs.
    rng = np.random.default_rng(2024)
    return 10.0 ** rng.uniform(-6, 12, count) * rng.choice([-1.0, 1.0], count)


def main():
    command = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
    threads_only = "--threads-only" in sys.argv
    array = values(count)
    floats = array.tolist()
    f = qtxfmt.Format("#,##0.00")
    # The same texts but where a spreadsheet differs: 15 significant digits,
    # no sign on a value that rounds to zero.
    same = sum(a == b for a, b in zip(f.format_many(array[:10000]),
                                     (format(x, ",.2f") for x in floats[:10000])))
    assert same > 8500, same
    if threads_only:
        # Unpinned, each against Python's loop measured in the same run.
        cores = len(os.sched_getaffinity(0))
        loop = best(lambda: [format(x, ",.2f") for x in floats])
        unpinned = [
            (f"format_many, threads=None ({cores} cores usable)", best(lambda: f.format_many(array))),
            ("format_many, threads=1", best(lambda: f.format_many(array, threads=1))),
            ('Python: [format(x, ",.2f") for x in values]', loop),
        ]
        print(f"| case ({count:,} values, unpinned) | ns per value | Python's loop / this |")
        print("|---|---:|---:|")
        for name, seconds in unpinned:
            print(f"| {name} | {seconds * 1e9 / count:,.0f} | {loop / seconds:.2f} |")
        return
    rows = [("format_many, threads=1", best(lambda: f.format_many(array, threads=1)))]
    rows.append(('Python: [format(x, ",.2f") for x in values]',
                 best(lambda: [format(x, ",.2f") for x in floats])))
    rows.append(("[Format.format(x) for x in values]", best(lambda: [f.format(x) for x in floats], 2)))
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "values.txt")
        with open(path, "w") as out:
            out.write("\n".join(repr(x) for x in floats) + "\n")

        def run_command():
            with open(path, "rb") as given, open(os.devnull, "wb") as sink:
                subprocess.run([command, "number", "#,##0.00"], stdin=given, stdout=sink, check=True)

        rows.append(("qtxfmt number '#,##0.00' < values (a process reading text)", best(run_command)))
        few = min(count, INSTRUCTION_VALUES)
        counted = {name: python_instructions(code, few) for name, code in CASES.items()}
        with open(path) as given, open(os.path.join(work, "few.txt"), "w") as out:
            out.writelines(line for _, line in zip(range(few), given))
        with open(os.path.join(work, "few.txt"), "rb") as given:
            whole = instructions([command, "number", "#,##0.00"], stdin=given)
        counted[rows[-1][0]] = None if whole is None else whole / few
    mine, mine_counted = rows[0][1], counted.get(rows[0][0])
    print(f"| case ({count:,} values) | ns per value | against format_many, threads=1 "
          f"| instructions per value | against format_many, threads=1 |")
    print("|---|---:|---:|---:|---:|")
    for name, seconds in rows:
        n = counted.get(name)
        ratio = f"{n / mine_counted:.2f}" if n and mine_counted else ""
        print(f"| {name} | {seconds * 1e9 / count:,.0f} | {seconds / mine:.2f} "
              f"| {f'{n:,.0f}' if n else ''} | {ratio} |")


if __name__ == "__main__":
    main()
