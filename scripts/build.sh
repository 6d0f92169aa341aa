#!/usr/bin/env bash
# Configures and builds into a build folder, showing the build's progress, and
# prints the folder as its last line of standard output:
#   (no option)   build/ with g++
#   --sanitize    build-sanitize/ with clang, AddressSanitizer and UndefinedBehaviorSanitizer
#   --fuzz        the libFuzzer targets of tests/fuzz and what they link, in the
#                 sanitizer build's folder (the sanitizer build makes them too)
# Each compiler builds the tree without warnings; building with both keeps it so.
# ORVANE_WARNINGS_AS_ERRORS=ON (as CI sets it) makes any warning fail the build;
# without the variable a build folder keeps the setting it was made with, so
# that running Tavrin after a CI-style build does not rebuild the whole tree.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

case "${1:-}" in
"")
    build_dir="$top/build" compiler=g++ options=() targets=(all)
    ;;
--sanitize)
    build_dir="$top/build-sanitize" compiler=clang++ options=(-DORVANE_SANITIZE=ON) targets=(all)
    ;;
--fuzz)
    build_dir="$top/build-sanitize" compiler=clang++ options=(-DORVANE_SANITIZE=ON) targets=(fuzz_targets)
    ;;
*)
    echo "usage: $0 [--sanitize | --fuzz]" >&2
    exit 2
    ;;
esac

# Progress goes to standard error so that callers can take the folder from
# standard output and still show the build as it goes.
# A developer's machine with ccache shares compiled objects between checkouts
# (worktrees) of the tree; paths are taken relative to the checkout for that.
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR="$top" CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
    options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

if [[ -n "${ORVANE_WARNINGS_AS_ERRORS:-}" || ! -f "$build_dir/CMakeCache.txt" ]]; then
    options+=(-DCMAKE_COMPILE_WARNING_AS_ERROR="${ORVANE_WARNINGS_AS_ERRORS:-OFF}")
fi

echo "Building in $build_dir with $compiler" >&2
cmake -S "$top" -B "$build_dir" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" "${options[@]}" >/dev/null
NINJA_STATUS="[%f/%t %es] " cmake --build "$build_dir" --parallel "$(nproc)" --target "${targets[@]}" >&2
echo "$build_dir"
