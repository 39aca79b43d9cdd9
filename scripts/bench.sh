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
filter=$(awk '!/^#/ && NF == 2 { printf "%s%s|%s", sep, $1, $2; sep = "|" }' bench/pairs.txt)
build/release/bench/toolbox_bench --benchmark_filter="^($filter)\$" --benchmark_format=json \
  --benchmark_out="$json" --benchmark_out_format=json "$@" >/dev/null

# Benchmark name and its real time per iteration, in nanoseconds, from the JSON.
times=$(awk -F': ' '
  /"name":/ { gsub(/[",]/, "", $2); name = $2 }
  /"real_time":/ { gsub(/,/, "", $2); t = $2 }
  /"time_unit":/ { gsub(/[",]/, "", $2); f = ($2 == "us") ? 1e3 : ($2 == "ms") ? 1e6 : ($2 == "s") ? 1e9 : 1;
                   if (!(name in seen)) { seen[name] = 1; printf "%s %.0f\n", name, t * f } }' "$json")

{
  echo "Benchmarks on $(hostname), $(date -u '+%Y-%m-%d %H:%M UTC'); time per iteration, same run."
  echo
  echo "| toolbox | time | standard library | time | ratio |"
  echo "|---|---:|---|---:|---:|"
  awk -v times="$times" '
    BEGIN { n = split(times, L, "\n"); for (i = 1; i <= n; ++i) { split(L[i], F, " "); T[F[1]] = F[2] } }
    !/^#/ && NF == 2 {
      a = T[$1]; b = T[$2]
      if (a == "" || b == "") { printf "| %s | ? | %s | ? | ? |\n", $1, $2; next }
      printf "| %s | %d ns | %s | %d ns | %.2f |\n", $1, a, $2, b, a / b
    }' bench/pairs.txt
} | tee build/release/bench.md
