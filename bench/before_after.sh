#!/usr/bin/env bash
# Runs one benchmark program of two builds in turns on one pinned core, and writes one JSON file
# per build with every round's results, for compare_runs.py:
#
#   bench/before_after.sh <before bin dir> <after bin dir> <program> <core> <out dir> \
#       [rounds=5] [extra benchmark flags...]
#
# Each round runs the before program, then the after program, each once over all its
# benchmarks, so that what the machine does meanwhile falls on both alike; a benchmark's figure
# is the median of its rounds.
set -euo pipefail
before=$1 after=$2 program=$3 core=$4 out=$5
rounds=${6:-5}
shift $(( $# < 6 ? $# : 6 ))
mkdir -p "$out"
for side in before after; do : >"$out/$program.$side.list"; done
for round in $(seq 1 "$rounds"); do
  for side in before after; do
    dir=$before
    [ "$side" = after ] && dir=$after
    file="$out/$program.$side.$round.json"
    taskset -c "$core" "$dir/$program" --benchmark_out="$file" --benchmark_out_format=json \
      "$@" >/dev/null 2>&1
    echo "$file" >>"$out/$program.$side.list"
  done
done
# One file per side: the rounds' runs as repetitions of one run.
for side in before after; do
  python3 - "$out/$program.$side.json" $(cat "$out/$program.$side.list") <<'EOF'
import json, sys
merged = None
for path in sys.argv[2:]:
    with open(path) as f:
        data = json.load(f)
    if merged is None:
        merged = data
        merged["benchmarks"] = []
    merged["benchmarks"] += [b for b in data["benchmarks"] if b.get("run_type") == "iteration"]
with open(sys.argv[1], "w") as f:
    json.dump(merged, f)
EOF
done
echo "$out/$program.before.json $out/$program.after.json"
