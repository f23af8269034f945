#!/usr/bin/env python3
"""The .xls and .ods benchmark: qtxfmt sheet beside LibreOffice's headless
CSV export of the same files, and how qtxfmt's memory goes with the rows.

    python3 bench/sheet/kinds.py QTXFMT [ROWS,ROWS...]   (default 20000,100000)

For each row count, make_workbook.py writes the benchmark workbook (ten
mixed-format columns) and LibreOffice converts it to .ods and to .xls; an
.xls sheet holds at most 65,536 rows, so the .xls workbook has its rows in
two sheets. Each reader turns every sheet into CSV text as shown: qtxfmt
sheet --all, LibreOffice --convert-to csv (all sheets). Wall time and peak
resident memory of each process (measure.py's run); qtxfmt's figure is the
median of three runs. Cells qtxfmt shows as LibreOffice does are counted.
Writes bench/sheet/KINDS.md and prints it. Needs LibreOffice
(libreoffice-calc-nogui).
"""

import csv
import glob
import os
import shutil
import subprocess
import sys
import time

from measure import CSV_FILTER, run

HERE = os.path.dirname(os.path.abspath(__file__))
WORK = os.environ.get("WORK", os.path.join(HERE, "data"))
COLUMNS = 10


def office(args, profile):
    env = dict(os.environ, LANG="en_US.UTF-8", LC_ALL="en_US.UTF-8")
    return ["soffice", "-env:UserInstallation=file://" + profile, "--headless"] + args, env


def same_cells(ours_dir, office_dir, stem):
    """Cells alike and cells in all, over every sheet's CSV (LibreOffice
    names them STEM-SHEET.csv), and the columns where they differ."""
    alike = total = 0
    columns = set()
    for theirs in sorted(glob.glob(os.path.join(office_dir, "*.csv"))):
        sheet = os.path.basename(theirs)[len(stem) + 1:]
        with open(theirs, newline="", encoding="utf-8") as a, \
                open(os.path.join(ours_dir, sheet), newline="", encoding="utf-8") as b:
            for mine, line in zip(csv.reader(b), csv.reader(a)):
                for column, cell in enumerate(line):
                    total += 1
                    same = column < len(mine) and mine[column] == cell
                    alike += same
                    if not same:
                        columns.add(column)
    return alike, total, columns


def measure(qtxfmt, count, kind, profile):
    sheets = 2 if kind == "xls" else 1
    source = os.path.join(WORK, f"kinds-{count}-{sheets}.xlsx")
    if not os.path.exists(source):
        subprocess.run([sys.executable, os.path.join(HERE, "make_workbook.py"), str(count), source,
                        str(sheets)], check=True)
    book = os.path.join(WORK, f"kinds-{count}-{sheets}.{kind}")
    if not os.path.exists(book):
        command, env = office(["--convert-to", kind, "--outdir", WORK, source], profile)
        subprocess.run(command, check=True, env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=1800)
    ours_dir = os.path.join(WORK, f"ours-{kind}")
    shutil.rmtree(ours_dir, ignore_errors=True)
    os.makedirs(ours_dir)
    runs = sorted(r for r in (run([qtxfmt, "sheet", "--all", "--outdir", ours_dir, book],
                                  os.path.join(WORK, "ours.log")) for _ in range(3)) if r)
    ours = runs[len(runs) // 2] if runs else None
    office_dir = os.path.join(WORK, f"office-{kind}")
    shutil.rmtree(office_dir, ignore_errors=True)
    os.makedirs(office_dir)
    command, env = office(["--convert-to", CSV_FILTER, "--outdir", office_dir, book], profile)
    theirs = run(command, os.path.join(WORK, "office.log"), env=env, timeout=1800)
    stem = f"kinds-{count}-{sheets}"
    alike = same_cells(ours_dir, office_dir, stem) if ours and theirs else (0, 0, set())
    return ours, theirs, alike, os.path.getsize(book)


def main():
    qtxfmt = os.path.abspath(sys.argv[1])
    counts = [int(n) for n in (sys.argv[2] if len(sys.argv) > 2 else "20000,100000").split(",")]
    os.makedirs(WORK, exist_ok=True)
    profile = os.path.join(WORK, "soffice-profile")
    table = ["| rows × 10 columns | file | qtxfmt s | qtxfmt MiB | LibreOffice s | "
             "LibreOffice MiB | qtxfmt's throughput over LibreOffice's | cells alike | "
             "columns that differ |",
             "|---:|---|---:|---:|---:|---:|---:|---:|---|"]
    for count in counts:
        for kind in ["xls", "ods"]:
            ours, theirs, (alike, total, columns), size = measure(qtxfmt, count, kind, profile)
            name = f".{kind} ({size / 2**20:.1f} MiB{', two sheets' if kind == 'xls' else ''})"
            if not ours or not theirs:
                table.append(f"| {count:,} | {name} | failed | | | | | | |")
                continue
            table.append(f"| {count:,} | {name} | {ours[0]:.2f} | {ours[1]:.0f} | "
                         f"{theirs[0]:.2f} | {theirs[1]:.0f} | {theirs[0] / ours[0]:.1f}× | "
                         f"{alike:,} of {total:,} | "
                         f"{', '.join('ABCDEFGHIJ'[c] for c in sorted(columns) if c < 10)} |")
    commit = subprocess.run(["git", "-C", HERE, "rev-parse", "--short", "HEAD"],
                            capture_output=True, text=True).stdout.strip() or "unknown"
    with open("/proc/loadavg") as load:
        started = " ".join(load.read().split()[:3])
    text = ("## .xls and .ods: qtxfmt sheet beside LibreOffice\n\n"
            f"Produced by `python3 bench/sheet/kinds.py` (see its docstring) on "
            f"{time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}, commit {commit}, "
            f"{os.cpu_count()} cores, load average {started} when it ended.\n\n"
            + "\n".join(table) + "\n")
    notes = os.path.join(HERE, "kinds-notes.md")
    if os.path.exists(notes):
        with open(notes) as kept:
            text += "\n" + kept.read()
    with open(os.path.join(HERE, "KINDS.md"), "w") as out:
        out.write(text)
    print(text)


if __name__ == "__main__":
    main()
