#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the package into a fresh Debian 12 root, as a new user's machine would have it,
# and tries it there: apt resolves every dependency, the samples merge with every cell
# proven, and the window starts and ends on SIGTERM. Not part of the test suite: making the
# root downloads and unpacks a few hundred packages.
# Usage (as root): packaging/try-in-fresh-root.sh build/quorvane_1.0.0_amd64.deb [MIRROR]
set -euo pipefail
deb=$(realpath "$1")
mirror=${2:-http://deb.debian.org/debian}
[ "$(id -u)" -eq 0 ] || { echo "run it as root (debootstrap and chroot need it)" >&2; exit 2; }
command -v debootstrap >/dev/null || apt-get install -y --no-install-recommends debootstrap

root=$(mktemp -d /var/tmp/quorvane-root.XXXXXX)
chmod 755 "$root" # its user must reach its programs
cleanup() {
  for mount in proc dev/pts dev; do umount -l "$root/$mount" 2>/dev/null || true; done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT

debootstrap --variant=minbase bookworm "$root" "$mirror"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
cp "$deb" "$root/tmp/"
name=$(basename "$deb")
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

in_root apt-get update
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y "/tmp/$name"
in_root useradd --create-home user
as_user() { chroot --userspec=user:user "$root" env -i PATH=/usr/bin:/bin HOME=/home/user LANG=C.UTF-8 "$@"; }

as_user sh -c 'cd /home/user && quorvane-merge --no-warm -o samples.ods /usr/share/quorvane/Samples'
as_user test -s /home/user/samples.ods
as_user quorvane --version

as_user sh -c 'QT_QPA_PLATFORM=offscreen quorvane /usr/share/quorvane/Samples/* >/tmp/window.log 2>&1 &
  window=$!; sleep 5; kill -0 $window && kill -TERM $window && wait $window'
echo "try-in-fresh-root: $name installs, merges its samples and starts in a fresh Debian 12 root"
