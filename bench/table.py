#!/usr/bin/env python3
"""Turns the benchmark run (Google Benchmark JSON) and the callgrind counts
into the tables of RESULTS.md: per case, our figure, each peer's, and the
ratio ours / peer (below 1: we are faster)."""
import json
import re
import sys

# Instructions per call we aim at (at most), by case.
GOALS = {
    "#,##0.00": 1000,
    "General": 1200,
    "yyyy-mm-dd hh:mm:ss": 1200,
    "# ??/??": 1000,
}
OURS = "qtxfmt"


def median_ns(path):
    """Median real time per call of every benchmark, by name."""
    with open(path) as f:
        run = json.load(f)
    figures = {}
    for b in run["benchmarks"]:
        if b.get("aggregate_name", "median") != "median":
            continue
        name = b.get("run_name", b["name"])
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
        figures[name] = b["real_time"] * scale
    return figures


def counts(path):
    """Instructions per call from lines 'NAME<TAB>instructions<TAB>calls'."""
    figures = {}
    with open(path) as f:
        for line in f:
            name, instructions, calls = line.rstrip("\n").split("\t")
            figures[name] = int(instructions) / int(calls)
    return figures


def split(figures):
    """{case: {impl: figure}} in the order the cases were run."""
    cases = {}
    for name, figure in figures.items():
        if " | " not in name:
            continue
        group, impl = name.split(" | ", 1)
        cases.setdefault(group, {})[impl] = figure
    return cases


def fmt(x, unit):
    return f"{x:,.0f}" if unit == "instructions" or x >= 100 else f"{x:.1f}"


def comparison_table(figures, unit, with_goals):
    head = f"| case | qtxfmt {unit} | peer | peer {unit} | qtxfmt / peer |"
    rule = "|---|---:|---|---:|---:|"
    if with_goals:
        head += " goal |"
        rule += "---|"
    lines = [head, rule]
    for group, impls in split(figures).items():
        ours = impls.get(OURS)
        peers = [(k, v) for k, v in impls.items() if k != OURS] or [("", None)]
        goal = ""
        if with_goals and group in GOALS and ours is not None:
            met = "met" if ours <= GOALS[group] else "not met"
            goal = f" at most {GOALS[group]:,}: {met} |"
        elif with_goals:
            goal = " |"
        for i, (peer, value) in enumerate(peers):
            first = i == 0
            cells = [
                f"`{group}`" if first else "",
                fmt(ours, unit) if first and ours is not None else "",
                peer,
                fmt(value, unit) if value is not None else "",
                f"{ours / value:.2f}" if ours is not None and value else "",
            ]
            lines.append("| " + " | ".join(cells) + " |" + (goal if first else (" |" if with_goals else "")))
    return "\n".join(lines)


def scale_table(figures):
    lines = ["| scale case | ns per call | against the first of its kind |", "|---|---:|---:|"]
    firsts = {}
    for name, ns in figures.items():
        if not name.startswith("scale "):
            continue
        kind = name.rsplit(" ", 1)[0] if "threads" not in name else "threads"
        base = firsts.setdefault(kind, ns)
        lines.append(f"| {name} | {fmt(ns, 'ns')} | {ns / base:.2f} |")
    return "\n".join(lines)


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
        ratio = f"{rows[threads] / one:.2f}" if one else ""
        lines.append(f"| {threads} | {rows[threads]:,.0f} | {ratio} |")
    return "\n".join(lines)


def profile(annotated_path, calls, top=10):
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
            count = int(m.group(1).replace(",", "")) / calls
            where = m.group(2)
            where = re.sub(r"\s*\[[^\]]*\]$", "", where)  # the object file
            where = where.split(":", 1)[-1]                     # the source file
            where = where.replace("(anonymous namespace)::", "")
            if "(" in where:                                     # the parameters
                where = where[: where.index("(")] + "()"
            rows.append((count, where))
    # Inlined code is counted under its source file: one row per function.
    merged = {}
    for count, where in rows:
        merged[where] = merged.get(where, 0) + count
    rows = sorted(((c, w) for w, c in merged.items()), reverse=True)
    lines = ["| instructions per call | function (exclusive cost) |", "|---:|---|"]
    for count, where in rows[:top]:
        lines.append(f"| {count:,.0f} | `{where}` |")
    return "\n".join(lines)


def main():
    what = sys.argv[1]
    if what == "ns":
        print(comparison_table(median_ns(sys.argv[2]), "ns", False))
    elif what == "instructions":
        print(comparison_table(counts(sys.argv[2]), "instructions", True))
    elif what == "scale":
        print(scale_table(median_ns(sys.argv[2])))
    elif what == "threads":
        print(thread_table(sys.argv[2]))
    elif what == "profile":
        print(profile(sys.argv[2], int(sys.argv[3])))


if __name__ == "__main__":
    main()
