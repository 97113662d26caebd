#!/usr/bin/env bash
# Tries every machine of a Buzz Gear folder through the plug-ins, each in a host process of its
# own, prints a table of what each did and writes it as build/sweep-report.html (or the file
# --report names). The machines run against the dsplib.dll of Buzz's folder: the Gear folder's
# parent, or the folder --buzz-path DIR names (a Linux path, as the Gear folder's is). Other
# options after the folder go to quarnel-host (--seconds, --time-limit, ...).
set -euo pipefail
source "$(dirname "$0")/common.sh"

if [ $# -lt 1 ] || [ ! -d "$1" ]; then
  echo "usage: bash scripts/sweep.sh GEAR-FOLDER [--buzz-path BUZZ-FOLDER] [quarnel-host options]" >&2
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

# The host reads Windows paths: the folder of --buzz-path and the file of --report are handed on
# as Wine names them.
options=()
while [ $# -gt 0 ]; do
  case "$1" in
    --buzz-path=* | --report=*) name="${1%%=*}" value="${1#*=}" ;;
    --buzz-path | --report)
      [ $# -ge 2 ] || { echo "sweep.sh: $1 needs a value" >&2; exit 2; }
      name="$1" value="$2"
      shift ;;
    *) options+=("$1"); shift; continue ;;
  esac
  shift
  if [ "$name" = --report ]; then
    REPORT="$value"
    continue
  fi
  [ -d "$value" ] || { echo "sweep.sh: --buzz-path $value: there is no such folder" >&2; exit 2; }
  options+=(--buzz-path "$(winepath -w "$(cd "$value" && pwd)" 2>/dev/null)")
done

status=0
wine "$BIN/quarnel-host.exe" --sweep "$(winepath -w "$GEAR" 2>/dev/null)" \
  --report "$(winepath -w "$REPORT" 2>/dev/null)" "${options[@]}" || status=$?
echo "the report: $REPORT"
exit $status
