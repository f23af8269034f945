"""qtxfmt.distributed.convert_folder over generated workbooks: in one
process (client=None) and on a LocalCluster of 1, 2 and 4 worker
processes (one thread each), best of a few runs after a warm-up; the
cluster's start is not counted.

    python3 bench/python/dask_convert.py FOLDER [COUNT]

Generates COUNT workbooks (default 200) of ROWS rows into FOLDER once
(openpyxl; kept for the next run) and prints a Markdown table, with the
time the same clusters take for as many empty tasks (Dask's own cost).
"""

import datetime as dt
import os
import pathlib
import sys
import tempfile
import time

import distributed
import openpyxl

from qtxfmt import distributed as qd

ROUNDS = 3
ROWS = 2000
CODES = ["#,##0.00;[Red](#,##0.00)", "0.0%", "d mmm yyyy", "h:mm AM/PM", "# ?/?", "General"]


def make_workbooks(folder, count):
    folder.mkdir(parents=True, exist_ok=True)
    for k in range(count):
        path = folder / f"book{k:04d}.xlsx"
        if path.exists():
            continue
        book = openpyxl.Workbook()
        sheet = book.active
        sheet.append(["amount", "share", "date", "time", "fraction", "plain", "text"])
        for r in range(ROWS):
            sheet.append([(k - 100) * 12.345 + r, r / ROWS, dt.date(2024, 1, 1) + dt.timedelta(days=r),
                          dt.time(r % 24, r % 60), r / 7, r * 1.5, f"item {r}"])
        for r in range(2, ROWS + 2):
            for c, code in enumerate(CODES, start=1):
                sheet.cell(r, c).number_format = code
        book.save(path)


def nothing(k):
    return k


def timed_empty(client, count):
    """Seconds for as many empty tasks: what Dask itself costs."""
    times = []
    for _ in range(ROUNDS):
        start = time.perf_counter()
        client.gather(client.map(nothing, range(count), pure=False))
        times.append(time.perf_counter() - start)
    return min(times)


def timed(folder, client):
    times = []
    for _ in range(ROUNDS):
        with tempfile.TemporaryDirectory() as out:
            start = time.perf_counter()
            summary = qd.convert_folder(folder, out, client, progress=False)
            times.append(time.perf_counter() - start)
            assert not summary.failed, summary
    return min(times), summary


def main():
    folder = pathlib.Path(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    make_workbooks(folder, count)
    rows = []
    timed(folder, None)  # warm-up: the files in the page cache
    seconds, summary = timed(folder, None)
    rows.append(("one process (client=None)", seconds, None))
    for workers in (1, 2, 4):
        with distributed.LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                      host="127.0.0.1", dashboard_address=None) as cluster, \
                distributed.Client(cluster) as client:
            client.run(lambda: __import__("qtxfmt.distributed"))
            seconds, _ = timed(folder, client)
            empty = timed_empty(client, count)
        rows.append((f"LocalCluster, {workers} worker process{'es' if workers > 1 else ''}", seconds,
                     empty))
    one = rows[1][1]
    print(f"{count} workbooks of {ROWS + 1} rows x 7 columns ({summary.cells:,} cells), "
          f"{os.cpu_count()} cores, load average {os.getloadavg()[0]:.1f} before the runs ended.")
    print()
    print(f"| run | seconds | workbooks per second | throughput against 1 worker "
          f"| {count} empty tasks, seconds |")
    print("|---|---:|---:|---:|---:|")
    for name, seconds, empty in rows:
        print(f"| {name} | {seconds:.2f} | {count / seconds:,.0f} | {one / seconds:.2f} "
              f"| {'' if empty is None else f'{empty:.2f}'} |")


if __name__ == "__main__":
    main()
