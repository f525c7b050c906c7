#!/usr/bin/env bash
# Configures and builds Kelvane into ./build (Release with debug info).
# KELVANE_WERROR=ON makes warnings errors (CI sets it).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVANE_WERROR="${KELVANE_WERROR:-OFF}" >/dev/null
cmake --build build
