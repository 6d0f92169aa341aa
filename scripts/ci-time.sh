#!/usr/bin/env bash
# Times CI as a new two-core CI machine runs it: a fresh clone of the
# committed tree, .ci/run pinned to two cores, and the time of each pass.
#
#   scripts/ci-time.sh [COMMIT]   (default HEAD; the clone goes to a temporary folder)
#
# The passes are told apart by the lines each step of .ci/run prints first.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
commit=${1:-HEAD}

clone=$(mktemp -d "${TMPDIR:-/tmp}/orvane-ci.XXXXXX")
trap 'rm -rf "$clone"' EXIT
git clone -q "$top" "$clone"
git -C "$clone" checkout -q "$commit"

log="$clone.log"
# No compiler cache: a CI machine starts with none.
export CCACHE_DISABLE=1
start=$(date +%s)
status=0
taskset -c 0,1 bash "$clone/.ci/run" 2>&1 | while IFS= read -r line; do
    printf '%s %s\n' "$(($(date +%s) - start))" "$line"
done >"$log" || status=$?
end=$(date +%s)

# Seconds since the start at which the Nth line matching a pattern appeared.
nth() { grep -E "$2" "$log" | sed -n "${1}p" | cut -d' ' -f1; }
mark() { printf '%-30s %s\n' "$1" "$(awk -v s="$2" 'BEGIN { if (s == "") print "-"; else printf "%d min %02d s", s / 60, s % 60 }')"; }
mark "g++ build" "$(nth 1 'Test project .*/build$')"
mark "g++ tests end" "$(nth 1 'Total Test time')"
mark "sanitizer build end" "$(nth 1 'Test project .*/build-sanitize$')"
mark "sanitizer tests end" "$(nth 2 'Total Test time')"
mark "whole run (fuzz check last)" "$((end - start))"
echo "log: $log (exit status $status)"
exit "$status"
