#!/usr/bin/env bash
# Runs a test program against a fresh, minimal Debian 12 (debootstrap's minbase: nothing but the
# essential packages and apt) holding a copy of this clone in /root/zol, as a newcomer's machine
# would be. The chroot is made anew for each run from a copy of the first one made, which is kept
# in FOLDER/minbase.tar; the test finds it in ZOL_FRESH_ROOT. Run as root (make test-fresh).
#   scripts/fresh-debian.sh FOLDER TEST-PROGRAM [ARGUMENTS...]
set -euo pipefail

if [[ $# -lt 2 ]]; then
  echo "usage: $0 FOLDER TEST-PROGRAM [ARGUMENTS...]" >&2
  exit 2
fi
if [[ $(id -u) -ne 0 ]]; then
  echo "$0: making and entering a chroot needs root" >&2
  exit 1
fi
folder=$(realpath -m "$1")
shift
clone=$(cd "$(dirname "$0")/.." && pwd)
root=$folder/root
mkdir -p "$folder"

# The Debian mirror apt uses here, from its sources (deb822 or one-line), else Debian's own.
mirror() {
  local found
  found=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources 2>/dev/null |
          grep -oE '(URIs:[[:space:]]*|^deb[[:space:]]+)https?://[^[:space:]]+/debian/?([[:space:]]|$)' |
          grep -oE 'https?://[^[:space:]]+' | head -n 1 || true)
  echo "${found:-http://deb.debian.org/debian}"
}

# What the chroot has mounted, taken away whatever way this script ends. /dev is a slave of
# this machine's: its unmounting never reaches the machine's own /dev and /dev/pts.
dev_is_slave=""
unmount() {
  if [[ -n $dev_is_slave ]] && mountpoint -q "$root/dev"; then umount -R -l "$root/dev"; fi
  dev_is_slave=""
  if mountpoint -q "$root/proc" 2>/dev/null; then umount -l "$root/proc"; fi
}
trap unmount EXIT
trap "exit 129" HUP
trap "exit 130" INT
trap "exit 143" TERM

if [[ ! -e $folder/minbase.tar ]]; then
  echo "Making a minimal Debian 12 with debootstrap from $(mirror)" >&2
  rm -rf "$folder/minbase"
  debootstrap --variant=minbase bookworm "$folder/minbase" "$(mirror)" >"$folder/debootstrap.log"
  tar -C "$folder/minbase" -cf "$folder/minbase.tar.partial" .
  mv "$folder/minbase.tar.partial" "$folder/minbase.tar"
  rm -rf "$folder/minbase"
fi

unmount
# Never remove a chroot that still has something mounted in it: /dev would go with it.
if grep -q " $root/" /proc/self/mounts; then
  echo "$0: something is still mounted under $root; unmount it first" >&2
  exit 1
fi
rm -rf --one-file-system "$root"
mkdir -p "$root"
tar -C "$root" -xf "$folder/minbase.tar"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The clone: the files git tracks, as they stand in this worktree.
mkdir -p "$root/root/zol"
(cd "$clone" && git ls-files -z | tar --null -T - -cf -) | tar -C "$root/root/zol" -xf -
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"
dev_is_slave=1

status=0
ZOL_FRESH_ROOT=$root "$@" || status=$?
exit $status
