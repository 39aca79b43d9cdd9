#!/usr/bin/env bash
# Builds the release preset, runs the Google Benchmark programs (JSON into
# build/release/bench.json) and writes one markdown table of every toolbox benchmark against
# its counterpart of the same run, as bench/pairs.txt pairs them, with the machine's name and
# the date; to build/release/bench.md and standard output.
#
# Times are the medians of REPETITIONS (5 unless told) repetitions, run interleaved in a random
# order so that a slow spell of the machine spreads over every benchmark instead of one.
#
# With --instructions each benchmark of the pairs also runs alone under callgrind, and the
# table gains its exact instructions per element: those executed while the benchmark's timer
# runs, in the run that Google Benchmark reports. Callgrind writes its counts out where the
# loop starts (benchmark::State::StartKeepRunning), where the timer pauses and resumes
# (PauseTiming, ResumeTiming) and where the loop ends (FinishKeepRunning); the stretches from
# a start or a resume to a pause or the end are summed. So the setup before the loop, the
# teardown after it, what the benchmark does with its timer paused and the shorter runs that
# size the iteration count are all left out. The loop's own counting (a few instructions an
# iteration) and the timer's starts and stops (a few hundred each) are in both columns alike.
# The iteration count comes from Google Benchmark's own sizing with a short minimum time
# (INSTRUCTIONS_MIN_TIME seconds, 0.2 unless told): this version has no fixed count on the
# command line, and the counts per iteration do not depend on it. An element is the
# benchmark's items_processed counter per iteration where it sets one, else its first
# argument, else one iteration. The longest timed stretch of each benchmark (its whole loop
# when it never pauses) stays in build/release/callgrind/<name>/loop.out for callgrind_annotate.
#
#   scripts/bench.sh [--instructions] [extra Google Benchmark flags]
#   PAIRS=<(grep Churn bench/pairs.txt) REPETITIONS=9 scripts/bench.sh --instructions
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  cat <<'EOF'
usage: scripts/bench.sh [--instructions] [--benchmark_...]...
Builds the release preset, runs the Google Benchmark programs of bench/ and writes one
markdown table of each toolbox benchmark beside its counterpart of the same run (the pairs
of bench/pairs.txt), to build/release/bench.md and standard output.

  --instructions   add each benchmark's instructions per element, counted under callgrind
  --benchmark_...  more flags for Google Benchmark, as it takes them
  -h, --help       this text

Environment:
  JOBS=N                     parallel jobs: the build's, and benchmarks under callgrind at
                             once (6 and 4 unless told)
  BUILD_JOBS=N               the build's jobs alone, where JOBS is not set
  REPETITIONS=N              repetitions a benchmark, their median taken (5 unless told)
  PAIRS=FILE                 the pairs to run (bench/pairs.txt unless told)
  INSTRUCTIONS_MIN_TIME=S    Google Benchmark's minimum time under callgrind (0.2 unless told)
  INSTRUCTION_JOBS=N         benchmarks under callgrind at once, where JOBS is not set
EOF
}

instructions=
if [ "${1:-}" = --instructions ]; then
  instructions=1
  shift
fi
for argument in "$@"; do
  case $argument in
    -h | --help) usage; exit 0 ;;
    --benchmark_*) ;;
    *) echo "bench.sh: unknown argument '$argument'; try 'scripts/bench.sh --help'" >&2; exit 2 ;;
  esac
done
if [[ -n ${JOBS:-} && ! $JOBS =~ ^[1-9][0-9]*$ ]]; then
  echo "bench.sh: JOBS must be a number of jobs, not '$JOBS'" >&2
  exit 2
fi
scripts/prerequisites.sh bench

cmake --preset release >/dev/null
cmake --build --preset release -j "${JOBS:-${BUILD_JOBS:-6}}" --target toolbox_bench >/dev/null
bench=build/release/bench/toolbox_bench
json=build/release/bench.json
# The pairs as "toolbox<TAB>counterpart", names kept whole (template names hold spaces and commas).
pairs=$(sed -n '/^[^#]/{s/ *| */\t/;p}' "${PAIRS:-bench/pairs.txt}")
names=$(printf '%s\n' "$pairs" | tr '\t' '\n' | sed '/^$/d' | sort -u)
# A name with its regular-expression characters escaped.
escape() { sed 's/[][().*+?^$\\{}|]/\\&/g'; }
filter=$(printf '%s\n' "$names" | escape | paste -sd'|')
"$bench" --benchmark_filter="^($filter)\$" --benchmark_repetitions="${REPETITIONS:-5}" \
  --benchmark_enable_random_interleaving=true --benchmark_format=json \
  --benchmark_out="$json" --benchmark_out_format=json "$@" >/dev/null

# Reads Google Benchmark JSON: for each run name TAB its median real time per iteration in
# nanoseconds (the single run's time when there was one repetition), TAB its elements per
# iteration (items_processed over iterations, or 0 when not counted).
runs() {
  awk '
    function value(line) { sub(/^[^:]*: */, "", line); sub(/,$/, "", line); gsub(/^"|"$/, "", line); return line }
    function scale(u) { return (u == "us") ? 1e3 : (u == "ms") ? 1e6 : (u == "s") ? 1e9 : 1 }
    /^ *"run_name":/ { name = value($0); aggregate = ""; items = 0 }
    /^ *"aggregate_name":/ { aggregate = value($0) }
    /^ *"iterations":/ { iterations = value($0) }
    /^ *"real_time":/ { real = value($0) }
    /^ *"cpu_time":/ { cpu = value($0) }
    /^ *"time_unit":/ { unit = value($0) }
    /^ *"items_per_second":/ { items = value($0) }
    /^ *}/ && name != "" {
      if (aggregate == "median" || (aggregate == "" && !(name in T))) {
        T[name] = real * scale(unit)
        # items_per_second is items over CPU seconds, so times the CPU time an iteration it
        # gives the items of one iteration.
        E[name] = items * cpu * scale(unit) / 1e9
      }
      name = ""
    }
    END { for (n in T) printf "%s\t%.0f\t%.6g\n", n, T[n], E[n] }' "$1"
}
times=$(runs "$json")

counts=
if [ -n "$instructions" ]; then
  out=build/release/callgrind
  rm -rf "$out"
  mkdir -p "$out"
  # One benchmark under callgrind, alone: writes "name TAB instructions per element" to
  # $dir/count, or "?" when its loop was not found.
  count() {
    local name=$1 dir iterations run elements argument
    dir=$out/$(printf '%s' "$name" | tr -c 'A-Za-z0-9_.-' '_')
    mkdir -p "$dir"
    valgrind --tool=callgrind --callgrind-out-file="$dir/callgrind.out" --compress-strings=no \
      --dump-before='benchmark::State::StartKeepRunning*' \
      --dump-after='benchmark::State::PauseTiming*' --dump-before='benchmark::State::ResumeTiming*' \
      --dump-after='benchmark::State::FinishKeepRunning*' \
      "$bench" --benchmark_filter="^$(printf '%s' "$name" | escape)\$" \
      --benchmark_min_time="${INSTRUCTIONS_MIN_TIME:-0.2}" --benchmark_format=json \
      --benchmark_out="$dir/run.json" --benchmark_out_format=json >/dev/null 2>"$dir/valgrind.log" || true
    # Each part of the profile ends where its trigger says. One that ends as a loop starts
    # begins a run afresh; after the last of them, the parts that end where the timer stops
    # (at a pause, or at the loop's end) are the timed stretches of the reported run.
    local total=0 loop="" most=-1 part trigger count result="?"
    for part in $(for part in "$dir"/callgrind.out.*; do echo "${part##*.} $part"; done | sort -n | cut -d' ' -f2-); do
      [ -f "$part" ] || continue
      trigger=$(head -n 30 "$part" | sed -n 's/^desc: Trigger: //p')
      count=$(head -n 30 "$part" | sed -n 's/^summary: *//p')
      case $trigger in
        *StartKeepRunning*) total=0 loop="" most=-1 ;;
        *PauseTiming*|*FinishKeepRunning*)
          total=$((total + count))
          if [ "$count" -gt "$most" ]; then most=$count loop=$part; fi ;;
      esac
    done
    if [ -n "$loop" ]; then
      # The longest timed stretch (the whole loop where the benchmark never pauses) is kept.
      # Calls already under way when the counts were zeroed have a count of 0, which
      # callgrind_annotate takes for no call at all; written as one, the profile reads as usual.
      sed 's/^calls=0 /calls=1 /' "$loop" >"$dir/loop.out"
      iterations=$(sed -n 's/^ *"iterations": *\([0-9]*\).*/\1/p' "$dir/run.json" | tail -n1)
      run=$(runs "$dir/run.json" | cut -f3)
      argument=$(printf '%s' "$name" | sed -n 's|^[^/]*/\([0-9][0-9]*\).*|\1|p')
      elements=$(awk -v e="$run" -v a="${argument:-0}" 'BEGIN { print (e > 0) ? e : (a > 0) ? a : 1 }')
      result=$(awk -v t="$total" -v n="$iterations" -v e="$elements" 'BEGIN { printf "%.6g", t / n / e }')
    fi
    rm -f "$dir"/callgrind.out*
    printf '%s\t%s\n' "$name" "$result" >"$dir/count"
  }
  jobs=${JOBS:-${INSTRUCTION_JOBS:-4}}
  while IFS= read -r name; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    count "$name" &
  done <<<"$names"
  wait
  counts=$(cat "$out"/*/count)
fi

{
  echo "Benchmarks on $(hostname), $(date -u '+%Y-%m-%d %H:%M UTC'); time per iteration, medians of interleaved repetitions, same run."
  if [ -n "$instructions" ]; then
    echo "Instructions per element (callgrind, the timed part of the benchmark loop alone; an element is an item the"
    echo "benchmark counts, else its first argument, else an iteration)."
    echo
    echo "| toolbox | time | counterpart | time | ratio | instr toolbox | instr counterpart | instr ratio |"
    echo "|---|---:|---|---:|---:|---:|---:|---:|"
  else
    echo
    echo "| toolbox | time | counterpart | time | ratio |"
    echo "|---|---:|---|---:|---:|"
  fi
  printf '%s\n' "$pairs" | awk -F'\t' -v times="$times" -v counts="$counts" '
    function load(text, A, column,   n, i, L, F) {
      n = split(text, L, "\n"); for (i = 1; i <= n; ++i) { split(L[i], F, "\t"); A[F[1]] = F[column] }
    }
    function number(x) { return (x >= 100) ? sprintf("%.0f", x) : sprintf("%.1f", x) }
    BEGIN { load(times, T, 2); if (counts != "") load(counts, C, 2) }
    NF == 2 {
      a = T[$1]; b = T[$2]
      if (a == "" || b == "") line = sprintf("| %s | ? | %s | ? | ?", $1, $2)
      else line = sprintf("| %s | %d ns | %s | %d ns | %.2f", $1, a, $2, b, a / b)
      if (counts != "") {
        x = C[$1]; y = C[$2]
        if (x == "" || x == "?" || y == "" || y == "?")
          line = line sprintf(" | %s | %s | ?", (x == "" || x == "?") ? "?" : number(x), (y == "" || y == "?") ? "?" : number(y))
        else line = line sprintf(" | %s | %s | %.2f", number(x), number(y), (y > 0) ? x / y : 0)
      }
      print line " |"
    }'
} | tee build/release/bench.md
