#!/usr/bin/env bash
# Everything `make test` runs, stage by stage: the tests of the optimised build, the same tests
# under AddressSanitizer + UndefinedBehaviorSanitizer, then each fuzz target. Every stage runs
# even when an earlier one failed; the run ends with one line per stage (its result, its time,
# building included, and for a test stage how many tests ran) and a last line
# "N passed, N failed", and exits non-zero when any stage failed.
# JOBS (default: nproc) sets the parallel jobs, FUZZ_SECONDS (default 10) each fuzz target's time.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/stage-line.sh
jobs="${JOBS:-$(nproc)}"
summary="$(mktemp)"
note="$(mktemp)"
trap 'rm -f "$summary" "$note"' EXIT
export TESK_STAGE_SUMMARY="$summary"

stage() {  # stage NAME COMMAND...
  local name="$1" start=$SECONDS result=passed
  shift
  echo "==== $name"
  : >"$note"
  TESK_STAGE_NOTE="$note" "$@" || result=FAILED
  stage_line "$result" "$name" $((SECONDS - start)) "$(head -n 1 "$note")" >>"$summary"
}

start=$SECONDS
stage "release tests" make --no-print-directory test-release JOBS="$jobs"
stage "asan tests" make --no-print-directory test-asan JOBS="$jobs"
echo "==== fuzz"
fuzz_start=$SECONDS
failures_before=$(grep -c '^FAILED' "$summary")
if ! JOBS="$jobs" bash scripts/run-fuzzers.sh "${FUZZ_SECONDS:-10}" &&
   [ "$(grep -c '^FAILED' "$summary")" -eq "$failures_before" ]; then
  stage_line FAILED fuzz $((SECONDS - fuzz_start)) >>"$summary"
fi

passed=$(grep -c '^passed' "$summary")
failed=$(grep -c '^FAILED' "$summary")
echo
echo "==== summary"
cat "$summary"
echo "$passed passed, $failed failed in $(minutes $((SECONDS - start)))"
[ "$failed" -eq 0 ]
