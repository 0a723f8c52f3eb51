#!/usr/bin/env bash
# Builds the Debian package kestrune_VERSION_ARCH.deb in a build folder of its own, compiled with
# Debian's own flags (dpkg-buildflags: optimisation, fortify, stack protector, relro, bind-now),
# without the test suites. Usage: build-deb.sh BUILD_DIR [JOBS]
set -euo pipefail
build=$1
jobs=${2:-$(nproc)}
cd "$(dirname "$0")/.."

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cxxflags=$(dpkg-buildflags --get CXXFLAGS)
ldflags=$(dpkg-buildflags --get LDFLAGS)
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake -S . -B "$build" -G Ninja "${launcher[@]}" \
  -DCMAKE_BUILD_TYPE=None \
  "-DCMAKE_CXX_FLAGS=$cppflags $cxxflags" \
  "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" \
  -DKESTRUNE_WERROR=ON -DKESTRUNE_BUILD_TESTS=OFF
cmake --build "$build" -j "$jobs"

rm -f "$build"/kestrune_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/kestrune_*.deb)
echo "Package: $deb"
