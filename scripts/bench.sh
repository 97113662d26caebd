#!/usr/bin/env bash
# The benchmark: install what is missing, build, set up a Buzz directory holding the bench
# machines, then run build/bin/quarnel-bench.exe under Wine and print its table, then
# build/bin/quarnel-bench64.exe and the bridge's rows. Not a test: its figures depend on the
# machine it runs on.
set -euo pipefail
source "$(dirname "$0")/common.sh"

BENCH_BUZZ="$BUILD/bench-buzz"

# The bench machines in the Gear folders, the stand-in dsplib.dll in the main folder, and our
# settings file pointing there; the plug-ins reload a machine from there when the benchmark hands
# them a chunk naming it, and take dsplib.dll from there. The stand-in counts the calls it gets.
make_bench_buzz() {
  rm -rf "$BENCH_BUZZ"
  mkdir -p "$BENCH_BUZZ/Gear/Generators" "$BENCH_BUZZ/Gear/Effects"
  cp "$STANDIN_DSPLIB" "$BENCH_BUZZ/dsplib.dll"
  cp "$BIN"/BenchGen*.dll "$BENCH_BUZZ/Gear/Generators/"
  cp "$BIN"/BenchEff*.dll "$BENCH_BUZZ/Gear/Effects/"
  write_buzz_settings "$BENCH_BUZZ"
}

# Beside the benchmark's counting build of the server, which the build put there: the plug-ins
# that start it and the one it runs.
make_bridge_bench_folder() {
  local folder="$BIN/bench-bridge"
  cp "$BIN"/OrvaleVst64.dll "$BIN"/MorvaneVst64.dll "$BIN"/OrvaleVst.dll "$BIN"/MorvaneVst.dll "$folder/"
}

"$ROOT/scripts/install-deps.sh"
configure_and_build >/dev/null
# The bench's settings point at its own machines: they go into the test suite's prefix, not the
# user's, whose settings name the demo's.
use_test_prefix
ensure_wine_prefix
# The editor row needs a display; without one a virtual display is started.
[ -n "${DISPLAY:-}" ] || start_display || echo "(using the wineserver already running)"
make_bench_buzz
make_bridge_bench_folder
cd "$BIN"
status=0
wine "$BIN/quarnel-bench.exe" || status=$?
echo
wine "$BIN/quarnel-bench64.exe" || status=$?
exit "$status"
