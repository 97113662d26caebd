#!/usr/bin/env bash
# The long forms of the reliability runs, by hand: the chunk fuzzer with every value of every
# byte and a million random chunks, ten thousand reloads under load, and an hour of audio with a
# thousand editor opens, in each deliverable; twenty thousand reopened projects while a host's
# thread asks for parameter texts. The suite runs their short forms. Figures are
# printed as the runs end and kept in build/long-run.log. QUARNEL_SEED=N replays a fuzzer run.
set -euo pipefail
source "$(dirname "$0")/common.sh"

prepare_test_run

export QUARNEL_LONG_RUN=1
LOG="$BUILD/long-run.log"
: >"$LOG"
cd "$BUILD"
status=0
for kind in instrument effect; do
  echo "== $kind" | tee -a "$LOG"
  wine "bin/quarnel_core_tests_$kind.exe" \
    --gtest_filter='ChunkFuzz.*:ReloadUnderLoad.Thousands*:Soak.*' 2>&1 | tr -d '\r' | tee -a "$LOG" || status=1
done
echo "== host threads asking during reopened projects" | tee -a "$LOG"
wine bin/quarnel_plugin_tests.exe --gtest_filter='HostThreadsDuringReloads.*' 2>&1 | tr -d '\r' | tee -a "$LOG" ||
  status=1
echo "figures:" | tee -a "$LOG"
grep -E '^(chunk fuzz|reloads|soak|host threads):' "$LOG" || true
exit $status
