#!/usr/bin/env bash
# The package as a user gets it: made by scripts/package.sh, unpacked into an empty folder, and
# both plug-ins loaded from there by the host from the package, with a dsplib.dll nowhere but in
# the Buzz folder that Quarnel.INI names, where Buzz keeps its own; then both 64-bit plug-ins by
# the package's 64-bit host, each running the 32-bit plug-in beside it in the package's server,
# and showing that host what the 32-bit one showed ours. Run by ctest in the test suite's prefix
# and display; the settings file is put back afterwards.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BIN="$ROOT/build/bin"

zip="$(bash "$ROOT/scripts/package.sh" | tail -n 1)"
case "$zip" in */Quarnel-[0-9]*.zip) ;; *) echo "package.sh named no package: $zip"; exit 1 ;; esac
[ -f "$zip" ] || { echo "no package at $zip"; exit 1; }
version="$(basename "$zip" .zip)"

work="$(mktemp -d)"
settings="$WINEPREFIX/drive_c/windows/Quarnel.INI"
cp "$settings" "$work/settings-before"
trap 'cp "$work/settings-before" "$settings"; rm -rf "$work"' EXIT
mkdir "$work/unpacked" "$work/buzz"
unzip -q "$zip" -d "$work/unpacked"
listing="$(cd "$work/unpacked" && find . -type f | sort | tr '\n' ' ')"
expected="./$version/MorvaneVst.dll ./$version/MorvaneVst64.dll ./$version/OrvaleVst.dll ./$version/OrvaleVst64.dll "
expected+="./$version/QuarnelBridge32.exe ./$version/ReadMe.txt ./$version/quarnel-host.exe ./$version/quarnel-host64.exe "
[ "$listing" = "$expected" ] || { echo "the package holds: $listing; expected: $expected"; exit 1; }
guide="$work/unpacked/$version/ReadMe.txt"
for topic in dsplib.dll Quarnel.INI BuzzPath= --sweep --buzz-path OrvaleVst64.dll MorvaneVst64.dll \
             QuarnelBridge32.exe quarnel-host64; do
  grep -q -- "$topic" "$guide" || { echo "the user guide says nothing of $topic"; exit 1; }
done

# dsplib.dll as a user's Buzz folder holds it, that folder named by the settings file.
mkdir -p "$work/buzz/Gear/Generators" "$work/buzz/Gear/Effects"
cp "$BIN/dsplib-standin/dsplib.dll" "$work/buzz/"
buzz="$(winepath -w "$work/buzz" 2>/dev/null)"
printf '[Quarnel]\r\nBuzzPath=%s\r\n' "$buzz" >"$settings"
package="$work/unpacked/$version"
status=0

# The packaged host $1 run on the packaged plug-in $2: what it printed, on standard output for
# the caller and on standard error for the log; fails when the host did.
describe() {
  local out
  out="$(wine "$package/$1" "$(winepath -w "$package/$2" 2>/dev/null)" 2>&1 | tr -d '\r')" || {
    echo "$out" >&2; echo "the packaged $1 did not load the packaged $2" >&2; return 1; }
  echo "$out" >&2
  echo "$out"
}

# The lines from the unique ID to the VST version.
identity() {
  sed -n '/^unique ID: /,/^VST version: /p' <<<"$1"
}

for plugin in OrvaleVst:"Orvale VST" MorvaneVst:"Morvane VST"; do
  dll="${plugin%%:*}" product="${plugin#*:}"
  out32="$(describe quarnel-host.exe "$dll.dll")" || { status=1; continue; }
  grep -q "^product: $product\$" <<<"$out32" || { echo "$dll.dll did not say its product"; status=1; }
  grep -qxF "Buzz's DSP library: $buzz\dsplib.dll" <<<"$out32" ||
    { echo "$dll.dll did not take the Buzz folder's dsplib.dll"; status=1; }
  out64="$(describe quarnel-host64.exe "${dll}64.dll")" || { status=1; continue; }
  [ -n "$(identity "$out64")" ] && [ "$(identity "$out64")" = "$(identity "$out32")" ] || {
    echo "${dll}64.dll showed the 64-bit host other than what $dll.dll showed ours:"
    diff <(identity "$out32") <(identity "$out64") || true
    status=1
  }
done
exit $status
