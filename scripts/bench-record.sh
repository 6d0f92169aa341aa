#!/usr/bin/env bash
# The record-path benchmark set against the ffmpeg command line: both encode
# 10 s of 720x576 25 fps video with a 48 kHz stereo tone into an MPEG-2
# program stream (MPEG-2 video at a constant 6 Mbit/s with a decoder buffer
# of four pictures, as the box's encoder keeps it, 12-picture groups with two
# B pictures, Layer II sound at 224 kbit/s) on one core. ffmpeg makes its
# picture from its own colour bars, the nearest of its sources to the box's
# test card. Prints the CPU time of each, their ratio, and how many times
# faster than real time each runs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=10

build_dir=$("$here/build.sh" | tail -n 1)
ours_ms=$("$build_dir/bench/record_path_bench" --benchmark_format=json 2>/dev/null |
          awk -F': ' '/"cpu_time"/ { gsub(/,/, "", $2); print $2; exit }')

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
TIMEFORMAT='%U %S'
{ time ffmpeg -nostdin -v error -y \
      -f lavfi -i "smptebars=size=720x576:rate=25:duration=$seconds" \
      -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$seconds" \
      -threads 1 -filter_threads 1 -ac 2 \
      -c:v mpeg2video -b:v 6M -minrate 6M -maxrate 6M -bufsize 960000 -g 12 -bf 2 \
      -c:a mp2 -b:a 224k -f vob "$work/ffmpeg.mpg" ; } 2> "$work/time"
ffmpeg_ms=$(awk '{ printf "%.1f", ($1 + $2) * 1000 }' "$work/time")

awk -v ours="$ours_ms" -v theirs="$ffmpeg_ms" -v seconds="$seconds" 'BEGIN {
    printf "stand-in record graph: %8.1f ms CPU for %d s (%.1f x real time on one core)\n", ours, seconds, seconds * 1000 / ours
    printf "ffmpeg command line:   %8.1f ms CPU for %d s (%.1f x real time on one core)\n", theirs, seconds, seconds * 1000 / theirs
    printf "CPU time ratio (stand-in / ffmpeg): %.2f\n", ours / theirs
}'
