#!/usr/bin/env bash
# Builds the release preset, runs the Google Benchmark programs (JSON into
# build/release/bench.json) and writes one markdown table of every toolbox benchmark against
# its standard-library counterpart of the same run, as bench/pairs.txt pairs them, with the
# machine's name and the date; to build/release/bench.md and standard output.
#
#   scripts/bench.sh [extra Google Benchmark flags, e.g. --benchmark_repetitions=3]
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset release >/dev/null
cmake --build --preset release -j "${BUILD_JOBS:-6}" --target toolbox_bench >/dev/null
json=build/release/bench.json
# The pairs as "toolbox<TAB>standard", names kept whole (template names hold spaces and commas).
pairs=$(sed -n '/^[^#]/{s/ *| */\t/;p}' bench/pairs.txt)
# Every name of the pairs, its regular-expression characters escaped, as one filter.
filter=$(printf '%s\n' "$pairs" | tr '\t' '\n' | sort -u | sed 's/[][().*+?^$\\{}]/\\&/g' | paste -sd'|')
build/release/bench/toolbox_bench --benchmark_filter="^($filter)\$" --benchmark_format=json \
  --benchmark_out="$json" --benchmark_out_format=json "$@" >/dev/null

# Benchmark name TAB its real time per iteration in nanoseconds, from the JSON (the first
# entry of each name, so the mean when repetitions are asked for is not mixed in).
times=$(awk '
  function value(line) { sub(/^[^:]*: */, "", line); sub(/,$/, "", line); gsub(/^"|"$/, "", line); return line }
  /^ *"name":/ { name = value($0) }
  /^ *"real_time":/ { t = value($0) }
  /^ *"time_unit":/ { u = value($0); f = (u == "us") ? 1e3 : (u == "ms") ? 1e6 : (u == "s") ? 1e9 : 1;
                      if (!(name in seen)) { seen[name] = 1; printf "%s\t%.0f\n", name, t * f } }' "$json")

{
  echo "Benchmarks on $(hostname), $(date -u '+%Y-%m-%d %H:%M UTC'); time per iteration, same run."
  echo
  echo "| toolbox | time | counterpart | time | ratio |"
  echo "|---|---:|---|---:|---:|"
  printf '%s\n' "$pairs" | awk -F'\t' -v times="$times" '
    BEGIN { n = split(times, L, "\n"); for (i = 1; i <= n; ++i) { split(L[i], F, "\t"); T[F[1]] = F[2] } }
    NF == 2 {
      a = T[$1]; b = T[$2]
      if (a == "" || b == "") { printf "| %s | ? | %s | ? | ? |\n", $1, $2; next }
      printf "| %s | %d ns | %s | %d ns | %.2f |\n", $1, a, $2, b, a / b
    }'
} | tee build/release/bench.md
