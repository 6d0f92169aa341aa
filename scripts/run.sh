#!/usr/bin/env bash
# Installs what is missing, builds, makes the default simulated machine when
# there is none, and starts Tavrin on it. Arguments go to Tavrin.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

"$here/setup.sh"
build_dir=$("$here/build.sh" | tail -n 1)

export ORVANE_MACHINE="${ORVANE_MACHINE:-${XDG_DATA_HOME:-$HOME/.local/share}/orvane/machine}"
# The tool says which path failed and why; nothing runs without a machine.
if ! machine=$("$build_dir/orvane-make-machine"); then
    echo "Set ORVANE_MACHINE to a folder that can be written, or mend the path above." >&2
    exit 1
fi
echo "Machine: $machine"

if [[ -x "$build_dir/Tavrin" ]]; then
    exec "$build_dir/Tavrin" "$@"
fi

echo "Tavrin is not built yet: its windows are still to come. The platform stand-in, the device library, the engine and the skin library exist."
echo "The tray companion runs on this machine: ORVANE_MACHINE=\"$ORVANE_MACHINE\" $build_dir/Nimbrel"
echo "What exists is tested by scripts/test.sh; built test programs:"
find "$build_dir" -maxdepth 1 -name '*_tests' -printf '  %f\n' | sort
