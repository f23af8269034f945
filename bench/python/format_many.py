"""Format("#,##0.00").format_many on a million floats against Python's own
[format(x, ",.2f") for x in values] and against `qtxfmt number '#,##0.00'`
reading the same values (one per line), each the best of several runs.

    python3 bench/python/format_many.py QTXFMT_COMMAND [COUNT]

Prints a Markdown table. Run it pinned to one core (bench/python/run.sh
does) for the one-thread figures; the threads=None line then has one core
too, so run.sh runs that line again unpinned.
"""

import os
import subprocess
import sys
import tempfile
import time

import numpy as np

import qtxfmt

ROUNDS = 5


def best(run, rounds=ROUNDS):
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return min(times)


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
    rows = []
    if not threads_only:
        rows.append(("format_many, threads=1", best(lambda: f.format_many(array, threads=1))))
    rows.append((f"format_many, threads=None ({os.cpu_count()} cores seen, "
                 f"{len(os.sched_getaffinity(0))} usable)", best(lambda: f.format_many(array))))
    if threads_only:
        for name, seconds in rows:
            print(f"| {name} | {seconds * 1e9 / count:,.0f} |")
        return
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
    mine = rows[0][1]
    print(f"| case ({count:,} values) | ns per value | against format_many, threads=1 |")
    print("|---|---:|---:|")
    for name, seconds in rows:
        print(f"| {name} | {seconds * 1e9 / count:,.0f} | {seconds / mine:.2f} |")


if __name__ == "__main__":
    main()
