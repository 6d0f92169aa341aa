#!/usr/bin/env bash
# Installs what is missing, builds, makes the default simulated machine when
# there is none, and starts Tavrin on it: in the X display DISPLAY names, or,
# without one, on a private Xvfb server started here (and stopped when Tavrin
# ends). Arguments go to Tavrin. A failure says why and exits non-zero.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

fail() {
    echo "run.sh: $*" >&2
    exit 1
}

"$here/setup.sh" || fail "the Debian packages the build needs could not be installed (see above)"
build_dir=$("$here/build.sh" | tail -n 1) || fail "the build failed (see above)"
[[ -x "$build_dir/Tavrin" ]] || fail "the build did not produce $build_dir/Tavrin"

export ORVANE_MACHINE="${ORVANE_MACHINE:-${XDG_DATA_HOME:-$HOME/.local/share}/orvane/machine}"
# The tool says which path failed and why; nothing runs without a machine.
if ! machine=$("$build_dir/orvane-make-machine"); then
    fail "set ORVANE_MACHINE to a folder that can be written, or mend the path above"
fi
echo "Machine: $machine"

xvfb_pid=
stop_xvfb() { [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null; true; }
trap stop_xvfb EXIT

if [[ -z "${DISPLAY:-}" ]]; then
    command -v Xvfb >/dev/null || fail "no DISPLAY is set and Xvfb is not installed (apt-get install xvfb)"
    # Xvfb writes its display number to the file once it accepts connections.
    number_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" 2>/dev/null &
    xvfb_pid=$!
    for _ in $(seq 300); do
        [[ -s "$number_file" ]] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    number=$(head -n 1 "$number_file")
    rm -f "$number_file"
    [[ -n "$number" ]] || fail "the private Xvfb server did not start within 30 seconds"
    export DISPLAY=":$number"
    echo "Tavrin runs on the private X server $DISPLAY (no DISPLAY was set)."
    echo "Look at it with: $build_dir/orvane-screenshot --display $DISPLAY picture.png"
    echo "  (one window: $build_dir/orvane-screenshot --display $DISPLAY --window \"Tavrin\" video.png)"
fi
unset ORVANE_HEADLESS

status=0
"$build_dir/Tavrin" "$@" || status=$?
if [[ $status -ne 0 ]]; then
    fail "Tavrin ended with status $status"
fi
