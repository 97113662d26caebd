#!/usr/bin/env bash
# scripts/host.sh as docs/host.md has users type it: it runs our host (with --64 the 64-bit one)
# in the project's prefix, starts a display of its own when there is none, passes the host's
# exit code on, and with --buzz-path has the plug-ins take that folder's dsplib.dll; and the
# host page's examples go through it rather than through a bare wine call.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$ROOT"
status=0
fail() { echo "$1"; status=1; }

out="$(env -u DISPLAY bash scripts/host.sh --version 2>&1 | tr -d '\r')" || fail "host.sh --version failed: $out"
grep -q '^quarnel-host [0-9]' <<<"$out" || fail "host.sh --version printed: $out"

# --64 picks the 64-bit host and is not passed on.
out="$(bash scripts/host.sh --64 --version 2>&1 | tr -d '\r')" || fail "host.sh --64 --version failed: $out"
grep -q '^quarnel-host64 [0-9]' <<<"$out" || fail "host.sh --64 --version printed: $out"

out="$(bash scripts/host.sh build/bin/MorvaneVst.dll 2>&1 | tr -d '\r')" || fail "host.sh with a plug-in failed: $out"
grep -q '^product: Morvane VST$' <<<"$out" || fail "host.sh with a plug-in printed: $out"

# --buzz-path names Buzz's folder for good, and the plug-in takes that folder's dsplib.dll; the
# suite's settings file is put back afterwards.
settings="$WINEPREFIX/drive_c/windows/Quarnel.INI"
buzz="$(mktemp -d)"
cp "$settings" "$buzz.ini"
trap 'cp "$buzz.ini" "$settings"; rm -rf "$buzz" "$buzz.ini"' EXIT
mkdir -p "$buzz/Gear/Effects"
cp build/bin/dsplib-standin/dsplib.dll "$buzz/"
out="$(bash scripts/host.sh --buzz-path "$buzz" build/bin/MorvaneVst.dll 2>&1 | tr -d '\r')" ||
  fail "host.sh --buzz-path failed: $out"
grep -qxF "Buzz's DSP library: $(winepath -w "$buzz" 2>/dev/null)\dsplib.dll" <<<"$out" ||
  fail "host.sh --buzz-path: the plug-in did not take that folder's dsplib.dll: $out"

code=0
out="$(bash scripts/host.sh --frobnicate 2>&1 | tr -d '\r')" || code=$?
[ "$code" -eq 2 ] || fail "host.sh --frobnicate ended with $code, not 2"
grep -q -- "--help" <<<"$out" || fail "host.sh --frobnicate gave no hint: $out"

page="$(cat docs/host.md 2>/dev/null)" || fail "there is no docs/host.md"
grep -q 'bash scripts/host.sh' <<<"$page" || fail "docs/host.md does not use scripts/host.sh"
if grep -q 'wine build/bin/quarnel-host' <<<"$page"; then
  fail "docs/host.md still runs the host through a bare wine call"
fi
exit $status
