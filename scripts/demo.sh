#!/usr/bin/env bash
# The main job: install what is missing, build both plug-ins, show what a host sees of each, then
# play a short tune through OrvaleVst with the demo synth and run it through MorvaneVst with the
# demo delay, both machines loaded through the plug-ins' editors.
set -euo pipefail
source "$(dirname "$0")/common.sh"

DEMO_BUZZ="$BUILD/demo-buzz"
DEMO_OUT="$BUILD/demo"
RATE=44100
EIGHTH=$((RATE / 4))  # frames in an eighth note at 120 BPM

# A Buzz installation of two machines and the stand-in for Buzz's dsplib.dll in its main folder,
# where Buzz keeps its own, and our settings file pointing at it.
make_demo_buzz() {
  mkdir -p "$DEMO_BUZZ/Gear/Generators" "$DEMO_BUZZ/Gear/Effects"
  cp "$STANDIN_DSPLIB" "$DEMO_BUZZ/dsplib.dll"
  cp "$BIN/DemoSynth.dll" "$DEMO_BUZZ/Gear/Generators/"
  cp "$BIN/DemoDelay.dll" "$DEMO_BUZZ/Gear/Effects/"
  write_buzz_settings "$DEMO_BUZZ"
}

# demo/tune.notes as an --events list on MIDI channel 1; each note ends a little early, so that
# the next one starts cleanly.
tune_events() {
  local start length note events=""
  while read -r start length note; do
    case "$start" in '#'* | '') continue ;; esac
    local on=$((start * EIGHTH)) off=$(((start + length) * EIGHTH - EIGHTH / 8))
    events+="$(printf '%d:90 %02X 64,%d:80 %02X 00,' "$on" "$note" "$off" "$note")"
  done <"$ROOT/demo/tune.notes"
  echo "${events%,}"
}

"$ROOT/scripts/install-deps.sh"
# Only what the demo runs; the test programs are test.sh's.
configure_and_build "${USER_TARGETS[@]}" dsplib_standin DemoSynth DemoDelay
ensure_wine_prefix
# The editor needs a display. Before any other Wine call: start_display starts the wineserver,
# and refuses if one still runs for this prefix (a test run's, or one lingering after a Wine
# call), which serves the demo just as well.
[ -n "${DISPLAY:-}" ] || start_display || echo "(using the wineserver already running)"
make_demo_buzz

for plugin in OrvaleVst MorvaneVst; do
  wine "$BIN/quarnel-host.exe" "$BIN/$plugin.dll"
  echo
done

mkdir -p "$DEMO_OUT"
tune="$(winepath -w "$DEMO_OUT/tune.wav" 2>/dev/null)"
delayed="$(winepath -w "$DEMO_OUT/tune-delay.wav" 2>/dev/null)"
soft="$(winepath -w "$DEMO_OUT/tune-soft.wav" 2>/dev/null)"
wine "$BIN/quarnel-host.exe" --machine DemoSynth.dll --events "$(tune_events)" --out "$tune" "$BIN/OrvaleVst.dll"
echo
# The same tune with the synth's sliders moved, as a user would: a sine wave, a darker filter.
wine "$BIN/quarnel-host.exe" --machine DemoSynth.dll --slider 0=0 --slider 3=60 --events "$(tune_events)" \
  --out "$soft" "$BIN/OrvaleVst.dll"
echo
# Two seconds more than the tune, for the echoes to die away.
tune_seconds=$(($(stat -c %s "$DEMO_OUT/tune.wav") / (8 * RATE) + 2))
wine "$BIN/quarnel-host.exe" --machine DemoDelay.dll --slider 2=90 --input "$tune" --seconds "$tune_seconds" --out "$delayed" \
  "$BIN/MorvaneVst.dll"
echo
# The tune again through the 64-bit instrument in our 64-bit host, as a 64-bit host's user plays
# it: the plug-in runs its 32-bit twin in a server process, and must sound the same to the bit.
wine "$BIN/quarnel-host64.exe" "$BIN/OrvaleVst64.dll"
echo
tune64="$(winepath -w "$DEMO_OUT/tune-64.wav" 2>/dev/null)"
wine "$BIN/quarnel-host64.exe" --machine DemoSynth.dll --events "$(tune_events)" --out "$tune64" "$BIN/OrvaleVst64.dll"
if ! cmp -s "$DEMO_OUT/tune.wav" "$DEMO_OUT/tune-64.wav"; then
  echo "the tune through OrvaleVst64 differs from the tune through OrvaleVst" >&2
  exit 1
fi
echo
echo "plug-ins built in $BIN"
echo "the tune, played by OrvaleVst with DemoSynth.dll: $DEMO_OUT/tune.wav"
echo "the tune with the synth's Wave and Cutoff sliders moved: $DEMO_OUT/tune-soft.wav"
echo "the tune through MorvaneVst with DemoDelay.dll:   $DEMO_OUT/tune-delay.wav"
echo "the tune through OrvaleVst64 in the 64-bit host, identical to the first: $DEMO_OUT/tune-64.wav"
