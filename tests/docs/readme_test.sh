#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every command the README shows works as written: each quorvane-merge line runs, in a
# folder laid out as the README's examples expect, with the built program, and succeeds
# (exit 0, the proof line, the output saved); every script or file another command names is
# there. Commands that install into the system are checked by what they name, not run.
# Usage: readme_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "readme_test: $*" >&2; exit 1; }
export PATH="$build/bin:$PATH" TMPDIR="$scratch" XDG_CONFIG_HOME="$scratch/config"
# No office is kept running for a next run, past the test's own life.
mkdir -p "$scratch/config"
printf '[Quorvane]\nWarmOfficeIdleSeconds=0\n' >"$scratch/config/Harrowdene.conf"

# The README's commands: its indented code lines, without comments and shown output.
mapfile -t commands < <(grep -E '^    [^ #]' "$source_dir/README.md" | sed 's/^    //' |
  grep -vE '^checked ')
[ "${#commands[@]}" -ge 10 ] || fail "found only ${#commands[@]} commands in the README"

# reports/: two workbooks with a Sales and a Costs sheet (their columns in different
# orders), an .ods and two .csv files.
mkdir -p "$scratch/make" "$scratch/work/reports"
cd "$scratch/make"
workbook() { # NAME SALES_CSV COSTS_CSV
  mkdir -p "$1" && printf '%b' "$2" >"$1/Sales.csv" && printf '%b' "$3" >"$1/Costs.csv"
  quorvane-merge --no-warm --layout by-name -o "$scratch/work/reports/$1" "$1/Sales.csv" \
    "$1/Costs.csv" >/dev/null
}
workbook north.xlsx 'Region,Units,Price\nNorth,12,2.5\nNorth,3,4\n' 'Item,Cost\nRent,100\n'
workbook south.xlsx 'Units,Region,Price\n7,South,3\n' 'Item,Cost\nPower,40\n'
workbook east.ods 'Price,Units,Region\n1.5,9,East\n' 'Item,Cost\nRent,80\n'
printf 'Region,Units,Price\nWest,2,8\n' >"$scratch/work/reports/west.csv"
printf 'Region,Units,Price\nHub,1,1\n' >"$scratch/work/reports/hub.csv"
# titled/: exports with a title and a date line above the header, or a title alone.
mkdir -p "$scratch/work/titled" "$scratch/work/forms/2026"
printf 'Sales\nExported 2026-01-02\nRegion,Units\nNorth,12\n' >"$scratch/work/titled/a.csv"
printf 'Sales\nRegion,Units\nSouth,7\n' >"$scratch/work/titled/b.csv"
# forms/: filled-in copies of one form, a blank row in one, a total and a signature below.
printf 'Item,Qty\npen,2\n\nink,1\nTotal,3\nSigned: Ann\n' >"$scratch/work/forms/ann.csv"
printf 'Item,Qty\npad,5\nTotal,5\nSigned: Bob\n' >"$scratch/work/forms/2026/bob.csv"

cd "$scratch/work"
ran=0
for command in "${commands[@]}"; do
  case "$command" in
  quorvane-merge* | find*quorvane-merge*)
    output=$(sed -E 's/.*-o ([^ ]+).*/\1/' <<<"$command")
    result=$(bash -c "$command" 2>"$scratch/stderr") ||
      { cat "$scratch/stderr" >&2; fail "failed: $command"; }
    grep -q 'against their files: all equal' <<<"$result" || fail "no proof line: $command"
    [ -s "$output" ] || fail "nothing saved at $output: $command"
    ran=$((ran + 1))
    ;;
  jq\ *)
    bash -c "$command" >/dev/null 2>"$scratch/stderr" ||
      { cat "$scratch/stderr" >&2; fail "failed: $command"; }
    ;;
  quorvane\ *) command -v quorvane >/dev/null || fail "no quorvane program: $command" ;;
  ./* | packaging/*)
    script=${command%% *}
    [ -x "$source_dir/${script#./}" ] || fail "not an executable script: $command"
    ;;
  "(cd build && cpack -G DEB)") command -v cpack >/dev/null || fail "no cpack" ;;
  "sudo cmake --install build") grep -q 'install(' "$source_dir/CMakeLists.txt" "$source_dir"/src/CMakeLists.txt ;;
  "sudo apt-get install ./build/quorvane_"*)
    version=$(sed -nE 's/^project\(Quorvane VERSION ([0-9.]+).*/\1/p' "$source_dir/CMakeLists.txt")
    grep -qF "quorvane_${version}_" <<<"$command" || fail "the package's name is not $version's: $command"
    ;;
  *) fail "a README command this check does not know: $command" ;;
  esac
done
[ "$ran" -ge 7 ] || fail "ran only $ran merges"
echo "readme_test: ${#commands[@]} commands checked, $ran merges run"
