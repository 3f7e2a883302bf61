# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# What the suite needs of the machine, for one run, taken back when the run ends however it
# ends: sourced by test.sh and analyse.sh, which call rig_down from their exit trap.
#
#   rig_display            starts an Xvfb of its own for the office tests (DISPLAY is set)
#   rig_up BUILD_DIR       as root: the tests' account "quorvane-test", a second account
#                          "quorvane-other", and the one sudo rule the tests use
#   rig_tests BUILD_DIR CTEST_ARGS...
#                          runs the build's tests as the suite runs them
#   rig_down               stops what rig_display and rig_up started, and undoes what they
#                          changed
#
# As root the tests run as "quorvane-test", so that file permissions really apply, and get no
# more than they need: they may run one program as "quorvane-other" (support/Intruder.cpp,
# which does what another user could do to a run), a root-owned copy in a root-owned folder
# the tests' account cannot change. Nothing runs as root on their behalf: the tests of runs
# as root (label "root") are run by root itself, from the build root made, before the build
# is handed to the tests' account.

rig_xvfb=""
rig_folder=""
rig_rule=/etc/sudoers.d/quorvane-test-rig
rig_made_users=()
rig_handed=()

rig_display() {
  local display=99
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
  done
  Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  rig_xvfb=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
  export DISPLAY=":$display"
}

rig_account() { # NAME
  id "$1" >/dev/null 2>&1 && return
  useradd --create-home --shell /bin/bash "$1"
  rig_made_users+=("$1")
}

rig_up() { # BUILD_DIR
  [ "$(id -u)" -eq 0 ] || return 0
  rig_account quorvane-test
  rig_account quorvane-other
  if [ -z "$rig_folder" ]; then
    rig_folder=$(mktemp -d /run/quorvane-rig.XXXXXX)
    chmod 0755 "$rig_folder"
  fi
  local rules
  rules=$(mktemp)
  echo 'Defaults:quorvane-test !use_pty, !lecture' >"$rules"
  if [ -x "$1/tests/quorvane_intruder" ]; then
    # Copied before the build is handed over, from the build root made.
    install -o root -g root -m 0755 "$1/tests/quorvane_intruder" "$rig_folder/quorvane_intruder"
    echo "quorvane-test ALL=(quorvane-other) NOPASSWD: $rig_folder/quorvane_intruder" >>"$rules"
  fi
  visudo -cqf "$rules"
  install -o root -g root -m 0440 "$rules" "$rig_rule"
  rm -f "$rules"
}

rig_tests() { # BUILD_DIR CTEST_ARGS...
  local build=$1
  shift
  local run=(ctest --test-dir "$build" --output-on-failure "$@")
  if [ "$(id -u)" -ne 0 ]; then
    "${run[@]}"
    return
  fi
  # Root runs only what root built: a build another account could have changed (one left
  # handed over by a run that was killed outright) is not run as root.
  if [ -n "$(find "$build" ! -uid 0 -print -quit)" ]; then
    echo "test-rig: $build holds files of another account; remove it and build again" >&2
    return 2
  fi
  local status=0
  "${run[@]}" -L '^root$' || status=$?
  rig_handed+=("$(stat -c %u:%g "$build") $build")
  chown -R quorvane-test "$build"
  runuser -u quorvane-test -- env HOME=/home/quorvane-test \
    QUORVANE_TEST_INTRUDER="$rig_folder/quorvane_intruder" "${run[@]}" -LE '^root$' ||
    status=$?
  return "$status"
}

# Ends every process of an account, by pid, until none is left.
rig_end_processes_of() { # NAME
  local pids
  for _ in $(seq 50); do
    pids=$(ps -o pid= -u "$1" 2>/dev/null || true)
    [ -n "$pids" ] || return 0
    # shellcheck disable=SC2086
    kill -KILL $pids 2>/dev/null || true
    sleep 0.1
  done
}

rig_down() {
  [ -z "$rig_xvfb" ] || kill "$rig_xvfb" 2>/dev/null || true
  rig_xvfb=""
  [ "$(id -u)" -eq 0 ] || return 0
  # The rules of earlier versions of this rig too: nothing of the suite stays in sudoers.d.
  rm -f "$rig_rule" /etc/sudoers.d/quorvane-test /etc/sudoers.d/quorvane-test-asan
  [ -z "$rig_folder" ] || rm -rf "$rig_folder"
  rig_folder=""
  local handed user uid
  for handed in "${rig_handed[@]}"; do
    [ -d "${handed#* }" ] && chown -R "${handed%% *}" "${handed#* }"
  done
  rig_handed=()
  for user in "${rig_made_users[@]}"; do
    uid=$(id -u "$user" 2>/dev/null) || continue
    rig_end_processes_of "$user"
    # What the tests left in the shared temporary folders goes with the account.
    find /tmp /var/tmp /dev/shm -xdev -uid "$uid" -delete 2>/dev/null || true
    userdel --remove "$user" 2>/dev/null || userdel "$user"
  done
  rig_made_users=()
}
