#!/usr/bin/env bash
# Builds and runs the whole test suite twice: a Release build and an
# AddressSanitizer + UndefinedBehaviorSanitizer build. The Release build is
# also installed, packaged and used by out-of-tree programs (check-install.sh).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test bench
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8

# ktx-parse (npm), the outside reader of the KTX2 tests; they are skipped without it.
command -v node >/dev/null 2>&1 || scripts/install-deps.sh nodejs npm
if [ ! -f build/npm/node_modules/ktx-parse/package.json ]; then
  npm install --silent --no-audit --no-fund --prefix build/npm ktx-parse@2.0.0 >/dev/null ||
    echo "warning: ktx-parse could not be installed; the KTX2 reader checks are skipped" >&2
fi

# ON, not the default AUTO: a missing package must fail here, not leave tests out.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTEXCONV_TESTS=ON -DTEXCONV_BENCH=ON -DTEXCONV_PYTHON=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
# README.md and docs/ name only options, paths and links that exist.
scripts/check-docs.py build
# The installed tree, its consumers and the Debian package, from the Release build.
scripts/check-install.sh build

# -O1 with line tables keeps the sanitizer build quick to compile and its reports readable.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DTEXCONV_SANITIZE=ON -DTEXCONV_TESTS=ON -DTEXCONV_PYTHON=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

# A short run of every fuzz target on its seed corpus, when clang is here.
if command -v clang++ >/dev/null 2>&1; then
  # A fixed seed keeps this short run repeatable; ./fuzz.sh alone explores at random.
  FUZZ_SEED=1 ./fuzz.sh 12
else
  echo "clang++ not found: the short fuzz run is skipped"
fi
