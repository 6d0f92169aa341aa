#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# Pass --sanitize to build and test with the sanitizers.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

"$here/setup.sh"
build_dir=$("$here/build.sh" "$@" | tail -n 1)
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)"
