#!/usr/bin/env bash
# scripts/sweep.sh as the README has users type it, on a Gear folder copied away from Buzz's own
# folder: with --buzz-path naming Buzz's folder the machine that imports dsplib.dll runs against
# that folder's library and passes; without it the sweep says that the Gear folder's parent holds
# none, and the machine's row says none. Run by ctest in the test suite's prefix and display.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BIN="$ROOT/build/bin"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/copy/Gear/Generators" "$work/buzz"
cp "$BIN/UsesDsplibGen.dll" "$work/copy/Gear/Generators/"
cp "$BIN/dsplib-standin/dsplib.dll" "$work/buzz/"
status=0
fail() { echo "$1"; status=1; }

out="$(bash "$ROOT/scripts/sweep.sh" "$work/copy/Gear" --buzz-path "$work/buzz" --seconds 0.2 \
       --report "$work/with.html" 2>&1 | tr -d '\r')" || fail "the sweep with --buzz-path did not pass: $out"
buzz="$(winepath -w "$work/buzz" 2>/dev/null)"
grep -qF "$buzz\\dsplib.dll  pass" <<<"$out" || fail "the row does not name $buzz\\dsplib.dll: $out"
grep -q "no dsplib.dll" <<<"$out" && fail "a warning with --buzz-path: $out"
[ -f "$work/with.html" ] || fail "no report where --report said"

code=0
out="$(bash "$ROOT/scripts/sweep.sh" "$work/copy/Gear" --seconds 0.2 --report="$work/without.html" 2>&1 |
       tr -d '\r')" || code=$?
[ "$code" -eq 1 ] || fail "the sweep without a dsplib.dll ended with $code, not 1: $out"
grep -qF "warning: there is no dsplib.dll in $(winepath -w "$work/copy" 2>/dev/null)" <<<"$out" ||
  fail "no warning of the missing dsplib.dll: $out"
grep -Eq '^UsesDsplibGen\.dll .* none +fail' <<<"$out" || fail "the row does not say none: $out"

code=0
out="$(bash "$ROOT/scripts/sweep.sh" "$work/copy/Gear" --buzz-path "$work/nowhere" 2>&1)" || code=$?
[ "$code" -eq 2 ] || fail "--buzz-path of no folder ended with $code, not 2"
grep -q "there is no such folder" <<<"$out" || fail "--buzz-path of no folder: $out"
exit $status
