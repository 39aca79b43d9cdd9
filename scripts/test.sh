#!/usr/bin/env bash
# Builds the project four ways and runs every test on each: an optimised g++ build, a g++
# build under AddressSanitizer and UndefinedBehaviorSanitizer, a clang build (these three
# with warnings as errors), and a plain Release build with the compiler's defaults, as a
# user or packager builds it (it must build, and without a warning). Then the optimised
# build installed into a temporary prefix and used by other projects
# (scripts/check-consumer.sh), the sources linted with clang-format and clang-tidy
# (scripts/lint.sh), the libFuzzer harnesses each run over its seeds and a bounded
# number of inputs more (scripts/fuzz.sh --smoke), and the web front end's browser test
# (scripts/web-test.sh) when it is there.
#
# Each step's whole output goes to build/logs/<step>.log; the screen gets a line of progress
# for each step, every failure's output (the failing build's errors, each failing test's
# output), and one summary at the end, whose last line is "N passed, N failed": each test of
# each build (skipped ones in neither), each build and each other step. The exit status is 1
# when anything failed. JOBS=N limits the parallel jobs (all cores unless told).
#
# A later step is one more line at the end of the steps below: `script NAME PATH` runs the
# script PATH when it is there and executable, logs it as NAME, and takes its exit status 77
# as "skipped", the last line of its output saying why (as when its prerequisites are missing).
set -uo pipefail

for argument in "$@"; do
  case $argument in
    -h | --help) ;;
    *) echo "test.sh: unknown argument '$argument' (it takes none); try 'scripts/test.sh --help'" >&2; exit 2 ;;
  esac
done
if (($# > 0)); then
  cat <<'EOF'
usage: scripts/test.sh
Builds the project four ways (release, sanitize, clang, and plain Release with the
compiler's defaults) and runs every test on each; then the consumer check
(scripts/check-consumer.sh), the lint step (scripts/lint.sh), the fuzz step
(scripts/fuzz.sh --smoke) and the browser test (scripts/web-test.sh). Installs what is missing when run as root on Debian.

One line of progress a step, every failure's output, and a summary whose last line is
"N passed, N failed"; each step's whole output in build/logs/. Exit status 1 when anything
failed.

  -h, --help  this text

Environment:
  JOBS=N  parallel jobs for the builds, the tests and the later steps (all cores unless told)
EOF
  exit 0
fi
if [[ -n ${JOBS:-} && ! $JOBS =~ ^[1-9][0-9]*$ ]]; then
  echo "test.sh: JOBS must be a number of jobs, not '$JOBS'" >&2
  exit 2
fi
cd "$(dirname "$0")/.." || exit 1

scripts/prerequisites.sh test || exit 1
# The browser test's needs are installed where they can be; without them its step is skipped
# and says what is missing.
scripts/prerequisites.sh web >/dev/null 2>&1 ||
  echo "web: its prerequisites could not be installed; the web step will say what is missing"

jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
logs=build/logs
rm -rf "$logs"
mkdir -p "$logs"
started=$SECONDS

passed=0              # checks that passed: each test of each build, and each other step
failed=0              # checks that failed
summary=()            # the summary's lines, in step order
tested=0              # builds whose tests ran
built=()              # builds that built
skips=$logs/skipped.tsv  # build, reason, test: every skipped test
: >"$skips"

# Progress: "name      build 12 s, tests 3 s: ok" on one line, each part named as it starts.
begin() { printf '%-9s' "$1"; }
part() { printf ' %s' "$1"; }
took() { printf ' %d s' "$1"; }
sep() { printf ','; }
end() { printf ': %s\n' "$1"; }

# The failing part of a build's log: from the first failed command, else its end.
show_build_failure() {
  local log=$1
  echo "---- $log (the failure; the whole log is there)"
  if grep -q '^FAILED: ' "$log"; then
    sed -n '/^FAILED: /,$p' "$log" | grep -v '^ninja: build stopped' | head -n 60
  else
    tail -n 40 "$log"
  fi
  echo "----"
}

# Each failing test's own output, from CTest's log of the run.
show_test_failures() {
  local dir=$1 log=$2 name
  sed -n '/^The following tests FAILED:/,$p' "$log" | sed -n 's/^[[:space:]]*[0-9]* - \(.*\) ([^)]*)$/\1/p' |
    while IFS= read -r name; do
      echo "---- $name"
      awk -v name="$name" '
        $0 ~ /^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); on = ($0 == name); out = 0; next }
        on && /^Output:$/ { out = 1; getline; next }
        on && /^<end of output>$/ { out = 0 }
        on && out { print }' "$dir/Testing/Temporary/LastTest.log" | tail -n 80
    done
  echo "---- (the whole run: $log)"
}

# Configures and builds one way, then runs its tests. configure_args are cmake's arguments
# for configuring: a preset's name, or -S . -B DIR and cache settings.
build_and_test() {
  local name=$1 dir=$2 preset=$3
  shift 3
  local log=$logs/$name-build.log tlog=$logs/$name-tests.log t=$SECONDS
  begin "$name"
  part build
  if ! { cmake "$@" && if [ -n "$preset" ]; then cmake --build --preset "$preset" -j "$jobs"; else
    cmake --build "$dir" -j "$jobs"; fi; } >"$log" 2>&1; then
    end FAILED
    show_build_failure "$log"
    failed=$((failed + 1))
    summary+=("$(printf '%-9s build FAILED (%s)' "$name" "$log")")
    return
  fi
  took $((SECONDS - t))
  passed=$((passed + 1))
  built+=("$name")
  local warnings
  warnings=$(grep -c 'warning: ' "$log")
  t=$SECONDS
  sep
  part tests
  if [ -n "$preset" ]; then
    ctest --preset "$preset" -j "$jobs" >"$tlog" 2>&1
  else
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" >"$tlog" 2>&1
  fi
  local status=$? total bad skipped
  tested=$((tested + 1))
  took $((SECONDS - t))
  total=$(sed -n 's/.*tests failed out of \([0-9]*\)$/\1/p' "$tlog" | tail -n 1)
  bad=$(sed -n 's/.*, \([0-9]*\) tests failed out of [0-9]*$/\1/p' "$tlog" | tail -n 1)
  if [ -z "$total" ]; then
    # No count: CTest itself failed (no tests found, a test list that would not load).
    total=0
    bad=0
    status=1
  fi
  sed -n '/^The following tests did not run:/,/^[^[:space:]]/p' "$tlog" |
    sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' >"$logs/$name-skipped.txt"
  skipped=$(wc -l <"$logs/$name-skipped.txt")
  # Why each was skipped: the line after GoogleTest's "Skipped" in the test's output.
  awk -v build="$name" -v list="$logs/$name-skipped.txt" '
    BEGIN { while ((getline line < list) > 0) skip[line] = 1 }
    $0 ~ /^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); test = $0; next }
    (test in skip) && /: Skipped$/ { getline; print build "\t" $0 "\t" test; delete skip[test] }
    END { for (t in skip) print build "\t(no reason given)\t" t }' \
    "$dir/Testing/Temporary/LastTest.log" >>"$skips"
  local line
  line=$(printf '%-9s %d tests: %d passed, %d failed, %d skipped' "$name" "$total" \
    $((total - bad - skipped)) "$bad" "$skipped")
  passed=$((passed + total - bad - skipped))
  failed=$((failed + bad))
  if [ "$status" -ne 0 ] || [ "$bad" -ne 0 ]; then
    end FAILED
    show_test_failures "$dir" "$tlog"
    [ "$bad" -eq 0 ] && failed=$((failed + 1))
    line+=" (FAILED: $tlog)"
  elif [ -z "$preset" ] && [ "$warnings" -ne 0 ]; then
    # The defaults do not stop on a warning; the project keeps them clean all the same.
    end "FAILED, $warnings warnings"
    grep -A3 'warning: ' "$log" | head -n 40
    failed=$((failed + 1))
    line+=" ($warnings warnings: $log)"
    # Built again from nothing next time, so the warnings are seen again.
    cmake --build "$dir" --target clean >/dev/null 2>&1
  else
    end ok
  fi
  summary+=("$line")
}

# A step that failed: the end of its log on the screen, and its line in the summary.
step_failed() {
  local name=$1 log=$2
  end FAILED
  echo "---- $log"
  tail -n 60 "$log"
  echo "----"
  failed=$((failed + 1))
  summary+=("$(printf '%-9s FAILED (%s)' "$name" "$log")")
}

# One step that is a command: its output in the log, shown when it fails.
step() {
  local name=$1 what=$2
  shift 2
  local log=$logs/$name.log t=$SECONDS
  begin "$name"
  part run
  if "$@" >"$log" 2>&1; then
    took $((SECONDS - t))
    end ok
    passed=$((passed + 1))
    summary+=("$(printf '%-9s ok: %s' "$name" "$what")")
  else
    step_failed "$name" "$log"
  fi
}

# A step that is a script which may not be there yet, or may find its prerequisites missing.
script() {
  local name=$1 path=$2 log=$logs/$1.log t=$SECONDS
  begin "$name"
  if [ ! -x "$path" ]; then
    part "($path is not there)"
    end skipped
    summary+=("$(printf '%-9s skipped: %s is not there' "$name" "$path")")
    return
  fi
  part run
  JOBS=$jobs "$path" >"$log" 2>&1
  local status=$?
  took $((SECONDS - t))
  case $status in
    0)
      end ok
      passed=$((passed + 1))
      summary+=("$(printf '%-9s ok: %s' "$name" "$path")")
      ;;
    77)
      end skipped
      summary+=("$(printf '%-9s skipped: %s' "$name" "$(tail -n 1 "$log")")")
      ;;
    *) step_failed "$name" "$log" ;;
  esac
}

# The fuzz harnesses: built first, so a failing build shows its errors, then run.
fuzz() {
  local log=$logs/fuzz-build.log t=$SECONDS
  begin fuzz
  part build
  if ! { cmake --preset fuzz && cmake --build --preset fuzz -j "$jobs"; } >"$log" 2>&1; then
    end FAILED
    show_build_failure "$log"
    failed=$((failed + 1))
    summary+=("$(printf '%-9s build FAILED (%s)' fuzz "$log")")
    return
  fi
  took $((SECONDS - t))
  passed=$((passed + 1))
  log=$logs/fuzz.log
  t=$SECONDS
  sep
  part runs
  if BUILD_JOBS="$jobs" scripts/fuzz.sh --smoke >"$log" 2>&1; then
    took $((SECONDS - t))
    end ok
    passed=$((passed + 1))
    summary+=("$(printf '%-9s ok: %d harnesses, each over its seeds and 10,000 inputs more' fuzz \
      "$(grep -c ' ok$' "$log")")")
  else
    end FAILED
    echo "---- $log"
    tail -n 30 "$log"
    awk '/FOUND/ { print $1 }' "$log" | while read -r h; do
      echo "---- build/fuzz/runs/$h.log"
      tail -n 30 "build/fuzz/runs/$h.log"
    done
    echo "----"
    failed=$((failed + 1))
    summary+=("$(printf '%-9s FAILED (%s)' fuzz "$log")")
  fi
}

build_and_test release build/release release --preset release
build_and_test sanitize build/sanitize sanitize --preset sanitize
build_and_test clang build/clang clang --preset clang
# The compiler's defaults: no preset, no warnings as errors, the tests and benchmarks built.
rm -f build/plain/CMakeCache.txt
build_and_test plain build/plain "" -S . -B build/plain -G Ninja -DCMAKE_BUILD_TYPE=Release
if [[ " ${built[*]} " == *" release "* ]]; then
  step consumer "no global name, every header alone, the package, containers alone, the README's program in a terminal and as a page, pkg-config" \
    env JOBS="$jobs" scripts/check-consumer.sh build/release
  step lint "clang-format and clang-tidy find nothing (scripts/lint.sh)" \
    env JOBS="$jobs" scripts/lint.sh
else
  summary+=("$(printf '%-9s not run: the release build failed' consumer)")
  summary+=("$(printf '%-9s not run: the release build failed' lint)")
  failed=$((failed + 2))
fi
fuzz
# The browser test's screenshot goes with the logs: docs/web.png is taken on purpose.
export SCREENSHOT=$logs/web.png
script web scripts/web-test.sh

elapsed=$((SECONDS - started))
echo
echo "Summary (every step's whole output in $logs/)"
for line in "${summary[@]}"; do echo "  $line"; done
if [ -s "$skips" ]; then
  # Each reason once, with how many tests it skips and in which builds.
  awk -F '\t' -v tested="$tested" '
    { if (!(($2, $3) in seen)) { seen[$2, $3] = 1; n[$2]++ }
      if (!(($2, $1) in inb)) { inb[$2, $1] = 1; nb[$2]++; b[$2] = b[$2] (b[$2] ? ", " : "") $1 }
      if (!($2 in order)) { order[$2] = ++k; reason[k] = $2 } }
    END { for (i = 1; i <= k; i++) { r = reason[i]
            printf "  %-9s %d x \"%s\" (%s)\n", (i == 1 ? "skipped" : ""), n[r], r,
              (nb[r] == tested ? "in every build" : b[r]) } }' "$skips"
  echo "            (why: README, \"The tests that are skipped\")"
fi
# The browser test's measurements, which the README's web figures quote.
if grep -q '^figure: ' "$logs/web.log" 2>/dev/null; then
  sed -n 's/^figure: //p' "$logs/web.log" | sed 's/^/            /' | sed '1s/^            /  figures   /'
fi
printf '  %-9s %d min %d s, JOBS=%s\n' time $((elapsed / 60)) $((elapsed % 60)) "$jobs"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
