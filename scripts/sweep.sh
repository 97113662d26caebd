#!/usr/bin/env bash
# Tries every machine of a Buzz Gear folder through the plug-ins, each in a host process of its
# own, prints a table of what each did and writes it as build/sweep-report.html. Options after
# the folder go to quarnel-host (--seconds, --time-limit, ...).
set -euo pipefail
source "$(dirname "$0")/common.sh"

if [ $# -lt 1 ] || [ ! -d "$1" ]; then
  echo "usage: bash scripts/sweep.sh GEAR-FOLDER [quarnel-host options]" >&2
  exit 2
fi
GEAR="$(cd "$1" && pwd)"
shift
REPORT="$BUILD/sweep-report.html"

"$ROOT/scripts/install-deps.sh"
configure_and_build "${USER_TARGETS[@]}"
ensure_wine_prefix
# The editor needs a display; a wineserver still running for the prefix serves as it is.
[ -n "${DISPLAY:-}" ] || start_display || echo "(using the wineserver already running)"

status=0
wine "$BIN/quarnel-host.exe" --sweep "$(winepath -w "$GEAR" 2>/dev/null)" \
  --report "$(winepath -w "$REPORT" 2>/dev/null)" "$@" || status=$?
echo "the report: $REPORT"
exit $status
