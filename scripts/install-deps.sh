#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every system package the build, the tests and the tool need (Debian 12).
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get -o DPkg::Lock::Timeout=600 update
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends \
  build-essential cmake ninja-build pkg-config \
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-qpa-plugins \
  libreoffice-calc libreoffice-dev libzip-dev bubblewrap \
  xvfb xauth x11-utils fonts-liberation fonts-dejavu-core locales \
  libgtest-dev \
  desktop-file-utils help2man zzuf appstream dpkg-dev lintian python3 sudo \
  clang-format clang-tidy jq python3-jsonschema
