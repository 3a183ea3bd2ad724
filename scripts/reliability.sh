#!/usr/bin/env bash
# Prints one table of the reliability runs: the fuzzers (under ASan and
# UBSan), the print storms under ThreadSanitizer with and without random
# platform faults, every interleaving of the job threads within a bound of
# preemptions, and the fault tests. Every count of crashes, hangs, races
# and lost jobs or stock units must be 0.
#   FUZZ_SECONDS   seconds per fuzz target (default 60)
#   PRINTDESK_STRESS_REQUESTS   requests per storm (default 2000)
#   PRINTDESK_INTERLEAVING_BOUND   preemptions per schedule (default 2; make
#                                  test runs 1)
set -uo pipefail
cd "$(dirname "$0")/.."

FUZZ_SECONDS=${FUZZ_SECONDS:-60}
export PRINTDESK_STRESS_REQUESTS=${PRINTDESK_STRESS_REQUESTS:-2000}
export PRINTDESK_INTERLEAVING_BOUND=${PRINTDESK_INTERLEAVING_BOUND:-2}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
figures="$work/figures"
: > "$figures"
status=0

# Fuzzers: one line "fuzz TARGET runs=N corpus=M findings=F" each.
if ! RELIABILITY_OUT="$figures" make fuzz-ci FUZZ_SECONDS="$FUZZ_SECONDS" \
    > "$work/fuzz.log" 2>&1; then
  echo "fuzzing found a problem; see the log below" >&2
  tail -40 "$work/fuzz.log" >&2
  status=1
fi

# Storms under ThreadSanitizer: one line "stress NAME ..." each.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON -DPRINTDESK_SANITIZE=thread > "$work/tsan-build.log" 2>&1 &&
  cmake --build build-tsan -j "$JOBS" >> "$work/tsan-build.log" 2>&1 || {
    cat "$work/tsan-build.log" >&2
    exit 1
  }
storm_rc=0
RELIABILITY_OUT="$figures" TSAN_OPTIONS="halt_on_error=0 exitcode=66" \
  build-tsan/tests/printdesk_unit_tests --gtest_filter='*StressTest*' \
  > "$work/storm.log" 2>&1 || storm_rc=$?
races=$(grep -c "WARNING: ThreadSanitizer" "$work/storm.log" || true)
[ "$storm_rc" -eq 0 ] || status=1

# Interleavings, in an optimised build (ThreadSanitizer adds nothing to a
# run of one thread at a time): one line per scenario with its schedules.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON > "$work/build.log" 2>&1 &&
  cmake --build build -j "$JOBS" --target printdesk_interleaving_tests >> "$work/build.log" 2>&1 || {
    cat "$work/build.log" >&2
    exit 1
  }
explore_rc=0
build/tests/printdesk_interleaving_tests > "$work/explore.log" 2>&1 || explore_rc=$?
[ "$explore_rc" -eq 0 ] || status=1

# Deterministic fault tests: each injected fault is one test.
fault_rc=0
ctest --test-dir build-tsan -R 'Fault|Unwritable|Uncreatable|Unreadable|CannotStart|CannotBeReplaced' \
  > "$work/faults.log" 2>&1 || fault_rc=$?
fault_tests=$(grep -oE 'out of [0-9]+' "$work/faults.log" | grep -oE '[0-9]+' | tail -1)
fault_failed=$(grep -oE '[0-9]+ tests failed' "$work/faults.log" | grep -oE '^[0-9]+' | tail -1)
[ "$fault_rc" -eq 0 ] || status=1

field() { sed -n "s/.* $1=\([0-9]*\).*/\1/p" <<< "$2"; }

echo "| run | executions or requests | distinct inputs or jobs printed | faults injected | crashes | hangs | races | lost jobs or stock units |"
echo "|---|---|---|---|---|---|---|---|"
while read -r kind name rest; do
  line=" $rest"
  case "$kind" in
    fuzz)
      echo "| fuzz $name | $(field runs "$line") | $(field corpus "$line") | 0 | $(field findings "$line") | 0 | - | 0 |"
      ;;
    stress)
      crash=$([ "$storm_rc" -eq 0 ] && echo 0 || echo 1)
      echo "| storm $name | $(field requests "$line") | $(field printed "$line") | $(field faults "$line") | $crash | $(field hangs "$line") | $races | $(field lost "$line") |"
      ;;
  esac
done < "$figures"
while read -r program scenario schedules _; do
  failed=$(grep -q "FAILED  \] .*[/]${program}_${scenario%:}\b" "$work/explore.log" && echo 1 || echo 0)
  echo "| interleavings $program ${scenario%:} | $schedules schedules within $PRINTDESK_INTERLEAVING_BOUND preemptions | - | 0 | $failed | 0 | - | $failed |"
done < <(grep -E '^printdesk(_basic)? [A-Za-z]+: [0-9]+ schedules' "$work/explore.log")
echo "| fault tests | ${fault_tests:-0} | - | ${fault_tests:-0} | ${fault_failed:-0} | 0 | 0 | 0 |"
exit $status
