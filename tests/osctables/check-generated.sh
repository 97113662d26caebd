#!/bin/sh
# Fails when Source/AMorvane/OscillatorTablesData.cpp is not what its generator prints.
# With --update, writes the generator's output over the committed file instead.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
data="$root/Source/AMorvane/OscillatorTablesData.cpp"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The generator is a native program, never built by the cross compiler.
command -v g++ >/dev/null || { echo "native g++ not found"; exit 1; }
g++ -std=c++17 -O2 -ffp-contract=off -Wall -Wextra -Wpedantic -Werror \
    -I "$root/Source/AMorvane" "$root/tools/osctables/GenerateOscTables.cpp" -o "$work/gen"
"$work/gen" > "$work/data.cpp"

if [ "${1:-}" = "--update" ]; then
  cp "$work/data.cpp" "$data"
  echo "wrote $data"
elif diff -u "$data" "$work/data.cpp" > "$work/diff"; then
  echo "OscillatorTablesData.cpp matches its generator"
else
  head -n 40 "$work/diff"
  echo "OscillatorTablesData.cpp differs from its generator's output; regenerate with"
  echo "  sh tests/osctables/check-generated.sh --update"
  exit 1
fi
