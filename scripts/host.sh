#!/usr/bin/env bash
# Runs our host as a user types it: build/bin/quarnel-host.exe under Wine in the project's prefix
# (build/wineprefix, where the demo's settings are), with a virtual display of its own when there
# is none. With --64 as the first argument it runs build/bin/quarnel-host64.exe instead, the host
# for the 64-bit plug-ins; --64 is this script's, the host never sees it. The other arguments go
# to the host unchanged, and its exit code is this script's. The hosts and the plug-ins are built
# first if they are not there yet.
set -euo pipefail
source "$(dirname "$0")/common.sh"

HOST="$BIN/quarnel-host.exe"
if [ "${1:-}" = --64 ]; then
  HOST="$BIN/quarnel-host64.exe"
  shift
fi

if [ ! -f "$HOST" ]; then
  "$ROOT/scripts/install-deps.sh"
  configure_and_build "${USER_TARGETS[@]}" >&2
fi
ensure_wine_prefix >&2
ensure_display
status=0
wine "$HOST" "$@" || status=$?
exit $status
