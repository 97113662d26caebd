#!/usr/bin/env bash
# Runs our host as a user types it: build/bin/quarnel-host.exe under Wine in the project's prefix
# (build/wineprefix, where the demo's settings are), with a virtual display of its own when there
# is none. The arguments go to the host unchanged, and its exit code is this script's. The host
# and the plug-ins are built first if they are not there yet.
set -euo pipefail
source "$(dirname "$0")/common.sh"

if [ ! -f "$BIN/quarnel-host.exe" ] || [ ! -f "$BIN/dsplib.dll" ]; then
  "$ROOT/scripts/install-deps.sh"
  configure_and_build "${USER_TARGETS[@]}" >&2
fi
ensure_wine_prefix >&2
ensure_display
status=0
wine "$BIN/quarnel-host.exe" "$@" || status=$?
exit $status
