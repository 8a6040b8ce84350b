#!/usr/bin/env python3
"""Goal ratios from one run of a benchmark program taken with several repetitions (or merged
rounds of bench/before_after.sh): for each size, the median of our row against the median of a
peer's or a floor's row from the same run, with the spread ((max - min) / median) of both.

  bench/goal_ratios.py after.json \
      "ToHex plain / memset|encode/plain/ToHex/{n}|encode/plain/memset/{n}|1024,4096|peer/ours"

Each argument is label|our row|peer row|sizes|mode, {n} standing for each size; mode peer/ours
gives the fraction of the floor's speed, ours/peer the time ratio.
"""
import json, statistics, sys
data = json.load(open(sys.argv[1]))
times = {}
for b in data["benchmarks"]:
    if b.get("run_type") != "iteration":
        continue
    unit = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
    times.setdefault(b.get("run_name", b["name"]), []).append(b["real_time"] * unit)
def med(n):
    t = times[n]; m = statistics.median(t); return m, (max(t) - min(t)) / m
for goal in sys.argv[2:]:
    label, ours, peer, sizes, mode = goal.split("|")
    cells = []
    for n in sizes.split(","):
        o, p = ours.replace("{n}", n), peer.replace("{n}", n)
        if o not in times or p not in times:
            cells.append("–"); continue
        (mo, so), (mp, sp) = med(o), med(p)
        r = mp / mo if mode == "peer/ours" else mo / mp
        cells.append(f"{r:.2f} ({so*100:.0f}/{sp*100:.0f} %)")
    print(f"| {label} | " + " | ".join(cells) + " |")
