#!/usr/bin/env bash
# What -v costs: two texconv builds (before and after a change) converting one
# image with and without -v, alternating, three times each; prints the least
# wall time of each in seconds.
#
#   bench/verbose_cost.sh <texconv A> <texconv B> <cores> <threads> <image> <format> [quality]
#
# cores: taskset's list (one core with threads 1 for one-thread figures).
set -euo pipefail
[ $# -ge 6 ] || { sed -n 2,8p "$0"; exit 2; }
a=$1 b=$2 cores=$3 threads=$4 image=$5 format=$6 quality=${7:-fast}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ext=dds
case $format in astc*) ext=ktx2 ;; esac
declare -A best
for run in 1 2 3; do
  for side in A B; do
    program=$a
    [ "$side" = B ] && program=$b
    for verbose in plain -v; do
      flags=()
      [ "$verbose" = -v ] && flags=(-v)
      seconds=$( { /usr/bin/time -f %e taskset -c "$cores" env OMP_NUM_THREADS="$threads" "$program" convert "$image" \
                   -f "$format" --quality "$quality" "${flags[@]}" -o "$work/out.$ext" >/dev/null; } 2>&1 | tail -n1)
      key="$side $verbose"
      if [ -z "${best[$key]:-}" ] || awk -v s="$seconds" -v b="${best[$key]}" 'BEGIN { exit !(s < b) }'; then
        best[$key]=$seconds
      fi
    done
  done
done
echo "$image $format, $threads thread(s): A ${best[A plain]} / ${best[A -v]} (-v)   B ${best[B plain]} / ${best[B -v]} (-v)"
