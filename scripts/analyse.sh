#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The analysers CI runs after the suite, each of which must come out clean:
#   1. the format of every source (clang-format, as .clang-format says);
#   2. clang-tidy over src/ with the checks of .clang-tidy, on build/'s compile commands;
#   3. an address and undefined-behaviour sanitizer build, running the tests that drive the
#      office and the threads of a run (import_office_tests, cli_tests, cli_unit_tests,
#      cli_root_tests, core_tests);
#   4. a thread sanitizer build, running the tests of threads that start no process
#      (core_tests, cli_thread_tests): how races are checked is in docs/design.md.
# Usage: scripts/analyse.sh [format|tidy|asan|tsan]... (all four when none is named), after
# scripts/test.sh has built build/.
set -euo pipefail
cd "$(dirname "$0")/.."
steps=("$@")
[ "${#steps[@]}" -gt 0 ] || steps=(format tidy asan tsan)

. scripts/test-rig.sh
trap rig_down EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# Runs the named test programs of a build folder as the suite runs them (test-rig.sh).
run_tests() { # BUILD_DIR REGEX
  rig_display
  rig_up "$1"
  local status=0
  rig_tests "$1" --timeout 3600 -R "$2" || status=$?
  rig_down
  return "$status"
}

for step in "${steps[@]}"; do
  case "$step" in
  format)
    find src tests bench -name '*.cpp' -o -name '*.h' | sort | xargs clang-format --dry-run --Werror
    echo "analyse: every source is formatted"
    ;;
  tidy)
    # GCC's own warning options are unknown to clang; the build's warnings are GCC's to give.
    run-clang-tidy -p build -j "$(nproc)" -quiet -extra-arg=-Wno-unknown-warning-option \
      "$PWD/src/" >build/clang-tidy.log 2>&1 ||
      { grep -E 'warning:|error:' build/clang-tidy.log | sort -u >&2; exit 1; }
    echo "analyse: clang-tidy finds nothing"
    ;;
  asan)
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_SANITIZE=ON \
      -DQUORVANE_WERROR=ON -DQUORVANE_BENCH=OFF >/dev/null
    cmake --build build-asan --parallel "$(nproc)" --target quorvane-merge quorvane_intruder \
      quorvane-merge-man import_office_tests cli_tests cli_unit_tests cli_root_tests core_tests
    run_tests build-asan '^(import_office_tests|cli_tests|cli_unit_tests|cli_root_tests|core_tests)$'
    echo "analyse: the sanitizers find nothing"
    ;;
  tsan)
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_TSAN=ON \
      -DQUORVANE_WERROR=ON -DQUORVANE_BENCH=OFF >/dev/null
    cmake --build build-tsan --parallel "$(nproc)" --target cli_thread_tests core_tests
    export TSAN_OPTIONS="halt_on_error=1"
    run_tests build-tsan '^(cli_thread_tests|core_tests)$'
    echo "analyse: the thread sanitizer finds no race"
    ;;
  *) echo "analyse: no step $step" >&2; exit 2 ;;
  esac
done
