# Shared settings for the project's scripts; sourced, not run.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="$ROOT/build"
BIN="$BUILD/bin"

# A prefix of our own inside the build tree, never the user's ~/.wine: build/wineprefix is the
# user's (the demo's settings, scripts/host.sh), build/wineprefix-test the test suite's, so that a
# test run leaves the user's settings file alone. QUARNEL_WINEPREFIX picks another one. Wine must
# not try to install its .NET and HTML engines: there is nothing to download them from.
USER_WINEPREFIX="$BUILD/wineprefix"
TEST_WINEPREFIX="$BUILD/wineprefix-test"
export WINEPREFIX="${QUARNEL_WINEPREFIX:-$USER_WINEPREFIX}"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG="${WINEDEBUG:--all}"

configure() {
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw32.cmake" \
        -DCMAKE_BUILD_TYPE=Release >/dev/null
}

# Everything, or only the targets named; QUARNEL_JOBS jobs at once (default: one per processor).
configure_and_build() {
  configure
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake --build "$BUILD" -j "${QUARNEL_JOBS:-$(nproc)}" "${targets[@]}"
}

# What a user runs: both plug-ins and our host; the server that runs them for 64-bit hosts, and
# the 64-bit tree (the 64-bit plug-ins and quarnel-host64). Buzz's dsplib.dll is the user's own,
# in their Buzz folder.
USER_TARGETS=(OrvaleVst MorvaneVst quarnel-host QuarnelBridge32 quarnel64)
# The tests' stand-in for Buzz's dsplib.dll, in a folder of its own: on no program's DLL search
# path, as Buzz's own is not. The test suite, the demo and the benchmark copy it into the Buzz
# folders they make, where Buzz keeps it.
STANDIN_DSPLIB="$BIN/dsplib-standin/dsplib.dll"

# A 64-bit prefix runs both the 32-bit programs and the 64-bit ones. A 32-bit prefix from an
# earlier version of ours is made anew, keeping our settings file.
ensure_wine_prefix() {
  if [ -f "$WINEPREFIX/system.reg" ] && ! grep -q '^#arch=win64' "$WINEPREFIX/system.reg"; then
    echo "the Wine prefix $WINEPREFIX runs 32-bit programs only: making it anew"
    local settings="$WINEPREFIX/drive_c/windows/Quarnel.INI" kept=""
    [ -f "$settings" ] && kept=$(mktemp) && cp "$settings" "$kept"
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    create_wine_prefix
    [ -n "$kept" ] && cp "$kept" "$settings" && rm -f "$kept"
  fi
  [ -f "$WINEPREFIX/system.reg" ] || create_wine_prefix
  # Windows the window manager does not manage close at once; managed ones cost Wine about two
  # seconds each under a bare X server.
  if ! grep -q '"Managed"="N"' "$WINEPREFIX/user.reg" 2>/dev/null; then
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    wineserver -w
  fi
}

create_wine_prefix() {
  echo "creating the Wine prefix $WINEPREFIX"
  WINEARCH=win64 wineboot -i >/dev/null 2>&1
  wineserver -w
}

# Every test program that makes plug-in instances reads Buzz's directory from our settings
# file; without a value there the first instance would ask the user and wait for ever. The
# plug-ins take Buzz's dsplib.dll from that directory.
write_test_settings() {
  local buzz="$WINEPREFIX/drive_c/quarnel-test-buzz"
  mkdir -p "$buzz/Gear/Generators" "$buzz/Gear/Effects"
  cp "$STANDIN_DSPLIB" "$buzz/dsplib.dll"
  # The probe machines import their log DLL, which machines find in Buzz's main folder.
  [ -f "$BIN/ProbeLog.dll" ] && cp "$BIN/ProbeLog.dll" "$buzz/"
  printf '[Quarnel]\r\nBuzzPath=C:\\quarnel-test-buzz\r\n' >"$WINEPREFIX/drive_c/windows/Quarnel.INI"
}

# Our settings file in the prefix's Windows directory, naming a Buzz directory of this machine.
write_buzz_settings() {
  printf '[Quarnel]\r\nBuzzPath=%s\r\n' "$(winepath -w "$1" 2>/dev/null)" \
    >"$WINEPREFIX/drive_c/windows/Quarnel.INI"
}

# Xvfb on a free display number, which becomes DISPLAY.
start_xvfb() {
  local n=90
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$n"
  for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
}

# Starts Xvfb on a free display and a persistent wineserver; both stop when the script exits.
start_display() {
  start_xvfb
  # A server already running for the prefix (another run of ours) serves us as well.
  wineserver -p 2>/dev/null || true
  # Start Wine's own services now, detached: started by a test, they would inherit its output
  # pipe and keep the test runner waiting for the end of it.
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
  trap stop_display EXIT
}

stop_display() {
  wineserver -k 2>/dev/null || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
}

# Starts Xvfb when there is no display, for this script's Wine programs only; the wineserver is
# left to end by itself.
ensure_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  start_xvfb
  trap stop_own_display EXIT
}

# Wine's own processes of this display end a few seconds after the last program; the display
# goes after them.
stop_own_display() {
  timeout 10 wineserver -w 2>/dev/null || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
}

# The test suite's prefix, whatever QUARNEL_WINEPREFIX said.
use_test_prefix() {
  export WINEPREFIX="$TEST_WINEPREFIX"
  export QUARNEL_WINEPREFIX="$TEST_WINEPREFIX"
}

# What every run of the test programs needs: the packages, a build, the test prefix, the
# settings file and a display.
prepare_test_run() {
  use_test_prefix
  "$ROOT/scripts/install-deps.sh"
  configure_and_build
  ensure_wine_prefix
  write_test_settings
  start_display
}
