#!/usr/bin/env python3
"""Runs the readers of the sheet benchmark and writes the tables.

    python3 bench/sheet/measure.py WORKDIR QTXFMT ROWS[,ROWS...]

Each run is one process: its wall time, and its peak resident memory from
wait4 (the largest of the process and its waited-for children, so
LibreOffice's soffice.bin counts). Ours runs three times (the median is
kept), the peers once each (they take far longer). Prints the Markdown
section of bench/RESULTS.md.
"""

import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CSV_FILTER = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1"
COLUMNS = 10


PEER_TIMEOUT = 600


def run(command, out_path, env=None, timeout=PEER_TIMEOUT):
    """Wall seconds and peak RSS in MiB of one command; None when it failed,
    (None, peak RSS) when it was stopped after `timeout` seconds."""
    with open(out_path, "wb") as out:
        start = time.monotonic()
        process = subprocess.Popen(command, stdout=out, stderr=subprocess.DEVNULL, env=env)
        deadline = start + timeout
        while True:
            pid, status, usage = os.wait4(process.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() > deadline:
                process.kill()
                _, _, usage = os.wait4(process.pid, 0)
                return None, usage.ru_maxrss / 1024.0
            time.sleep(0.005)
        seconds = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        return None
    return seconds, usage.ru_maxrss / 1024.0


def lines(path):
    with open(path, "rb") as f:
        return sum(1 for _ in f)


def main():
    work, qtxfmt, counts = sys.argv[1], sys.argv[2], [int(n) for n in sys.argv[3].split(",")]
    office_env = dict(os.environ, LANG="en_US.UTF-8", LC_ALL="en_US.UTF-8")
    profile = "file://" + os.path.join(work, "soffice-profile")
    rows_out = []
    for count in counts:
        book = os.path.join(work, "book-%d.xlsx" % count)
        figures = {}
        ours = [run([qtxfmt, "sheet", book], os.path.join(work, "ours.csv")) for _ in range(3)]
        ours = sorted(r for r in ours if r)
        figures["qtxfmt sheet"] = ours[len(ours) // 2] if ours else None
        ours_lines = lines(os.path.join(work, "ours.csv"))
        figures["qtxfmt sheet, one thread"] = run(
            [qtxfmt, "sheet", "--threads", "1", book],
            os.path.join(work, "ours-1.csv"))
        office_dir = os.path.join(work, "office")
        os.makedirs(office_dir, exist_ok=True)
        figures["LibreOffice (soffice --convert-to csv)"] = run(
            ["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to",
             CSV_FILTER, "--outdir", office_dir, book], os.path.join(work, "office.log"),
            env=office_env)
        figures["SheetJS 0.18.5 (readFile + sheet_to_csv)"] = run(
            ["node", "--max-old-space-size=8192", os.path.join(HERE, "sheetjs.js"), book],
            os.path.join(work, "sheetjs.csv"))
        cells = count * COLUMNS
        for name, result in figures.items():
            rows_out.append((count, name, result, cells))
        rows_out.append((count, None, (ours_lines,), cells))
    print("| rows × 10 columns | reader | seconds | cells per second | peak memory (MiB) | "
          "qtxfmt's throughput over it |")
    print("|---:|---|---:|---:|---:|---:|")
    best = {}
    for count, name, result, cells in rows_out:
        if name == "qtxfmt sheet" and result and result[0]:
            best[count] = result[0]
    for count, name, result, cells in rows_out:
        if name is None:
            continue
        if not result:
            print("| %s | %s | failed | | | |" % (format(count, ","), name))
            continue
        if result[0] is None:
            print("| %s | %s | stopped after %d | below %s | over %.0f | over %.0f× |" % (
                format(count, ","), name, PEER_TIMEOUT, format(int(cells / PEER_TIMEOUT), ","),
                result[1], PEER_TIMEOUT / best[count] if count in best else 0))
            continue
        seconds, memory = result
        ratio = "%.1f×" % (seconds / best[count]) if count in best else ""
        print("| %s | %s | %.2f | %s | %.0f | %s |" % (
            format(count, ","), name, seconds, format(int(cells / seconds), ","), memory,
            "" if name == "qtxfmt sheet" else ratio))


if __name__ == "__main__":
    main()
