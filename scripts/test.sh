#!/usr/bin/env bash
# All tests: install what is missing, build, then run the suite under Wine and Xvfb.
set -euo pipefail
source "$(dirname "$0")/common.sh"

prepare_test_run

cd "$BUILD"
ctest --output-on-failure -j 4 "$@"
