#!/usr/bin/env bash
# The package as a user gets it: made by scripts/package.sh, unpacked into an empty folder, and
# both plug-ins loaded from there by the host from the package, with a dsplib.dll found on PATH
# as Buzz's would be. Run by ctest in the test suite's prefix and display.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BIN="$ROOT/build/bin"

zip="$(bash "$ROOT/scripts/package.sh" | tail -n 1)"
case "$zip" in */Quarnel-[0-9]*.zip) ;; *) echo "package.sh named no package: $zip"; exit 1 ;; esac
[ -f "$zip" ] || { echo "no package at $zip"; exit 1; }
version="$(basename "$zip" .zip)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/unpacked" "$work/buzz"
unzip -q "$zip" -d "$work/unpacked"
listing="$(cd "$work/unpacked" && find . -type f | sort | tr '\n' ' ')"
expected="./$version/MorvaneVst.dll ./$version/OrvaleVst.dll ./$version/ReadMe.txt ./$version/quarnel-host.exe "
[ "$listing" = "$expected" ] || { echo "the package holds: $listing; expected: $expected"; exit 1; }
guide="$work/unpacked/$version/ReadMe.txt"
for topic in dsplib.dll Quarnel.INI BuzzPath= --sweep --buzz-path; do
  grep -q -- "$topic" "$guide" || { echo "the user guide says nothing of $topic"; exit 1; }
done

# dsplib.dll as a user's Buzz folder holds it, that folder on PATH.
cp "$BIN/dsplib.dll" "$work/buzz/"
export WINEPATH="$(winepath -w "$work/buzz" 2>/dev/null)"
host="$work/unpacked/$version/quarnel-host.exe"
status=0
for plugin in OrvaleVst:"Orvale VST" MorvaneVst:"Morvane VST"; do
  dll="${plugin%%:*}" product="${plugin#*:}"
  out="$(wine "$host" "$(winepath -w "$work/unpacked/$version/$dll.dll" 2>/dev/null)" 2>&1 | tr -d '\r')" || {
    echo "$out"; echo "the packaged host did not load the packaged $dll.dll"; status=1; continue; }
  echo "$out"
  grep -q "^product: $product\$" <<<"$out" || { echo "$dll.dll did not say its product"; status=1; }
done
exit $status
