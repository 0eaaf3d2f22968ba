#!/usr/bin/env bash
# Builds QuarvineVSTi for every platform we ship and runs every test on each:
# Linux x86-64 (natively with GCC, under AddressSanitizer and
# UndefinedBehaviorSanitizer, as a Debug build with the engine's assertions,
# and with Clang, whose demo render must be GCC's byte for byte), Linux i386
# (natively, on the i386 runtime), Linux arm64 (under qemu), Windows x64 and
# Windows x86 (under wine). Also: the format and clang-tidy checks, the demo
# rendered under valgrind, the two-thread test under ThreadSanitizer, and the
# host-session fuzzer for a fixed number of inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
# Every build fails on any warning, with GCC, Clang and the cross compilers.
strict=(-DQUARVINE_WERROR=ON)

# Extra CTest options for the next builds.
ctest_options=()

build_and_test() {
  local dir=$1
  shift
  cmake -S . -B "$dir" "$@"
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" "${ctest_options[@]}"
}

# The demo, as the README's first command renders it, through the plug-in
# and vstrender of build folder $1 into file $2; any further arguments run
# vstrender under that command.
render_demo() {
  local dir=$1 out=$2
  shift 2
  "$@" "$dir/tools/vstrender" "$dir/QuarvineVSTi.so" -i demo/phrases.flac \
    --midi demo/performance.mid -p "Dry Mix=1" -b 441 -o "$out"
}

# One format for the whole tree.
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

# The tests in real hosts and servers (the LV2 bundle in lilv,
# lv2_validate, jalv and Ardour; quarvine-live on JACK), every tool they
# need required.
build_and_test build "${strict[@]}" -DQUARVINE_HOST_TESTS=ON
# No memory error and no leak in a whole render, host and plug-in together.
render_demo build build/demo-valgrind.wav valgrind -q --error-exitcode=99 --leak-check=full \
  --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible

build_and_test build-asan -DQUARVINE_SANITIZE=ON "${strict[@]}"
build_and_test build-debug -DCMAKE_BUILD_TYPE=Debug "${strict[@]}"

build_and_test build-clang -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${strict[@]}"
render_demo build build/demo.wav
render_demo build-clang build-clang/demo.wav
cmp build/demo.wav build-clang/demo.wav
# Static analysis of the plug-ins and vstrender (.clang-tidy), with the
# compile commands of the Clang build.
clang-tidy -p build-clang --quiet looper/*.cpp instrument/*.cpp plugin/*.cpp lv2/*.cpp live/*.cpp \
  vst/*.cpp tools/vstrender/*.cpp tools/vstrender/*/*.cpp

# Parameters, programs and the second input changed from another thread
# while blocks play: ThreadSanitizer fails the test on any data race.
cmake -S . -B build-tsan -DQUARVINE_THREAD_SANITIZE=ON "${strict[@]}"
cmake --build build-tsan -j"$jobs" --target plugin_tests
ctest --test-dir build-tsan --output-on-failure -R '^Threads\.'

# The fuzzer, from the committed seeds, for a fixed number of inputs; the
# inputs it finds go to a folder of the build, not to the seeds.
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUARVINE_FUZZ=ON -DQUARVINE_SANITIZE=ON -DQUARVINE_TESTS=OFF "${strict[@]}"
cmake --build build-fuzz -j"$jobs" --target host_session_fuzzer
rm -rf build-fuzz/corpus && mkdir -p build-fuzz/corpus
build-fuzz/fuzz/host_session_fuzzer -runs=30000 -max_len=4096 -print_final_stats=1 \
  build-fuzz/corpus fuzz/corpus

build_and_test build32 -DCMAKE_TOOLCHAIN_FILE=cmake/linux-i386.cmake "${strict[@]}"
build_and_test build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/linux-arm64.cmake "${strict[@]}"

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
# suite), each of them passing in every other run.
# Each such program gets two more tries; a real failure fails all three.
ctest_options=(--repeat until-pass:3)
build_and_test build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/windows-x64.cmake "${strict[@]}"
build_and_test build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/windows-x86.cmake "${strict[@]}"

# The Windows downloads, QuarvineVSTi-VERSION-win64.zip and -win32.zip: the
# stripped DLL and README.txt, from the builds just tested.
for dir in build-win64 build-win32; do
  cmake --build "$dir" --target package
  unzip -l "$dir"/QuarvineVSTi-*-win*.zip
done
