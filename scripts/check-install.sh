#!/usr/bin/env bash
# Checks what a user of the installed project gets, from a finished build:
# installs it into a temporary prefix, builds and runs the two consumer
# programs of tests/consumers (CMake package and pkg-config, each with the
# shared and the static library), checks the installed headers, the shared
# library's exported symbols and the man pages, runs the Python example of
# docs/python.md against the installed package, then builds the Debian
# package, unpacks it and runs its programs (and the example) from it. Last,
# docs/library.md and docs/python.md must show the tested consumer files and
# example as they are.
# Usage: scripts/check-install.sh [build directory]      (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "check-install: $*" >&2; exit 1; }
step() { echo "== check-install: $*"; }

step "install into a temporary prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/mipbake bin/texconv libexec/texconv/texconv-decode lib/libtexconv.a lib/libtexconv.so \
            lib/pkgconfig/texconv.pc lib/cmake/texconv/texconvConfig.cmake share/man/man1/mipbake.1 \
            share/man/man1/texconv.1 include/texconv/texconv.h include/texconv/dds.h include/texconv/formatnames.h; do
  [ -e "$prefix/$file" ] || fail "$file is not installed"
done
soname=$(readelf -d "$prefix/lib/libtexconv.so" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[[ $soname =~ ^libtexconv\.so\.[0-9]+$ ]] || fail "unexpected SONAME '$soname'"
[ -f "$prefix/lib/$soname" ] || fail "$soname is not installed"

step "every installed header compiles alone, as C99 and as C++17"
for header in "$prefix"/include/texconv/*.h; do
  name=texconv/$(basename "$header")
  echo "#include <$name>" | cc -std=c99 -pedantic -Wall -Wextra -Werror -I"$prefix/include" -x c -c -o /dev/null - \
    || fail "$name does not compile as C"
  echo "#include <$name>" | c++ -std=c++17 -Wall -Wextra -Werror -I"$prefix/include" -x c++ -c -o /dev/null - \
    || fail "$name does not compile as C++"
done

step "the shared library exports exactly the TEXCONV_API functions of the headers"
# Declarations only: comments and preprocessor lines stripped.
declared=$(perl -0777 -pe 's{/\*.*?\*/}{}gs; s{//[^\n]*}{}g; s{^\s*#[^\n]*}{}gm' "$prefix"/include/texconv/*.h \
           | tr '\n' ' ' | grep -oE 'TEXCONV_API[^;(]*\(' \
           | sed -E 's/.*[^A-Za-z0-9_]([A-Za-z_][A-Za-z0-9_]*)[[:space:]]*\($/\1/' | sort -u)
exported=$(nm -D --defined-only "$prefix/lib/$soname" | awk '{print $3}' | sort -u)
if [ "$declared" != "$exported" ]; then
  diff <(echo "$declared") <(echo "$exported") >&2 || true
  fail "exported symbols (right) differ from the declared C API (left)"
fi
echo "$exported" | sed 's/^/   /'

step "consumer built with find_package(texconv)"
cmake -S tests/consumers/cmake -B "$work/cmake-consumer" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake-consumer" >/dev/null
"$work/cmake-consumer/convert_check"
"$work/cmake-consumer/convert_check_static"

step "consumer built with pkg-config"
cp -r tests/consumers/pkgconfig tests/consumers/convert_check.c "$work/"
PKG_CONFIG_PATH=$prefix/lib/pkgconfig make -s -C "$work/pkgconfig" >/dev/null
LD_LIBRARY_PATH=$prefix/lib "$work/pkgconfig/convert_check"
# The static build must run without the shared library anywhere in sight.
readelf -d "$work/pkgconfig/convert_check_static" | grep -q libtexconv && fail "the static consumer needs libtexconv.so"
"$work/pkgconfig/convert_check_static"

step "man pages render without warnings"
for page in "$prefix"/share/man/man*/*; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q '^NAME' || fail "$(basename "$page") has no NAME section"
done

# Runs the programs under <root>/bin (the build directory for the reference)
# on the sample, writing into $work/<label>.
run_programs() {
  local bin=$1 label=$2
  mkdir -p "$work/$label"
  "$bin/mipbake" samples/sample.png "$work/$label/sample" >/dev/null || fail "$label mipbake failed"
  "$bin/texconv" convert samples/sample.png -o "$work/$label/sample.dds" >/dev/null || fail "$label texconv failed"
  "$bin/texconv" info "$work/$label/sample.dds" >/dev/null || fail "$label texconv info failed"
}
# The same, comparing the files with the build tree's programs' own.
compare_programs() {
  local root=$1 label=$2
  run_programs "$root/bin" "$label"
  for file in "$work"/reference/*; do
    cmp -s "$file" "$work/$label/$(basename "$file")" || fail "$label programs wrote a different $(basename "$file")"
  done
}
run_programs "$build" reference
step "installed programs on the sample"
compare_programs "$prefix" installed

# Runs the Python example of docs/python.md with the package installed under <root>.
python_package=false
grep -q '^TEXCONV_PYTHON_BUILT:INTERNAL=ON' "$build/CMakeCache.txt" && python_package=true
run_python_example() {
  local root=$1 label=$2
  mkdir -p "$work/$label-python"
  (cd "$work/$label-python" && PYTHONPATH=$root/lib/python3/dist-packages PYTHONDONTWRITEBYTECODE=1 \
     /usr/bin/python3 "$source_dir/tests/python/readme_example.py" >/dev/null) || fail "the Python example fails ($label)"
  # The pipeline through the decoder helper installed beside the module: the command's bytes.
  (cd "$work/$label-python" && PYTHONPATH=$root/lib/python3/dist-packages PYTHONDONTWRITEBYTECODE=1 \
     /usr/bin/python3 -c 'import sys, texconv; texconv.convert_file(sys.argv[1], "sample.dds")' \
     "$source_dir/samples/sample.png") || fail "convert_file fails ($label)"
  cmp -s "$work/$label-python/sample.dds" "$work/$label/sample.dds" ||
    fail "convert_file and texconv convert write different files ($label)"
}
if $python_package; then
  step "the Python example of docs/python.md with the installed package"
  run_python_example "$prefix" installed
fi

step "Debian package"
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
if grep -i 'warning' "$work/cpack.log" >/dev/null; then cat "$work/cpack.log" >&2; fail "cpack warned"; fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
package=$build/texconv_${version}_amd64.deb
[ -f "$package" ] || fail "cpack made no $(basename "$package")"
depends=$(dpkg-deb -f "$package" Depends)
echo "   Depends: $depends"
needs=(libastcenc3d libc6 libfreeimage3 libgomp1 libstdc++6 libxxhash0 libzstd1)
# The confined decoder helper brings its seccomp filter.
dpkg-deb -c "$package" | grep '/libexec/texconv/texconv-decode$' >/dev/null && needs+=(libseccomp2)
for needed in "${needs[@]}"; do
  [[ ", $depends," == *", $needed "* || ", $depends," == *", $needed,"* ]] || fail "the package does not depend on $needed"
done
# docs/library.md names every package it depends on.
for dependency in $(echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//'); do
  grep -F "\`$dependency\`" docs/library.md >/dev/null || fail "docs/library.md does not name the dependency $dependency"
done
# What apt would do with it: every dependency must resolve.
apt-get install --simulate "$package" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt cannot install the package"; }
dpkg-deb -x "$package" "$work/deb"
[ -f "$work/deb/usr/lib/$soname" ] || fail "the package has no usr/lib/$soname"
shlibs=$(dpkg-deb --ctrl-tarfile "$package" | tar -xO ./shlibs 2>/dev/null) || fail "the package has no shlibs file"
[ "$shlibs" = "libtexconv ${soname##*.so.} texconv (= $version)" ] || fail "unexpected shlibs file '$shlibs'"
compare_programs "$work/deb/usr" package
$python_package && run_python_example "$work/deb/usr" package

step "the docs show the consumers and the Python example as tested"
/usr/bin/python3 - docs/library.md tests/consumers/cmake/CMakeLists.txt tests/consumers/pkgconfig/Makefile \
    -- docs/python.md tests/python/readme_example.py <<'PYTHON' || fail "the docs and the tested files differ"
import sys
page = None
for name in sys.argv[1:]:
    if page is None or name == "--":
        page = None if name == "--" else open(name).read()
        page_name = name
        continue
    # An indented code block: every line four spaces in (tabs kept), blank lines empty.
    block = "".join(("    " + line) if line.strip() else "\n" for line in open(name).read().splitlines(True))
    if block not in page:
        sys.exit(f"{page_name} does not show {name} as it is")
PYTHON
echo "check-install: all checks passed"
