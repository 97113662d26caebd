#!/usr/bin/env bash
# All tests: install what is missing, build, then run the suite under Wine and Xvfb.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$ROOT/scripts/install-deps.sh"
configure_and_build
ensure_wine_prefix
write_test_settings
start_display

cd "$BUILD"
ctest --output-on-failure -j 4 "$@"
