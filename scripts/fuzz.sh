#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz in the sanitizer build
# (build-sanitize/, clang) and runs them.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]   fuzzes each target (default: all)
#                                           for SECONDS (default 60), growing
#                                           its corpus in build-sanitize/corpus/
#   scripts/fuzz.sh --check [TARGET...]     CI's regression check: every seed,
#                                           then a few seconds of fixed mutations
#
# Targets are named after their folder (ini_file, rec_list ...). An input that
# fails is kept in build-sanitize/crashes/<target>/; add it to the target's seeds
# once the fault is mended.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)

check=false
seconds=60
if [[ "${1:-}" == "--check" ]]; then
    check=true
    shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
fi

"$here/setup.sh"
build_dir=$("$here/build.sh" --fuzz | tail -n 1)

targets=("$@")
if ((${#targets[@]} == 0)); then
    for folder in "$top"/tests/fuzz/*/seeds; do
        targets+=("$(basename "$(dirname "$folder")")")
    done
fi

# The targets' temporary machines, and the check's scratch corpora: in memory
# where there is a RAM file system, since the saves and the registry flush
# every file they write; removed when the script ends, with whatever a failing
# input left behind.
scratch_root=/dev/shm
[[ -d "$scratch_root" && -w "$scratch_root" ]] || scratch_root="$build_dir"
TMPDIR=$(mktemp -d "$scratch_root/orvane-fuzz.XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT

# Runs one target; its output goes to build-sanitize/logs/<target>.log.
run_target() {
    local target=$1
    local program="$build_dir/tests/fuzz/fuzz_$target"
    local seeds="$top/tests/fuzz/$target/seeds"
    local crashes="$build_dir/crashes/$target"
    local corpus
    local options=(-timeout=10 -artifact_prefix="$crashes/")
    mkdir -p "$crashes" "$build_dir/logs"
    if $check; then
        corpus=$(mktemp -d)
        options+=(-seed=1 -runs=3000 -max_total_time=5)
    else
        corpus="$build_dir/corpus/$target"
        mkdir -p "$corpus"
        options+=(-max_total_time="$seconds" -print_final_stats=1)
    fi
    local log="$build_dir/logs/$target.log"
    local status=0
    "$program" "${options[@]}" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
    return $status
}

passed=0
failed=0
for target in "${targets[@]}"; do
    if run_target "$target"; then
        passed=$((passed + 1))
        echo "fuzz_$target: passed ($(grep -Eo '#[0-9]+' "$build_dir/logs/$target.log" | tail -n 1 | tr -d '#') runs)"
    else
        failed=$((failed + 1))
        echo "fuzz_$target: FAILED, see $build_dir/logs/$target.log and $build_dir/crashes/$target/"
        grep -E '^(==[0-9]+==ERROR|SUMMARY)' "$build_dir/logs/$target.log" | head -n 3 || true
    fi
done
echo "fuzz: $passed passed, $failed failed"
((failed == 0))
