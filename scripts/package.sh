#!/usr/bin/env bash
# Makes the package a user installs: build/dist/Quarnel-<version>.zip with both plug-ins, their
# 64-bit forms and the server those run them in, our two hosts and the user guide
# (dist/ReadMe.txt, with Windows line ends). The version is the project's, and the plug-ins'
# version resource must say the same.
set -euo pipefail
source "$(dirname "$0")/common.sh"

VERSION="$(sed -n 's/^project(Quarnel VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")"
[ -n "$VERSION" ] || { echo "package.sh: no version in CMakeLists.txt" >&2; exit 1; }
if ! grep -q "VALUE \"ProductVersion\", \"v$VERSION\"" "$ROOT/Resources/Quarnel.rc"; then
  echo "package.sh: Resources/Quarnel.rc does not say version $VERSION" >&2
  exit 1
fi

"$ROOT/scripts/install-deps.sh"
configure_and_build OrvaleVst MorvaneVst quarnel-host QuarnelBridge32 quarnel64 >/dev/null

NAME="Quarnel-$VERSION"
DIST="$BUILD/dist"
STAGE="$DIST/$NAME"
rm -rf "$STAGE" "$DIST/$NAME.zip"
mkdir -p "$STAGE"
cp "$BIN/OrvaleVst.dll" "$BIN/MorvaneVst.dll" "$BIN/quarnel-host.exe" \
   "$BIN/OrvaleVst64.dll" "$BIN/MorvaneVst64.dll" "$BIN/QuarnelBridge32.exe" "$BIN/quarnel-host64.exe" "$STAGE/"
sed 's/$/\r/' "$ROOT/dist/ReadMe.txt" >"$STAGE/ReadMe.txt"
(cd "$DIST" && zip -q -r -X "$NAME.zip" "$NAME")
rm -rf "$STAGE"
echo "$DIST/$NAME.zip"
