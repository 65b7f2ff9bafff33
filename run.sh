#!/usr/bin/env bash
# Builds mipbake (Release, into build/) when out of date and runs it.
# Without arguments it converts the sample image into out/sample.mbu and out/sample.mbc.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build" --target mipbake -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))" >/dev/null
if [ $# -eq 0 ]; then
  mkdir -p "$here/out"
  exec "$here/build/mipbake" "$here/samples/sample.png" "$here/out/sample"
fi
exec "$here/build/mipbake" "$@"
