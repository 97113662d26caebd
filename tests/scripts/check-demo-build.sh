#!/usr/bin/env bash
# scripts/demo.sh builds what the demo runs and nothing more: its build call names the plug-ins,
# the host, the stand-in dsplib.dll, the 64-bit deliverables with their server and the demo
# machines, not the test programs. A cmake of our own on PATH records the calls and stops the
# script at the build.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
fake="$(mktemp -d)"
trap 'rm -rf "$fake"' EXIT
cat >"$fake/cmake" <<'FAKE'
#!/usr/bin/env bash
echo "$*" >>"$(dirname "$0")/calls"
case "$1" in --build) exit 1 ;; esac
exit 0
FAKE
chmod +x "$fake/cmake"
PATH="$fake:$PATH" bash "$ROOT/scripts/demo.sh" >/dev/null 2>&1 || true
build="$(grep -- '^--build' "$fake/calls" || true)"
[ -n "$build" ] || { echo "demo.sh made no build call"; exit 1; }
echo "demo.sh builds: $build"
for target in OrvaleVst MorvaneVst quarnel-host dsplib_standin QuarnelBridge32 quarnel64 DemoSynth DemoDelay; do
  grep -qw -- "$target" <<<"$build" || { echo "demo.sh does not build $target"; exit 1; }
done
grep -q -- '--target' <<<"$build" || { echo "demo.sh builds everything, test programs too"; exit 1; }
if grep -qE 'quarnel_[a-z_]*tests' <<<"$build"; then
  echo "demo.sh builds a test program"
  exit 1
fi
