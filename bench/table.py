#!/usr/bin/env python3
"""Turns the benchmark runs into the tables of RESULTS.md:

  goals FILE           the goal cases: instructions per call when the goals
                       were set, now, the goal
  times FILE           interleaved time ratios (qtxfmt_bench --rounds)
  instructions FILE    callgrind counts ('NAME<TAB>instructions<TAB>calls')
  scale COUNTS ROUNDS  the scale cases, instructions and time against the
                       first member of each kind, and the slope per slot
  threads FILE         the thread scale (Google Benchmark JSON)
  profile FILE CALLS [UNIT]  callgrind_annotate's top functions per call (or
                       per UNIT)

A case name is 'GROUP [INPUTS] | IMPL'; ratios are ours / peer (below 1: we
are faster)."""
import json
import re
import sys

OURS = "qtxfmt"

# The goals, in instructions per call on the full-precision inputs with the
# format cached, judged on the formats built item by item through the C
# interface: case name, the figure when they were set (the third pass's
# issue, measured by an independent driver), the goal.
GOALS = [
    ("#,##0.00 items [full precision] | qtxfmt", "`#,##0.00`", 1159, 950),
    ("0.00 items [full precision] | qtxfmt", "`0.00`", 1128, 900),
    ("General [full precision] | qtxfmt", "General", 855, 1000),
    ("yyyy-mm-dd hh:mm:ss items | qtxfmt", "`yyyy-mm-dd hh:mm:ss`", 1116, 700),
    ("# ??/?? items [full precision] | qtxfmt", "`# ??/??`", 817, 850),
    ("qtxfmt number '#,##0.00', per value [full precision] | qtxfmt",
     "`qtxfmt number '#,##0.00'`, per value of 10^6", 1818, 1700),
]


def split_name(name):
    """(group, inputs, impl) of 'GROUP [INPUTS] | IMPL'."""
    comparison, impl = name.split(" | ", 1)
    m = re.match(r"^(.*) \[([^\]]+)\]$", comparison)
    if m:
        return m.group(1), m.group(2), impl
    return comparison, "", impl


def read_counts(path):
    """Instructions per call by case name, in file order."""
    figures = {}
    with open(path) as f:
        for line in f:
            name, instructions, calls = line.rstrip("\n").split("\t")
            if instructions:
                figures[name] = int(instructions) / int(calls)
    return figures


def read_rounds(path):
    """{comparison: [(impl, median, q1, q3)]}: time over the first member's."""
    rows = {}
    with open(path) as f:
        for line in f:
            comparison, impl, median, q1, q3 = line.rstrip("\n").split("\t")
            rows.setdefault(comparison, []).append((impl, float(median), float(q1), float(q3)))
    return rows


def grouped(figures):
    """{(group, inputs): {impl: figure}} in the order of the cases."""
    cases = {}
    for name, figure in figures.items():
        if " | " not in name or name.startswith("scale"):
            continue
        group, inputs, impl = split_name(name)
        cases.setdefault((group, inputs), {})[impl] = figure
    return cases


def count(x):
    return f"{x:,.0f}"


def ratio(x):
    return f"{x:.2f}"


def case_cells(group, inputs, first):
    return [f"`{group}`" if first else "", inputs if first else ""]


def goals_table(counts_path):
    figures = read_counts(counts_path)
    lines = ["| case | when set | now | goal | |", "|---|---:|---:|---:|---|"]
    for name, label, then, goal in GOALS:
        now = figures.get(name)
        shown = count(now) if now is not None else "not measured"
        verdict = "" if now is None else ("met" if now <= goal else "not met")
        lines.append(f"| {label} | {count(then)} | {shown} | {count(goal)} | {verdict} |")
    return "\n".join(lines)


def times_table(rounds_path):
    lines = ["| case | inputs | peer | qtxfmt / peer | middle half of the rounds |",
             "|---|---|---|---:|---:|"]
    for comparison, members in read_rounds(rounds_path).items():
        if comparison.startswith("scale"):
            continue
        group, inputs, _ = split_name(comparison + " | x")
        peers = [m for m in members if m[0] != OURS] or [("", None, None, None)]
        for i, (impl, median, q1, q3) in enumerate(peers):
            # The rounds give peer / ours; its inverse keeps the median, and
            # the quartiles swap.
            cells = case_cells(group, inputs, i == 0) + [impl]
            if median:
                cells += [ratio(1 / median), f"{1 / q3:.2f} .. {1 / q1:.2f}"]
            else:
                cells += ["", ""]
            lines.append("| " + " | ".join(cells) + " |")
    return "\n".join(lines)


def instructions_table(counts_path):
    lines = ["| case | inputs | qtxfmt | peer | peer's | qtxfmt / peer |",
             "|---|---|---:|---|---:|---:|"]
    for (group, inputs), impls in grouped(read_counts(counts_path)).items():
        ours = impls.get(OURS)
        peers = [(k, v) for k, v in impls.items() if k != OURS] or [("", None)]
        for i, (peer, value) in enumerate(peers):
            first = i == 0
            cells = case_cells(group, inputs, first) + [
                count(ours) if first and ours is not None else "",
                peer,
                count(value) if value is not None else "",
                ratio(ours / value) if ours is not None and value else "",
            ]
            lines.append("| " + " | ".join(cells) + " |")
    return "\n".join(lines)


def scale_table(counts_path, rounds_path):
    counts = read_counts(counts_path)
    rounds = read_rounds(rounds_path)
    lines = ["| scale case | instructions per call | instructions against the first | "
             "time against the first |", "|---|---:|---:|---:|"]
    for comparison, members in rounds.items():
        if not comparison.startswith("scale"):
            continue
        base = counts.get(f"{comparison} | {members[0][0]}")
        for impl, median, _, _ in members:
            n = counts.get(f"{comparison} | {impl}")
            against = ratio(n / base) if n is not None and base else ""
            lines.append(f"| {comparison[len('scale: '):]} {impl} | "
                         f"{count(n) if n is not None else ''} | {against} | {ratio(median)} |")
    slopes = slot_slopes(counts)
    if slopes:
        lines += ["", "Instructions per added slot (from the counts above):", "",
                  "| path | 4 -> 32 | 32 -> 240 | 240 -> 256 |", "|---|---:|---:|---:|"]
        for path, steps in slopes.items():
            lines.append(f"| {path} | " + " | ".join(f"{s:.1f}" for s in steps) + " |")
    return "\n".join(lines)


def slot_slopes(counts):
    slopes = {}
    for path in ("shortcut", "generic"):
        figures = [counts.get(f"scale: slots | {path} {n}") for n in (4, 32, 240, 256)]
        if None in figures:
            continue
        slots = (4, 32, 240, 256)
        slopes[path] = [(figures[i + 1] - figures[i]) / (slots[i + 1] - slots[i])
                        for i in range(3)]
    return slopes


def thread_table(path):
    with open(path) as f:
        run = json.load(f)
    rows = {}
    for b in run["benchmarks"]:
        if b.get("aggregate_name", "median") != "median" or "threads" not in b["name"]:
            continue
        rows[b.get("threads", 1)] = b["items_per_second"]
    lines = ["| threads | calls per second (all threads) | against 1 thread |", "|---:|---:|---:|"]
    one = rows.get(1)
    for threads in sorted(rows):
        against = ratio(rows[threads] / one) if one else ""
        lines.append(f"| {threads} | {rows[threads]:,.0f} | {against} |")
    return "\n".join(lines)


def profile(annotated_path, calls, unit="call", top=10):
    """The functions that take most instructions per call (callgrind's
    exclusive counts), from callgrind_annotate's output."""
    rows = []
    in_table = False
    with open(annotated_path) as f:
        for line in f:
            if re.match(r"^\s*Ir\s+file:function", line):
                in_table = True
                continue
            if not in_table:
                continue
            if line.startswith("--") and rows:
                break  # the function table ends; annotated sources follow
            m = re.match(r"\s*([\d,]+) \([ \d.]+%\)\s+(\S.*)$", line)
            if not m:
                continue
            n = int(m.group(1).replace(",", "")) / calls
            where = m.group(2)
            where = re.sub(r"\s*\[[^\]]*\]$", "", where)  # the object file
            where = where.split(":", 1)[-1]                     # the source file
            where = where.replace("(anonymous namespace)::", "")
            if "(" in where:                                     # the parameters
                where = where[: where.index("(")] + "()"
            rows.append((n, where))
    # Inlined code is counted under its source file: one row per function.
    merged = {}
    for n, where in rows:
        merged[where] = merged.get(where, 0) + n
    rows = sorted(((c, w) for w, c in merged.items()), reverse=True)
    lines = [f"| instructions per {unit} | function (exclusive cost) |", "|---:|---|"]
    for n, where in rows[:top]:
        lines.append(f"| {n:,.0f} | `{where}` |")
    return "\n".join(lines)


def main():
    what = sys.argv[1]
    if what == "goals":
        print(goals_table(sys.argv[2]))
    elif what == "times":
        print(times_table(sys.argv[2]))
    elif what == "instructions":
        print(instructions_table(sys.argv[2]))
    elif what == "scale":
        print(scale_table(sys.argv[2], sys.argv[3]))
    elif what == "threads":
        print(thread_table(sys.argv[2]))
    elif what == "profile":
        print(profile(sys.argv[2], int(sys.argv[3]), *sys.argv[4:5]))


if __name__ == "__main__":
    main()
