#!/usr/bin/env bash
# Builds mipbake, the texconv command and their decoder helper (Release, into
# build/) when out of date, then runs one of them:
#   ./run.sh                      converts the sample image into out/sample.mbu and out/sample.mbc
#   ./run.sh [options] <in> <out> runs mipbake
#   ./run.sh texconv <args>       runs the texconv command
# Installs only what building and running need (scripts/install-deps.sh run).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh" run
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
jobs=$(getconf _NPROCESSORS_ONLN)  # nproc would follow OMP_NUM_THREADS
[ "$jobs" -gt 8 ] && jobs=8
cmake --build "$here/build" --target mipbake texconv_command texconv-decode -j"$jobs" >/dev/null
if [ $# -eq 0 ]; then
  mkdir -p "$here/out"
  exec "$here/build/mipbake" "$here/samples/sample.png" "$here/out/sample"
fi
if [ "$1" = texconv ]; then
  shift
  exec "$here/build/texconv" "$@"
fi
exec "$here/build/mipbake" "$@"
