#!/usr/bin/env bash
# All tests: install what is missing, build, then run the suite under Wine and Xvfb, in a Wine
# prefix of the suite's own (build/wineprefix-test): the user's prefix and its settings file
# are left as they were, which the end of the run checks.
set -euo pipefail
source "$(dirname "$0")/common.sh"

USER_SETTINGS="$USER_WINEPREFIX/drive_c/windows/Quarnel.INI"
# How often a long run says which tests are still running.
HEARTBEAT_SECONDS=60

settings_fingerprint() {
  if [ -f "$USER_SETTINGS" ]; then sha256sum <"$USER_SETTINGS"; else echo absent; fi
}

# The tests that ctest started and has not yet reported, from its own lines.
running_tests() {
  awk '$1 == "Start" { running[$3] = 1 }
       $2 == "Test" { delete running[$4] }
       END { for (t in running) printf " %s", t }' "$1"
}

# ctest's lines as they come, and every so often a line naming the tests still running, so that
# a long test program shows in the log as running, not as stuck.
run_suite() {
  local log="$BUILD/Testing/test-run.log"
  mkdir -p "$BUILD/Testing"
  : >"$log"
  ctest --output-on-failure -j 4 "$@" > >(tee "$log") 2>&1 &
  local pid=$! started=$SECONDS next=$HEARTBEAT_SECONDS
  while kill -0 "$pid" 2>/dev/null; do
    sleep 2
    if [ $((SECONDS - started)) -ge "$next" ]; then
      echo "-- $(((SECONDS - started) / 60)) min; still running:$(running_tests "$log")"
      next=$((next + HEARTBEAT_SECONDS))
    fi
  done
  wait "$pid"
}

before="$(settings_fingerprint)"
prepare_test_run

cd "$BUILD"
status=0
run_suite "$@" || status=$?

if [ "$(settings_fingerprint)" != "$before" ]; then
  echo "FAILED: the test run changed the user's settings file $USER_SETTINGS" >&2
  status=1
fi
exit $status
