#!/usr/bin/env bash
# The record-path benchmark set against the ffmpeg command line (both cases
# of bench/RecordPathBench.cpp): 10 s of 720x576 25 fps video with a 48 kHz
# stereo tone into an MPEG-2 program stream at a constant 6 Mbit/s, on one
# core. Prints the CPU time of each, their ratio, and how many times faster
# than real time each runs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=10

build_dir=$("$here/build.sh" | tail -n 1)
json=$("$build_dir/bench/record_path_bench" --benchmark_format=json 2>/dev/null)
# The process CPU time of our case, the child's CPU time (its manual time) of ffmpeg's.
time_of() {
    awk -v name="\"$1/" -v field="\"$2\"" -F': ' '
        $1 ~ /"name"/ && index($2, name) { found = 1 }
        found && $1 ~ field { gsub(/,/, "", $2); print $2; exit }' <<<"$json"
}
ours_ms=$(time_of RecordMpeg2ProgramStream cpu_time)
ffmpeg_ms=$(time_of FfmpegCommandLine real_time)

awk -v ours="$ours_ms" -v theirs="$ffmpeg_ms" -v seconds="$seconds" 'BEGIN {
    printf "stand-in record graph: %8.1f ms CPU for %d s (%.1f x real time on one core)\n", ours, seconds, seconds * 1000 / ours
    printf "ffmpeg command line:   %8.1f ms CPU for %d s (%.1f x real time on one core)\n", theirs, seconds, seconds * 1000 / theirs
    printf "CPU time ratio (stand-in / ffmpeg): %.2f\n", ours / theirs
}'
