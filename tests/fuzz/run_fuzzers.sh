#!/usr/bin/env bash
# Runs every fuzz target for a bounded time from a scratch copy of its seed
# corpus (the committed corpus is never written) and prints, for each,
#   fuzz <target> runs=<N> corpus=<M> findings=<0 or 1>
# from libFuzzer's own output; each line is also appended to the file that
# RELIABILITY_OUT names, if set. Exits non-zero when any target reports a
# finding (a crash, a broken invariant, a timeout, a leak or running out of
# memory); its input is kept under <build>/fuzz-findings/<target>/.
#
# usage: run_fuzzers.sh BUILD_DIR SECONDS [TARGET...]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:?usage: run_fuzzers.sh BUILD_DIR SECONDS [TARGET...]}"
seconds="${2:?usage: run_fuzzers.sh BUILD_DIR SECONDS [TARGET...]}"
shift 2
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  targets=(admin_fuzzer job_fuzzer console_fuzzer)
fi
case "$seconds" in
  ''|*[!0-9]*) echo "run_fuzzers.sh: SECONDS must be a whole number, not '$seconds'" >&2; exit 2 ;;
esac

build="$(cd "$build" && pwd)"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/printdesk-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

failed=()
for target in "${targets[@]}"; do
  binary="$build/tests/fuzz/$target"
  seeds="$here/corpus/$target"
  if [ ! -x "$binary" ]; then
    echo "run_fuzzers.sh: no $binary; build $build first" >&2
    exit 2
  fi
  corpus="$scratch/$target/corpus"
  findings="$build/fuzz-findings/$target"
  log="$build/fuzz-findings/$target.log"
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings" "$scratch/$target/tmp"
  cp -R "$seeds/." "$corpus/"

  echo "== $target for ${seconds}s (log: $log)" >&2
  status=0
  # The fuzzers make their private folders under TMPDIR, inside the scratch.
  TMPDIR="$scratch/$target/tmp" "$binary" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" >"$log" 2>&1 || status=$?

  runs="$(sed -n 's/^Done \([0-9][0-9]*\) runs.*/\1/p' "$log" | tail -n 1)"
  if [ -z "$runs" ]; then
    # No "Done" line after a finding: the last progress line's count.
    runs="$(sed -n 's/^#\([0-9][0-9]*\).*/\1/p' "$log" | tail -n 1)"
  fi
  corp="$(sed -n 's/.* corp: \([0-9][0-9]*\)\/.*/\1/p' "$log" | tail -n 1)"
  if [ -z "$corp" ]; then
    corp="$(find "$corpus" -type f | wc -l | tr -d ' ')"
  fi
  findings=$([ "$status" -eq 0 ] && echo 0 || echo 1)
  line="fuzz $target runs=${runs:-0} corpus=${corp:-0} findings=$findings"
  echo "$line"
  if [ -n "${RELIABILITY_OUT:-}" ]; then
    echo "$line" >>"$RELIABILITY_OUT"
  fi

  if [ "$status" -ne 0 ]; then
    failed+=("$target")
    echo "fuzz $target FAILED (exit $status); the end of its log:" >&2
    tail -n 40 "$log" >&2
    echo "inputs kept in $findings/" >&2
  fi
done

if [ "${#failed[@]}" -ne 0 ]; then
  echo "fuzz: findings in ${failed[*]}" >&2
  exit 1
fi
