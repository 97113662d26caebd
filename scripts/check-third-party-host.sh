#!/usr/bin/env bash
# Manual check, not part of CI: can a VST 2 host that none of us wrote load our two plug-ins, read
# their identity and run audio through them? The host is Debian's LMMS 1.2 with its Wine-based
# 32-bit VST server. It builds nothing: it expects build/bin from `bash scripts/demo.sh`.
#
#   bash scripts/check-third-party-host.sh [BIN_DIR]      (BIN_DIR defaults to build/bin)
#
# It prints a verdict per DLL and exits non-zero if LMMS failed to load either, read an identity
# other than ours, or did not get the expected audio back. The evidence stays in
# $TMPDIR/quarnel-third-party-host/evidence/ (TMPDIR defaulting to /tmp).
#
# How the evidence is got: LMMS renders a small project from the command line for each plug-in.
# Of what its VST server reads from a plug-in, LMMS prints only the unique ID (stdout) and the I/O
# counts (a debug message on stderr); name, vendor, product, version, parameter and program counts
# reach LMMS as messages over a local socket, and only its GUI shows them. So LMMS runs under strace
# and the messages it read from that socket are decoded: that is exactly what the host knows.
# LMMS reads no synth flag nor plug-in category: the project makes a DLL its instrument or effect.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BIN=$(cd "${1:-$ROOT/build/bin}" 2>/dev/null && pwd) || { echo "no such folder: ${1:-$ROOT/build/bin}" >&2; exit 2; }
# Outside the work tree: a Wine prefix kept between runs, and the evidence of the last run.
STATE="${TMPDIR:-/tmp}/quarnel-third-party-host"
OUT="$STATE/evidence"
# Debian's own Python, not whatever python3 comes first on PATH.
PYTHON=/usr/bin/python3
START=$SECONDS

for dll in OrvaleVst.dll MorvaneVst.dll; do
  if [ ! -f "$BIN/$dll" ]; then
    echo "missing $BIN/$dll: run 'bash scripts/demo.sh' first" >&2
    exit 2
  fi
done

# --- packages -------------------------------------------------------------------------------
# Debian builds LMMS's VST support (the VeSTige instrument, the VST effect and the Wine server
# RemoteVstPlugin) only for i386, in lmms-vst-server:i386, and an amd64 LMMS cannot load those
# i386 libraries: so LMMS itself must be lmms:i386, which replaces an amd64 lmms if there is one.
PACKAGES=(lmms:i386 lmms-vst-server:i386 xvfb strace python3)
missing=()
for package in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$' ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages (install them as root): ${missing[*]}" >&2
    exit 2
  fi
  echo "installing ${missing[*]}"
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
LMMS_VERSION=$(dpkg-query -W -f='${Version}' lmms:i386)

# --- a private, disposable world for LMMS and Wine ------------------------------------------
rm -rf "$OUT"
mkdir -p "$OUT"
WORK=$(mktemp -d "$STATE/work.XXXXXX")
# One temporary folder for LMMS and Wine alike: LMMS makes its socket to the VST server there,
# which the trace below finds it by, and Wine its wineserver's socket, which every Wine process of
# this check must find the same.
export TMPDIR="$WORK/tmp"
mkdir -p "$TMPDIR"
# A Wine prefix of its own, kept between runs (creating one takes a while), so that stopping its
# wineserver at the end can never stop anyone else's.
export WINEPREFIX="$STATE/wineprefix"
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine's errors about loading modules stay on: they say which import of a plug-in is missing.
export WINEDEBUG="${WINEDEBUG:--all,err+module}"
# LMMS keeps its settings in ~/.lmmsrc.xml: a scratch home leaves the user's alone.
export HOME="$WORK/home"
mkdir -p "$HOME"
# LMMS 1.2 needs no window in render mode; Qt must not look for one either.
export QT_QPA_PLATFORM=offscreen
# LMMS's settings for these renders: its default period of 256 frames, said out loud because the
# audio check counts periods; and no auto-quit, which would stop running an effect after some
# silence (and pass the audio by it), so that the effect sees every period of the song.
PERIOD=256
cat >"$WORK/lmmsrc.xml" <<EOF
<?xml version="1.0"?>
<!DOCTYPE lmms-config-file>
<lmms version="1.2.2">
  <mixer framesperaudiobuffer="$PERIOD"/>
  <ui disableautoquit="1"/>
  <paths workingdir="$HOME/lmms/"/>
</lmms>
EOF

XVFB_PID=""
cleanup() {
  wineserver -k 2>/dev/null || true
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

# The VST server is a Wine program that makes windows (a message window at least), so it needs an
# X display: a virtual one unless the caller has one.
if [ -z "${DISPLAY:-}" ]; then
  n=90
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$n"
  for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "creating the Wine prefix $WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wineserver -w
fi
# A persistent wineserver, with Wine's services started now (by the first Wine program): started
# under strace, they would be traced too and keep strace running after LMMS has finished. That
# program tells Wine's debugger to print a crash to stderr instead of waiting on a crash dialog.
wineserver -p
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1 ||
  { echo "Wine does not run in $WINEPREFIX" >&2; exit 2; }
# With their editor, the plug-ins ask in a dialog for the Buzz folder when they are first loaded,
# unless Quarnel.INI in the Windows folder names one (an empty name counts). LMMS would wait on
# that dialog for ever in render mode, where nobody can answer it: so the name is set, to nothing.
printf '[Quarnel]\r\nBuzzPath=\r\n' >"$WINEPREFIX/drive_c/windows/Quarnel.INI"

# LMMS's VST server loads a plug-in by its full path, and Wine, like Windows, then looks for the
# plug-in's imports on the search path, not beside the plug-in: the plug-ins import nothing but
# system DLLs, and take Buzz's dsplib.dll from the Buzz folder, so nothing goes on Wine's PATH.

# --- projects ---------------------------------------------------------------------------------
# song TRACKS: an LMMS 1.2 project, one bar at 120 BPM (2 s), with the given tracks.
song() {
  cat <<EOF
<?xml version="1.0"?>
<!DOCTYPE lmms-project>
<lmms-project version="1.0" creator="LMMS" creatorversion="1.2.2" type="song">
  <head timesig_numerator="4" timesig_denominator="4" bpm="120" mastervol="100" masterpitch="0"/>
  <song>
    <trackcontainer type="song">
$1
    </trackcontainer>
    <fxmixer>
      <fxchannel num="0" name="Master" muted="0" soloed="0" volume="1">
        <fxchain numofeffects="0" enabled="0"/>
      </fxchannel>
    </fxmixer>
    <controllers/>
  </song>
</lmms-project>
EOF
}

# track INSTRUMENT FXCHAIN: an instrument track playing two notes over the bar.
track() {
  cat <<EOF
      <track type="0" name="Default preset" muted="0" solo="0">
        <instrumenttrack vol="100" pan="0" fxch="0" pitch="0" pitchrange="1" basenote="57" usemasterpitch="1">
          $1
          $2
        </instrumenttrack>
        <pattern type="1" name="" pos="0" len="192" steps="16" muted="0">
          <note key="57" vol="100" pan="0" pos="0" len="96"/>
          <note key="64" vol="80" pan="0" pos="96" len="96"/>
        </pattern>
      </track>
EOF
}

# program="0" makes LMMS set a program, and its VST server answer with "current/count: name".
song "$(track "<instrument name=\"vestige\"><vestige plugin=\"$BIN/OrvaleVst.dll\" program=\"0\"/></instrument>" \
  '<fxchain numofeffects="0" enabled="0"/>')" >"$WORK/orvale.mmp"

# The effect runs on LMMS's own three-oscillator synth, a deterministic stereo source (the
# oscillators are panned apart); the reference is the same song without the effect. wet="1" takes
# the plug-in's output alone, with none of the input mixed in.
SOURCE='<instrument name="tripleoscillator"><tripleoscillator vol0="33" vol1="33" vol2="33"
            wavetype0="0" wavetype1="2" wavetype2="1" coarse0="0" coarse1="-12" coarse2="7"
            pan0="-50" pan1="50" pan2="0"/></instrument>'
song "$(track "$SOURCE" "<fxchain numofeffects=\"1\" enabled=\"1\">
            <effect name=\"vsteffect\" on=\"1\" wet=\"1\" gate=\"0\">
              <vsteffectcontrols program=\"0\"/>
              <key><attribute name=\"file\" value=\"$BIN/MorvaneVst.dll\"/></key>
            </effect>
          </fxchain>")" >"$WORK/morvane.mmp"
song "$(track "$SOURCE" '<fxchain numofeffects="0" enabled="0"/>')" >"$WORK/reference.mmp"

# --- rendering --------------------------------------------------------------------------------
# render NAME [traced]: renders $WORK/NAME.mmp to $OUT/NAME.wav (32-bit float, 44.1 kHz, no
# oversampling), LMMS's output in $OUT/NAME.lmms.log. Traced, LMMS runs under strace: one file per
# thread (a message is read whole by one thread), only read(), fds decoded so that the socket to
# the VST server is known by its path, $TMPDIR/{uuid}.
render() {
  local name=$1 traced=${2:-} status=0
  local dir="$WORK/$name"
  mkdir -p "$dir/trace"
  local command=(lmms --allowroot --config "$WORK/lmmsrc.xml" render "$WORK/$name.mmp" -f wav -a -x 1 -o "$OUT/$name.wav")
  if [ -n "$traced" ]; then
    command=(strace --seccomp-bpf -f -ff -qq -ttt -yy -xx -s 65535 -e trace=read -o "$dir/trace/t" "${command[@]}")
  fi
  (cd "$dir" && timeout 120 "${command[@]}") >"$dir/stdout" 2>"$dir/stderr" || status=$?
  # stderr holds a progress bar drawn with carriage returns and backspaces: keep the text lines.
  { cat "$dir/stdout"; tr '\r\b' '\n' <"$dir/stderr" | grep -v -E '^\s*[|/\\-]?\s*$|^\s*\|-*' || true; } \
    >"$OUT/$name.lmms.log"
  case $status in
    0) ;;
    124) echo "LMMS exited with status 124: stopped after 120 s (one cause: a plug-in waiting on a" \
           "dialog that nobody sees)" >>"$OUT/$name.lmms.log" ;;
    *) echo "LMMS exited with status $status" >>"$OUT/$name.lmms.log" ;;
  esac
}

echo "host: LMMS $LMMS_VERSION (Debian lmms:i386 and lmms-vst-server:i386), Wine $(wine --version 2>/dev/null)"
render orvale traced
render morvane traced
render reference

# --- verdicts ---------------------------------------------------------------------------------
verdict() {
  "$PYTHON" - "$@" <<'PY'
import re, struct, sys
from pathlib import Path

name, role, dll, unique_id, product, vendor, work, out, period = sys.argv[1:10]
reference = sys.argv[10] if len(sys.argv) > 10 else None
period = int(period)
work, out = Path(work), Path(out)

# LMMS 1.2's remote-plugin protocol (include/RemotePlugin.h, plugins/vst_base/communication.h):
# a message is an int32 id, an int32 count, then count strings, each an int32 length and its
# bytes; numbers travel as decimal strings.
NAMES = {1: "HostInfoGotten", 2: "InitDone", 4: "SampleRateInformation", 5: "BufferSizeInformation",
         6: "InformationUpdated", 9: "ProcessingDone", 11: "ChangeInputCount", 12: "ChangeOutputCount",
         13: "ChangeInputOutputCount", 24: "DebugMessage", 72: "VstCurrentProgram",
         73: "VstCurrentProgramName", 74: "VstSetProgram", 77: "VstFailedLoadingPlugin", 78: "VstBadDllFormat",
         79: "VstPluginWindowID", 80: "VstPluginEditorGeometry", 81: "VstPluginName",
         82: "VstPluginVersion", 83: "VstPluginVendorString", 84: "VstPluginProductString",
         86: "VstPluginUniqueID", 88: "VstParameterCount", 89: "VstParameterDump"}

def unhex(text):
    return bytes.fromhex(text.replace("\\x", ""))

READ = re.compile(r'^(\d+\.\d+) read\(\d+<UNIX-STREAM:\[\d+->\d+,"((?:\\x[0-9a-f]{2})*)"\]>, '
                  r'"((?:\\x[0-9a-f]{2})*)"(?:\.\.\.)?, \d+\) = \d+$')
SOCKET = re.compile(re.escape(str(work / "tmp")) + r"/\{[0-9a-f-]+\}$")

def messages_of(trace):
    """What one LMMS thread read from the socket to the VST server, as (time, id, strings)."""
    chunks = []
    for line in trace.read_text(errors="replace").splitlines():
        m = READ.match(line)
        if m and SOCKET.match(unhex(m.group(2)).decode(errors="replace")):
            chunks.append((float(m.group(1)), unhex(m.group(3))))
    data = b"".join(c for _, c in chunks)
    starts, offset = [], 0
    for t, c in chunks:
        starts.append((offset, t))
        offset += len(c)
    def time_at(position):
        return max((t for o, t in starts if o <= position), default=0.0)
    result, pos = [], 0
    def take(n):
        nonlocal pos
        if n < 0 or pos + n > len(data):
            raise ValueError
        pos += n
        return data[pos - n:pos]
    while pos < len(data):
        begin = pos
        try:
            ident, count = struct.unpack("<ii", take(8))
            if not 0 <= count < 100000:
                raise ValueError
            strings = [take(struct.unpack("<i", take(4))[0]).decode(errors="replace") for _ in range(count)]
        except ValueError:
            break   # a cut-off tail: the thread was still reading when LMMS quit
        result.append((time_at(begin), ident, strings))
    return result

received = sorted(m for trace in (work / name / "trace").glob("t.*") for m in messages_of(trace))
log_lines = (out / f"{name}.lmms.log").read_text(errors="replace").splitlines()

def last(ident):
    found = [s for _, i, s in received if i == ident]
    return found[-1] if found else None

with open(out / f"{name}.received.txt", "w") as f:
    t0 = received[0][0] if received else 0.0
    for t, ident, strings in received:
        f.write(f"{t - t0:9.3f}s  {ident:3d} {NAMES.get(ident, '?'):24s} {strings!r}\n")

def frames_of(path):
    """The samples of a 32-bit float WAV file LMMS wrote."""
    raw = Path(path).read_bytes()
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(raw):
        chunk, size = raw[pos:pos + 4], struct.unpack("<I", raw[pos + 4:pos + 8])[0]
        body = raw[pos + 8:pos + 8 + size]
        if chunk == b"fmt ":
            fmt = struct.unpack("<HH", body[:4])
        elif chunk == b"data":
            samples = struct.unpack(f"<{len(body) // 4}f", body[:len(body) // 4 * 4])
        pos += 8 + size + (size & 1)
    if fmt != (3, 2) or samples is None:
        raise ValueError(f"{path}: not stereo 32-bit float")
    return samples

problems, notes = [], []
def expect(what, got, wanted):
    if got != wanted:
        problems.append(f"{what}: LMMS read {got!r}, ours is {wanted!r}")

loaded = last(2) is not None and last(77) is None and last(78) is None
printed_id = next((l.split(": ", 1)[1] for l in log_lines if l.startswith("unique ID: ")), None)
# What LMMS, its VST server and Wine say when a plug-in fails to load, crashes or hangs.
problems += [l.strip() for l in log_lines if any(s in l for s in (
    "could not be loaded", "not connect", "plugin died", "LMMS exited", "wine: ", "err:"))]
if not loaded:
    # and what the VST server told LMMS about it (no entry point, not a VST plug-in, ...)
    problems[:0] = ["LMMS did not load the plug-in"] + [
        "VST server: " + strings[0].strip() for _, i, strings in received if i == 24 and strings]
else:
    expect("unique ID (printed by LMMS)", printed_id, unique_id)
    io = last(13)
    expect("inputs, outputs", io and tuple(int(x) for x in io), (2, 2))
    expect("vendor", (last(83) or [None])[0], vendor)
    expect("product", (last(84) or [None])[0], product)
    expect("parameters", int((last(88) or ["-1"])[0]), 0)
    dump = last(89)
    expect("parameters in the parameter dump", dump and int(dump[0]), 0)
    program = (last(73) or [""])[0]
    programs = re.match(r"\d+/(-?\d+): ", program)
    expect("programs", programs and int(programs.group(1)), 0)
    effect_name = (last(81) or [None])[0]
    if not effect_name:
        notes.append("effGetEffectName is answered with nothing: LMMS names a VST by it, so its "
                     "VeSTige view shows no plug-in name")

blocks = sum(1 for _, i, _ in received if i == 9)
audio = "no audio checked"
rendered = loaded
try:
    samples = frames_of(out / f"{name}.wav") if loaded else None
    source = frames_of(out / f"{reference}.wav") if loaded and reference else None
except (OSError, ValueError, struct.error) as error:
    problems.append(f"no usable render: {error}")
    rendered = False
if rendered:
    frames = len(samples) // 2
    # Every period of the song must have gone through the plug-in: LMMS passes by an effect that
    # is not running, and outputs silence for an instrument that failed, so neither would show.
    if blocks * period < frames:
        problems.append(f"LMMS got {blocks} periods of {period} frames back from the plug-in, "
                        f"fewer than the {frames} frames rendered")
    peak = max(map(abs, samples), default=0.0)
    audio = f"{blocks} periods processed by the plug-in; "
    if role == "instrument":
        if frames == 0 or peak != 0.0:
            problems.append(f"the output should be silence (no machine loaded): {frames} frames, peak {peak}")
            audio += f"output of {frames} frames is not silence (peak {peak})"
        else:
            audio += f"output {frames} frames of silence, as it should be with no machine loaded"
    else:
        source_peak = max(map(abs, source), default=0.0)
        differing = sum(1 for a, b in zip(samples, source) if a != b)
        worst = max((abs(a - b) for a, b in zip(samples, source)), default=0.0)
        left_right = sum(1 for i in range(0, len(source) - 1, 2) if source[i] != source[i + 1])
        if source_peak == 0.0 or left_right == 0:
            problems.append("the reference input is not a stereo signal: the check proves nothing")
        if len(samples) != len(source) or differing:
            problems.append(f"the output should equal the input: {frames} frames out, {len(source) // 2} "
                            f"in, {differing} of the samples differ (worst by {worst})")
            audio += f"output differs from the input in {differing} samples"
        else:
            audio += (f"output identical to the input, sample for sample, over {frames} frames "
                      f"(input peak {source_peak:.3f}, {left_right} frames with left != right)")

print(f"{dll}: {'PASS' if not problems else 'FAIL'}")
if loaded:
    version = (last(82) or ["?"])[0]
    print(f"  LMMS printed       unique ID: {printed_id}")
    print(f"  VST server said    {next((l.split(': ', 1)[1] for l in log_lines if 'DebugMessage: inputs' in l), '-')}")
    print(f"  LMMS read          inputs {io[0] if io else '?'}, outputs {io[1] if io else '?'}; "
          f"parameters {(last(88) or ['?'])[0]}; program {program!r}")
    print(f"                     product {(last(84) or ['?'])[0]!r}, vendor {(last(83) or ['?'])[0]!r}, "
          f"name {effect_name!r}, vendor version {version}")
    print(f"  audio              {audio}")
for p in problems:
    print(f"  problem: {p}")
for n in notes:
    print(f"  note: {n}")
sys.exit(1 if problems else 0)
PY
}

status=0
verdict orvale instrument OrvaleVst.dll QrnI "Orvale VST" "Vantrel Sofware" "$WORK" "$OUT" "$PERIOD" ||
  status=1
verdict morvane effect MorvaneVst.dll QrnE "Morvane VST" "Vantrel Sofware" "$WORK" "$OUT" "$PERIOD" reference ||
  status=1
echo "evidence in $OUT; took $((SECONDS - START)) s"
exit "$status"
