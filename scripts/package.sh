#!/usr/bin/env bash
# Builds the Debian package of Kelvane into build/ (kelvane_VERSION_ARCH.deb),
# its dependencies computed from the programs' libraries. Install it with
#   sudo apt-get install ./build/kelvane_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
cd build
cpack -G DEB
ls -1 "$PWD"/kelvane_*.deb
