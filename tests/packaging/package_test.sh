#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a user gets it: built by cpack from the build folder, holding what a
# user needs, its metadata valid, and, unpacked into a scratch root, a quorvane-merge that
# merges the samples headless and a window that starts.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package_test: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$scratch"/out/quorvane_*_*.deb)
[ -n "$deb" ] || fail "no package"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/quorvane ./usr/bin/quorvane-merge \
    ./usr/share/quorvane/HAND-M.CUR ./usr/share/quorvane/drag.ico ./usr/share/quorvane/x/o.cjs \
    ./usr/share/applications/quorvane.desktop \
    ./usr/share/icons/hicolor/128x128/apps/quorvane.png \
    ./usr/share/man/man1/quorvane-merge.1.gz ./usr/share/man/man1/quorvane.1.gz \
    ./usr/share/doc/quorvane/changelog.gz ./usr/share/lintian/overrides/quorvane \
    ./usr/share/bash-completion/completions/quorvane-merge \
    ./usr/share/metainfo/org.quorvane.Quorvane.metainfo.xml \
    ./usr/share/doc/quorvane/copyright; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
[ "$(grep -c '^./usr/share/quorvane/Samples/.' <<<"$contents")" -ge 4 ] || fail "no samples"
depends=$(dpkg-deb -f "$deb" Depends)
for dependency in libreoffice-calc libqt6core6 libuno-cppu3; do
  grep -q "$dependency" <<<"$depends" || fail "Depends lacks $dependency: $depends"
done

# Debian's own checker finds nothing but notes: every error and warning it knows is mended,
# or overridden in the package with its reason.
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 ||
    { cat "$scratch/lintian.log" >&2; fail "lintian finds errors or warnings"; }
  ! grep -E '^[EW]: ' "$scratch/lintian.log" || fail "lintian finds errors or warnings"
fi

dpkg-deb -x "$deb" "$scratch/root"
appstreamcli validate --no-net \
  "$scratch/root/usr/share/metainfo/org.quorvane.Quorvane.metainfo.xml" >/dev/null ||
  fail "the AppStream metadata does not validate"
desktop-file-validate "$scratch/root/usr/share/applications/quorvane.desktop" ||
  fail "the desktop entry does not validate"
# Files opened with Quorvane from the file manager reach its list.
grep -qx 'Exec=quorvane %F' "$scratch/root/usr/share/applications/quorvane.desktop" ||
  fail "the desktop entry passes no files"

# The packaged batch program merges the packaged samples, without a display (and without
# leaving a warm office behind, whose program goes with the scratch root).
out=$(cd "$scratch" && env -u DISPLAY "$scratch/root/usr/bin/quorvane-merge" --no-warm -o merged.ods \
  "$scratch/root/usr/share/quorvane/Samples") || fail "quorvane-merge failed"
grep -q "against their files: all equal" <<<"$out" || fail "no proof line: $out"
[ -s "$scratch/merged.ods" ] || fail "nothing saved"

# The window tells its usage and version without a display.
env -u DISPLAY -u QT_QPA_PLATFORM "$scratch/root/usr/bin/quorvane" --help | grep -q '^Usage: quorvane .*\[FILE\.\.\.\]' ||
  fail "quorvane --help does not name its files"

# The packaged window starts, and ends on a request to.
QT_QPA_PLATFORM=offscreen "$scratch/root/usr/bin/quorvane" >"$scratch/window.log" 2>&1 &
window=$!
sleep 3
kill -0 "$window" 2>/dev/null || { cat "$scratch/window.log" >&2; fail "the window did not start"; }
kill -TERM "$window"
wait "$window" || fail "the window did not end normally"
echo "package_test: $(basename "$deb") holds, validates, merges and starts"
