#!/usr/bin/env bash
# Installs what building QuarvineVSTi and its render host needs on a Debian
# machine; with --tests, also what testing it on every platform needs: the
# cross compilers for Linux i386, Linux arm64 and Windows (x64 and x86), the
# emulators that run their tests (qemu, wine), and the third-party plug-ins
# and DAW scanner that the render host is tested against. Runs apt-get as
# root, through sudo when not root.
set -euo pipefail

packages=(
  cmake g++ make binutils pkg-config
  googletest libbenchmark-dev
  libsndfile1-dev libcli11-dev help2man
  # The LV2 plug-ins' headers, and libjack for quarvine-live.
  lv2-dev libjack-jackd2-dev
)
test_packages=(
  # Linux i386: the cross compiler, and the i386 runtime its tests run on.
  g++-i686-linux-gnu libc6:i386 libstdc++6:i386
  # Linux arm64: the cross compiler, its tests run under qemu, and libjack
  # of arm64 for quarvine-live.
  g++-aarch64-linux-gnu qemu-user libjack-jackd2-dev:arm64
  # Windows: MinGW-w64 of the posix thread model (GoogleTest needs it), and
  # wine for 64-bit and 32-bit programs.
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine wine64 wine32:i386
  # The Windows zips listed once made.
  unzip
  # Clang (a second compiler, and libFuzzer), valgrind, the formatter and
  # clang-tidy.
  clang libfuzzer-14-dev valgrind clang-format clang-tidy
  # Plug-ins and a DAW's scanner that the render host is tested against.
  dpf-plugins-vst lsp-plugins-vst ardour
  # LV2 hosts and checkers the LV2 plug-ins are tested with: lilv for a test
  # host, lv2_validate with sord_validate, and jalv on a JACK server; the
  # JACK server quarvine-live is tested on, and a JSON parser for its status.
  liblilv-dev lilv-utils sordi jalv jackd2 nlohmann-json3-dev
)

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
if [ "${1:-}" = "--tests" ]; then
  packages+=("${test_packages[@]}")
  "${as_root[@]}" dpkg --add-architecture i386
  "${as_root[@]}" dpkg --add-architecture arm64
fi
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${packages[@]}"
