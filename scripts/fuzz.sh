#!/usr/bin/env bash
# Builds the libFuzzer harnesses (the fuzz preset: clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each of them.
#
#   scripts/fuzz.sh [SECONDS]     every harness for SECONDS each (default 60), new inputs kept
#                                 in build/fuzz/corpus/<harness>, findings in build/fuzz/findings
#   scripts/fuzz.sh -runs N       every harness for N inputs each, the same way
#   scripts/fuzz.sh --smoke [N]   the test step: the checked-in seeds and N inputs more (default
#                                 10000) each, a fixed random seed, nothing kept
#
# HARNESSES="val stream_read" picks some; JOBS sets how many run at once (default 3). Each
# harness's executions, coverage and findings are printed at the end; the exit status is 1
# when any harness found something.
set -euo pipefail
cd "$(dirname "$0")/.."

all=(registry_load stream_read load_items string_object formatted_line val terminal_input)
read -r -a harnesses <<<"${HARNESSES:-${all[*]}}"
jobs=${JOBS:-3}

usage() {
  cat <<'EOF'
usage: scripts/fuzz.sh [SECONDS | -runs N | --smoke [N]]
Builds the libFuzzer harnesses (the fuzz preset: clang, AddressSanitizer and
UndefinedBehaviorSanitizer) and runs each; prints each harness's executions, coverage and
findings. Exit status 1 when any harness found something.

  SECONDS      every harness for SECONDS each (60 unless told), new inputs kept in
               build/fuzz/corpus/<harness>, findings in build/fuzz/findings
  -runs N      every harness for N inputs each, the same way
  --smoke [N]  the checked-in seeds and N inputs more each (10000 unless told), a fixed
               random seed, nothing kept
  -h, --help   this text

Environment:
  HARNESSES="A B"  the harnesses to run (all unless told)
  JOBS=N           harnesses run at once (3 unless told)
  BUILD_JOBS=N     parallel jobs for the build (6 unless told)
EOF
}
unknown() { echo "fuzz.sh: unknown argument '$1'; try 'scripts/fuzz.sh --help'" >&2; exit 2; }

mode=time
limit=60
takes=0 # the arguments the form given takes at most
case "${1:-}" in
  -h | --help) usage; exit 0 ;;
  --smoke) mode=smoke; limit=${2:-10000}; takes=2 ;;
  -runs) mode=runs; limit=${2:-}; takes=2 ;;
  '') ;;
  -*) unknown "$1" ;;
  *) limit=$1; takes=1 ;;
esac
if (($# > takes)); then unknown "${@:takes+1:1}"; fi
if [[ ! $limit =~ ^[0-9]+$ ]]; then
  echo "fuzz.sh: a whole number was wanted, not '$limit'; try 'scripts/fuzz.sh --help'" >&2
  exit 2
fi
for h in "${harnesses[@]}"; do
  [[ -d fuzz/corpus/$h ]] || { echo "fuzz.sh: no harness $h (HARNESSES)" >&2; exit 2; }
done

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${BUILD_JOBS:-6}" >/dev/null

out=build/fuzz/runs
rm -rf "$out"
mkdir -p "$out" build/fuzz/findings
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

run() {
  local h=$1 work args=()
  case $mode in
    smoke) work=$scratch/$h; args=(-runs="$limit" -seed=1) ;;
    runs) work=build/fuzz/corpus/$h; args=(-runs="$limit") ;;
    time) work=build/fuzz/corpus/$h; args=(-max_total_time="$limit") ;;
  esac
  mkdir -p "$work"
  # Inputs go through the harness's own checks; libFuzzer's leak check has nothing to add
  # there, since the machine's heap is checked block by block after each input.
  "build/fuzz/fuzz/${h}_fuzz" "${args[@]}" -max_len=4096 -timeout=20 -detect_leaks=0 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/findings/$h-" "$work" "fuzz/corpus/$h" >"$out/$h.log" 2>&1
}

status=0
pids=()
names=()
for h in "${harnesses[@]}"; do
  run "$h" &
  pids+=($!)
  names+=("$h")
  if ((${#pids[@]} >= jobs)); then
    wait "${pids[0]}" || true
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || true; done

printf '%-16s %12s %8s %8s  %s\n' harness executions cov features result
for h in "${names[@]}"; do
  log=$out/$h.log
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -n1 | cut -d' ' -f2)
  ft=$(grep -oE 'ft: [0-9]+' "$log" | tail -n1 | cut -d' ' -f2)
  if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|broken rule|runtime error|Runtime error|Test unit written' "$log"; then
    result="FOUND: see $log"
    status=1
  else
    result=ok
  fi
  printf '%-16s %12s %8s %8s  %s\n' "$h" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$result"
done
exit $status
