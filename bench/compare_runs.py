#!/usr/bin/env python3
"""Compares two runs of one benchmark program, before and after a change.

Each run is Google Benchmark's JSON (--benchmark_format=json or --benchmark_out=...) taken with
--benchmark_repetitions=N. For every benchmark the median real time of its repetitions is
compared; the spread of a row is (max - min) / median over its repetitions.

The rows of the peers (the names given by --peer, which the change does not touch) tell how much
the machine itself moved between the runs: their after/before ratios give the noise band. A row
of ours counts as slower only when its ratio is above the band's top and above 1 + its own spread.

  bench/compare_runs.py before.json after.json --ours OrderedSet --ours BindingList \
      --peer vector --peer tsl [--markdown]
"""
import argparse
import json
import statistics
import sys


def medians(path):
    with open(path) as f:
        data = json.load(f)
    times = {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        name = b.get("run_name", b["name"])
        times.setdefault(name, []).append(b["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6,
                                                             "s": 1e9}[b.get("time_unit", "ns")])
    return {n: (statistics.median(t), (max(t) - min(t)) / statistics.median(t) if statistics.median(t) else 0)
            for n, t in times.items()}


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("before")
    p.add_argument("after")
    p.add_argument("--ours", action="append", default=[], help="a part of our rows' names")
    p.add_argument("--peer", action="append", default=[], help="a part of the peers' rows' names")
    p.add_argument("--markdown", action="store_true")
    a = p.parse_args()
    before, after = medians(a.before), medians(a.after)
    names = [n for n in before if n in after]
    peers = [n for n in names if any(s in n for s in a.peer)]
    ours = [n for n in names if any(s in n for s in a.ours) and n not in peers] if a.ours else \
        [n for n in names if n not in peers]
    drift = sorted(after[n][0] / before[n][0] for n in peers if before[n][0] > 0)
    lo, hi = (drift[0], drift[-1]) if drift else (1.0, 1.0)
    if drift:
        # The outer tenth of the peers' ratios on each side are left out of the band.
        k = len(drift) // 10
        lo, hi = drift[k], drift[-1 - k]
    slower = []
    if a.markdown:
        print("| benchmark | before ns | after ns | after/before | spread before / after |")
        print("|---|---:|---:|---:|---:|")
    for n in ours:
        b, sb = before[n]
        t, sa = after[n]
        r = t / b if b else float("nan")
        flag = r > hi and r > 1 + max(sb, sa)
        if flag:
            slower.append(n)
        if a.markdown:
            print(f"| {n} | {b:.1f} | {t:.1f} | {r:.3f}{' **slower**' if flag else ''} | "
                  f"{sb:.0%} / {sa:.0%} |")
        else:
            print(f"{n:70s} {b:12.1f} {t:12.1f} {r:7.3f} {sb:5.0%} {sa:5.0%}{'  SLOWER' if flag else ''}")
    print()
    if drift:
        print(f"peers' after/before over {len(drift)} rows: median {statistics.median(drift):.3f}, "
              f"band {lo:.3f}-{hi:.3f} (outer tenths left out), all {drift[0]:.3f}-{drift[-1]:.3f}")
    ratios = [after[n][0] / before[n][0] for n in ours if before[n][0] > 0]
    if ratios:
        print(f"ours after/before over {len(ratios)} rows: median {statistics.median(ratios):.3f}, "
              f"range {min(ratios):.3f}-{max(ratios):.3f}; above the noise: {len(slower)}")
    for n in slower:
        print(f"  slower: {n}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
