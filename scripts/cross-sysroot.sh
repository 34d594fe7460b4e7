#!/usr/bin/env bash
# Makes the private root of another Debian architecture that a cross build of the reader compiles
# and links against, runs its programs in under qemu-user, and works out its package's Depends
# with: the target's own libraries and headers, unpacked from Debian's packages of that
# architecture.
#
#   scripts/cross-sysroot.sh ARCHITECTURE FOLDER
#   scripts/cross-sysroot.sh arm64 build-arm64/sysroot    (as make deb-arm64 runs it)
#
# The packages come from this machine's Debian release (deb.debian.org, or DEBIAN_MIRROR and
# DEBIAN_SECURITY_MIRROR) through apt-get download with an apt state of the root's own in
# FOLDER.apt, and are unpacked with dpkg-deb -x: this machine's packages, dpkg architectures and
# apt lists stay as they are. Their symbols and shlibs files are gathered in FOLDER/DEBIAN, as a
# package build tree holds them, for dpkg-shlibdeps. A root made from the same list is kept: the
# download happens once for a build folder.
set -euo pipefail

if [[ $# -ne 2 ]]; then
  echo "usage: $0 ARCHITECTURE FOLDER" >&2
  exit 2
fi
architecture=$1
root=$(realpath -m "$2")
state=$root.apt

# What the reader's build needs of the target, besides the C and C++ libraries' headers and
# link-time files, which come with Debian's cross compilers (g++-<triplet>):
packages=(
  libc6      # the C library and the dynamic loader, to run the programs; its symbols file
  libgcc-s1  # the unwinder the C++ runtime needs; its symbols file
  libstdc++6 # the C++ library; its symbols file
  libtinfo6  # the terminal host's terminfo library
  libncurses-dev # terminfo's headers, libtinfo.so to link with, tinfo.pc
  libsdl2-dev    # SDL2's headers, for the window host (SDL2 itself is loaded only when it runs)
)
wanted="$architecture ${packages[*]}"
if [[ -f $root/.packages && $(cat "$root/.packages") == "$wanted" ]]; then
  exit 0
fi

# The Debian release this machine runs, whose packages the target's root takes.
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
if [[ -z $release ]]; then
  echo "$0: /etc/os-release names no Debian release (VERSION_CODENAME)" >&2
  exit 1
fi
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
security=${DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

rm -rf "$root" "$state"
mkdir -p "$state/lists/partial" "$state/cache/archives/partial" "$state/parts" "$state/debs"
: >"$state/status"
{
  echo "deb [signed-by=$keyring] $mirror $release main"
  if [[ $release != sid ]]; then
    echo "deb [signed-by=$keyring] $mirror $release-updates main"
    echo "deb [signed-by=$keyring] $security $release-security main"
  fi
} >"$state/sources.list"
apt_options=(
  -o "APT::Architecture=$architecture" -o "APT::Architectures=$architecture"
  -o "Dir::State=$state" -o "Dir::State::Lists=$state/lists" -o "Dir::State::status=$state/status"
  -o "Dir::Cache=$state/cache" -o "Dir::Etc::SourceList=$state/sources.list"
  -o "Dir::Etc::SourceParts=$state/parts"
)
log=$state/apt.log
echo "Downloading the $architecture packages of $release for $root: ${packages[*]}" >&2
if ! apt-get "${apt_options[@]}" update >"$log" 2>&1 ||
   ! (cd "$state/debs" && apt-get "${apt_options[@]}" download "${packages[@]}") >>"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
rm -rf "$state/lists"  # the index of the whole release, needed no more

mkdir -p "$root/DEBIAN"
: >"$root/DEBIAN/symbols"
: >"$root/DEBIAN/shlibs"
for package in "$state"/debs/*.deb; do
  dpkg-deb -x "$package" "$root"
  for file in symbols shlibs; do
    dpkg-deb --info "$package" "$file" >>"$root/DEBIAN/$file" 2>/dev/null || true
  done
done

# A link that names an absolute path (libtinfo.so -> /lib/...) would lead out of the root: it is
# made relative, to the same path inside the root.
find "$root" -type l -lname '/*' -print0 |
  while IFS= read -r -d '' link; do
    target=$(readlink "$link")
    ln -sfn "$(realpath -s -m --relative-to="$(dirname "$link")" "$root$target")" "$link"
  done

echo "$wanted" >"$root/.packages"
