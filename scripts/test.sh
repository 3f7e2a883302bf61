#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the build and the tests need, builds, and runs the whole test suite: widget
# tests on Qt's offscreen platform, office tests against a real LibreOffice under Xvfb.
# As root, the tests run as an ordinary user, so that file permissions really apply
# (scripts/test-rig.sh), and the machine is left as it was found.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh "$@"

. scripts/test-rig.sh
trap rig_down EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP
rig_display
rig_up build
rig_tests build --timeout 1800
