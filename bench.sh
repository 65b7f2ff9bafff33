#!/usr/bin/env bash
# Benchmarks, built in Release into build/.
#
#   ./bench.sh [benchmark options]   every bench/*_bench program (Google Benchmark)
#   ./bench.sh compare [images...]   texconv next to libsquish and stb_dxt: quality and speed
#   ./bench.sh tools                 mipbake next to nvcompress on generated 2048 and 4096 images
#
# Installs what is missing (Debian packages) when run as root or with sudo.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"

mode=benchmarks
case "${1:-}" in
  compare) mode=compare; shift ;;
  tools) mode=tools; shift ;;
esac

extra=()
[ "$mode" = tools ] && extra=(time libnvtt-bin)
scripts/install-deps.sh "${extra[@]}"

jobs=$(getconf _NPROCESSORS_ONLN)  # nproc would follow OMP_NUM_THREADS
[ "$jobs" -gt 8 ] && jobs=8
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
build() { cmake --build build -j"$jobs" --target "$@" >/dev/null; }

cpu_line() {
  local model cores
  model=$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')
  cores=$(getconf _NPROCESSORS_ONLN)
  echo "Machine: ${model}, ${cores} cores; compiler: $(c++ --version | head -n1)"
}

run_benchmarks() {
  local names=() source name
  for source in bench/*_bench.cpp; do
    name=$(basename "$source" .cpp)
    names+=("$name")
  done
  build "${names[@]}"
  cpu_line
  for name in "${names[@]}"; do
    echo
    echo "== $name"
    "build/$name" "$@"
  done
}

run_compare() {
  build compare
  cpu_line
  build/compare "$@"
}

# Prints "<wall seconds> <cpu seconds> <peak MiB>" of one run of a command.
measure() {
  local log
  log=$(mktemp)
  if ! /usr/bin/time -v "$@" >/dev/null 2>"$log"; then
    cat "$log" >&2
    rm -f "$log"
    return 1
  fi
  awk -F': ' '
    /Elapsed \(wall clock\)/ { n = split($2, p, ":"); wall = 0; for (i = 1; i <= n; i++) wall = wall * 60 + p[i] }
    /User time/ { cpu += $2 }
    /System time/ { cpu += $2 }
    /Maximum resident set size/ { rss = $2 / 1024 }
    END { printf "%.2f %.2f %.1f\n", wall, cpu, rss }' "$log"
  rm -f "$log"
}

run_tools() {
  local repeats=${TOOLS_REPEAT:-3}
  build mipbake make_test_image level0_psnr
  local work=build/tools-bench
  mkdir -p "$work"
  cpu_line
  dpkg-query -W -f='nvcompress from libnvtt-bin ${Version}\n' libnvtt-bin
  echo "Wall and CPU time: best of $repeats interleaved runs, peak memory of that run;"
  echo "PSNR of every run (a range when the runs differ)."
  echo
  echo "| Image | Tool | Wall (s) | CPU (s) | Peak memory (MiB) | Level 0 RGB PSNR (dB) |"
  echo "|---|---|---:|---:|---:|---:|"
  local side tool image result wall cpu rss out psnr
  for side in 2048 4096; do
    image="$work/detail_$side.png"
    [ -f "$image" ] || build/make_test_image "$side" "$image"
    declare -A best=() low=() high=()
    for ((r = 0; r < repeats; r++)); do
      for tool in mipbake nvcompress; do
        if [ "$tool" = mipbake ]; then
          out="$work/mipbake_$side.mbc"
          result=$(measure build/mipbake "$image" "${out%.mbc}")
        else
          out="$work/nvcompress_$side.dds"
          result=$(measure nvcompress -bc1 -nocuda "$image" "$out")
        fi
        wall=${result%% *}
        if [ -z "${best[$tool]:-}" ] || awk -v a="$wall" -v b="${best[$tool]%% *}" 'BEGIN { exit !(a < b) }'; then
          best[$tool]=$result
        fi
        psnr=$(build/level0_psnr "$image" "$out")
        if [ -z "${low[$tool]:-}" ] || awk -v a="$psnr" -v b="${low[$tool]}" 'BEGIN { exit !(a < b) }'; then
          low[$tool]=$psnr
        fi
        if [ -z "${high[$tool]:-}" ] || awk -v a="$psnr" -v b="${high[$tool]}" 'BEGIN { exit !(a > b) }'; then
          high[$tool]=$psnr
        fi
      done
    done
    for tool in mipbake nvcompress; do
      read -r wall cpu rss <<<"${best[$tool]}"
      psnr=${low[$tool]}
      [ "${low[$tool]}" = "${high[$tool]}" ] || psnr="${low[$tool]} to ${high[$tool]}"
      echo "| ${side}x${side} | $tool | $wall | $cpu | $rss | $psnr |"
    done
    unset best low high
  done
}

case "$mode" in
  benchmarks) run_benchmarks "$@" ;;
  compare) run_compare "$@" ;;
  tools) run_tools ;;
esac
