#!/bin/sh
# Fails when a committed generated file is not what its native generator prints.
#   check-generated.sh GENERATOR.cpp COMMITTED-FILE [--update]
# With --update, writes the generator's output over the committed file instead.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
generator="$root/$1"
committed="$root/$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Generators are native programs, never built by the cross compiler.
command -v g++ >/dev/null || { echo "native g++ not found"; exit 1; }
g++ -std=c++17 -O2 -ffp-contract=off -Wall -Wextra -Wpedantic -Werror \
    -I "$root/Source/AMorvane/machine" "$generator" -o "$work/gen"
"$work/gen" > "$work/output"

if [ "${3:-}" = "--update" ]; then
  cp "$work/output" "$committed"
  echo "wrote $committed"
elif cmp -s "$committed" "$work/output"; then
  echo "$2 matches its generator"
else
  diff -u "$committed" "$work/output" | head -n 40 || true
  echo "$2 differs from its generator's output; regenerate with"
  echo "  sh tests/generated/check-generated.sh $1 $2 --update"
  exit 1
fi
