#!/usr/bin/env bash
# Runs every test a build registers and passes only when all of them ran and none failed. A build
# that registers no test (configured with TESK_TESTS=OFF) fails, and so does a run that ran fewer
# tests than `ctest -N` lists, so a stage never reports a pass for tests it did not run.
# The last line says how many ran; when TESK_STAGE_NOTE names a file, that line goes there too
# (scripts/run-tests.sh puts it beside the stage in its summary).
#   run-ctest.sh BUILD_DIR [more ctest arguments, e.g. -j 4]
set -uo pipefail
build="$1"
shift

note() {
  echo "$1"
  if [ -n "${TESK_STAGE_NOTE:-}" ]; then echo "$1" >"$TESK_STAGE_NOTE"; fi
}

registered=$(ctest --test-dir "$build" -N | sed -n 's/^Total Tests: \([0-9][0-9]*\)$/\1/p')
if [ "${registered:-0}" -eq 0 ]; then
  note "no test registered in $build: configure it with -DTESK_TESTS=ON"
  exit 1
fi

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
ctest --test-dir "$build" --output-on-failure --no-tests=error "$@" | tee "$log"
status=${PIPESTATUS[0]}

ran=$(sed -n 's/^.* tests failed out of \([0-9][0-9]*\)$/\1/p' "$log" | tail -n 1)
failed=$(sed -n 's/^.* tests passed, \([0-9][0-9]*\) tests failed out of .*$/\1/p' "$log" | tail -n 1)
skipped=$(grep -c '(Skipped)$' "$log")
if [ "${ran:-0}" -lt "$registered" ]; then
  note "ran ${ran:-0} of the $registered tests $build registers"
  exit 1
fi
note "$ran tests ran: ${failed:-?} failed, $skipped skipped"
exit "$status"
