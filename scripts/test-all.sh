#!/usr/bin/env bash
# Builds QuarvineVSTi for every platform we ship and runs every test on each:
# Linux x86-64 (natively, and under AddressSanitizer and
# UndefinedBehaviorSanitizer), Linux i386 (natively, on the i386 runtime),
# Linux arm64 (under qemu), Windows x64 and Windows x86 (under wine).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# Extra CTest options for the next builds.
ctest_options=()

build_and_test() {
  local dir=$1
  shift
  cmake -S . -B "$dir" "$@"
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" "${ctest_options[@]}"
}

build_and_test build
build_and_test build-asan -DQUARVINE_SANITIZE=ON
build_and_test build32 -DCMAKE_TOOLCHAIN_FILE=cmake/linux-i386.cmake
build_and_test build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/linux-arm64.cmake

# One wine prefix for the whole run, made once, its server kept running so
# that each test program starts quickly; no prompts for Mono or Gecko, no
# desktop menu entries. The server starts before wineboot, so that the
# services wineboot starts outlive it and no test program starts them: they
# would hold its output open and CTest would wait for them.
export WINEPREFIX="$PWD/build-wine-prefix"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
/usr/lib/wine/wineserver -p
trap '/usr/lib/wine/wineserver -k || true' EXIT
/usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
# Under wine on a busy machine a test program now and then fails to start
# (no output) or crashes in wine's own exit after its tests have passed:
# measured here 9 times in about 10,600 test programs (54 runs of each
# suite), always passing when run again.
# Each such program gets two more tries; a real failure fails all three.
ctest_options=(--repeat until-pass:3)
build_and_test build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/windows-x64.cmake
build_and_test build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/windows-x86.cmake
