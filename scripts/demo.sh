#!/usr/bin/env bash
# The main job: install what is missing, build both plug-ins, and show what a host sees of each.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$ROOT/scripts/install-deps.sh"
configure_and_build
ensure_wine_prefix

for plugin in OrvaleVst MorvaneVst; do
  wine "$BIN/quarnel-host.exe" "$BIN/$plugin.dll"
  echo
done
echo "plug-ins built in $BIN"
