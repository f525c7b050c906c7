#!/usr/bin/env bash
# Installs every Debian 12 package that building, running, testing and
# benchmarking Kelvane need. Safe to run again.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends \
  build-essential cmake ninja-build pkg-config git \
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev libqt6svg6-dev \
  qt6-qpa-plugins libxkbcommon-x11-0 \
  zlib1g-dev libdeflate-dev libxxhash-dev libabsl-dev libssl-dev libsqlite3-dev sqlite3 \
  libtag1-dev libwmf-dev fonts-urw-base35 libgmime-3.0-dev \
  libgtest-dev libbenchmark-dev \
  xvfb xauth fonts-dejavu-core \
  imagemagick ffmpeg python3 \
  fdupes jdupes rmlint hyperfine rsync binutils-mingw-w64-x86-64 \
  libglib2.0-bin trash-cli clang-format \
  clang libclang-rt-dev \
  scdoc librsvg2-bin desktop-file-utils appstream man-db \
  libfreexl-dev libzip-dev libpugixml-dev python3-openpyxl python3-xlwt \
  libsodium-dev systemd liburing-dev \
  firefox-esr \
  xfsprogs time bc
