#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-check/ and runs them. Any report fails the run (UBSan aborts on the
# first one). Leak checking is off: Qt's plugins keep blocks until exit.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-check -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVANE_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-check
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-check --output-on-failure -j2
