#!/usr/bin/env bash
# Configures and builds into a build folder: build/ by default, build-sanitize/
# with --sanitize (AddressSanitizer and UndefinedBehaviorSanitizer).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

build_dir="$top/build"
options=()
if [[ "${1:-}" == "--sanitize" ]]; then
    build_dir="$top/build-sanitize"
    options+=(-DORVANE_SANITIZE=ON)
fi

cmake -S "$top" -B "$build_dir" -G Ninja "${options[@]}" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
echo "$build_dir"
