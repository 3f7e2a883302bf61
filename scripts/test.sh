#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the build and the tests need, builds, and runs the whole test suite: widget
# tests on Qt's offscreen platform, office tests against a real LibreOffice under Xvfb.
# As root, the tests run as an ordinary user, so that file permissions really apply.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh "$@"

display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

run=(env DISPLAY=":$display" ctest --test-dir build --output-on-failure --timeout 1800)
if [ "$(id -u)" -eq 0 ]; then
  id quorvane-test >/dev/null 2>&1 || useradd --create-home --shell /bin/bash quorvane-test
  chown -R quorvane-test build
  # A second user on the machine, for the tests that try what another user could do to a
  # run (bind its office's pipe, swap its files); and root, for a run as root.
  id quorvane-other >/dev/null 2>&1 || useradd --create-home --shell /bin/bash quorvane-other
  merge="$(pwd)/build/bin/quorvane-merge"
  rules=$(mktemp)
  cat >"$rules" <<RULES
Defaults:quorvane-test !use_pty, !lecture
Defaults!$merge env_keep += "TMPDIR XDG_CONFIG_HOME QUORVANE_TRACE"
quorvane-test ALL=(quorvane-other) NOPASSWD: ALL
quorvane-test ALL=(root) NOPASSWD: $merge
RULES
  visudo -cqf "$rules"
  install -m 0440 "$rules" /etc/sudoers.d/quorvane-test
  rm -f "$rules"
  runuser -u quorvane-test -- env HOME=/home/quorvane-test "${run[@]}"
else
  "${run[@]}"
fi
