#!/usr/bin/env bash
# Installs, when they are missing, the Debian packages of the groups named on the command line:
# `build` is what the reader's own build needs (make run, build, install, deb); the others are what
# the tests and the other editions need, each its own group. Run as root (or with sudo
# available); otherwise it names the packages to install and stops.
#   scripts/setup-debian.sh build            # the reader alone
#   scripts/setup-debian.sh build test ssh   # and what its tests need
set -euo pipefail

# Each group: why it is there, then its entries, each a command or file that shows the package
# is there and the package.
groups="build test terminals ssh web browsers windows cross cross-test fuzz"
declare -A why packages
why[build]="the reader's build: make run, build, install and deb"
packages[build]="
  cmake:cmake
  g++:g++
  make:make
  pkg-config:pkg-config
  /usr/include/term.h:libncurses-dev
  /usr/include/SDL2/SDL.h:libsdl2-dev
  /usr/share/fonts/pc/Px_IBM_VGA9.ttf:fonts-pc
  /usr/include/freetype2/ft2build.h:libfreetype-dev
  /usr/include/png.h:libpng-dev
  dpkg-shlibdeps:dpkg-dev
  file:file"
why[test]="the test suites: GoogleTest with GMock, libvterm, strace, Xvfb for the window, lintian"
packages[test]="
  /usr/include/gtest/gtest.h:libgtest-dev
  /usr/include/gmock/gmock.h:libgmock-dev
  /usr/include/vterm.h:libvterm-dev
  /usr/include/X11/Xlib.h:libx11-dev
  Xvfb:xvfb
  xdotool:xdotool
  xwd:x11-apps
  strace:strace
  lintian:lintian"
why[terminals]="the tests in real terminals: tmux, GNU screen, xterm, pterm, mlterm, VTE, rxvt-unicode, st"
packages[terminals]="
  tmux:tmux
  screen:screen
  xterm:xterm
  pterm:pterm
  mlterm:mlterm
  sakura:sakura
  urxvt:rxvt-unicode
  stterm:stterm"
why[ssh]="the test and the benchmark of many readers through a private sshd"
packages[ssh]="
  /usr/sbin/sshd:openssh-server
  /usr/bin/ssh:openssh-client"
why[web]="the web edition: Debian's emscripten, brotli for the site's .br files"
packages[web]="
  emcc:emscripten
  node:nodejs
  brotli:brotli"
why[browsers]="the web edition's tests in chromium, Firefox ESR and WebKitGTK, and npm ci; Orca over speech-dispatcher (espeak-ng its voice) on the accessibility bus of a private D-Bus session"
packages[browsers]="
  chromium:chromium
  firefox-esr:firefox-esr
  WebKitWebDriver:webkit2gtk-driver
  npm:npm
  orca:orca
  speech-dispatcher:speech-dispatcher
  /usr/lib/speech-dispatcher-modules/sd_generic:speech-dispatcher
  espeak-ng:espeak-ng
  /usr/libexec/at-spi-bus-launcher:at-spi2-core
  dbus-launch:dbus-x11"
why[windows]="the Windows edition: mingw-w64, and Wine with GoogleTest's source for its tests"
packages[windows]="
  x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64-posix
  wine:wine
  /usr/lib/wine/wine64:wine64
  /usr/src/googletest/CMakeLists.txt:googletest"
why[cross]="the builds for arm64 and s390x: Debian's cross compilers and its archive's key"
packages[cross]="
  aarch64-linux-gnu-g++:g++-aarch64-linux-gnu
  s390x-linux-gnu-g++:g++-s390x-linux-gnu
  /usr/share/keyrings/debian-archive-keyring.gpg:debian-archive-keyring"
why[cross-test]="the tests of those builds: GoogleTest's source, qemu-user to run them"
packages[cross-test]="
  /usr/src/googletest/CMakeLists.txt:googletest
  qemu-aarch64:qemu-user"
why[fuzz]="the fuzzers: clang with libFuzzer"
packages[fuzz]="
  clang++:clang
  $(clang++ -print-resource-dir 2>/dev/null || true)/lib/linux/libclang_rt.fuzzer-$(uname -m).a:libclang-rt-dev"

# Installed without what they recommend: qemu-user's recommendation (qemu-user-binfmt) would have
# the kernel hand every foreign program of the machine to qemu, which the tests do not need.
without_recommends=" qemu-user "

# Whether the entry's command or file is there.
present() {
  local probe=${1%%:*}
  if [[ $probe == /* ]]; then
    [[ -e $probe ]]
  else
    command -v "$probe" >/dev/null 2>&1
  fi
}

if [[ $# -eq 0 ]]; then
  echo "usage: $0 GROUP... (groups: $groups)" >&2
  exit 2
fi

# The missing packages of each group asked for, each package once.
missing=()
declare -A chosen
for group in "$@"; do
  if [[ -z ${packages[$group]+set} ]]; then
    echo "$0: no group '$group' (groups: $groups)" >&2
    exit 2
  fi
  group_missing=()
  for entry in ${packages[$group]}; do
    package=${entry##*:}
    if ! present "$entry" && [[ -z ${chosen[$package]+set} ]]; then
      chosen[$package]=1
      group_missing+=("$package")
    fi
  done
  if [[ ${#group_missing[@]} -gt 0 ]]; then
    echo "Setup: $group, for ${why[$group]}: ${group_missing[*]}" >&2
    missing+=("${group_missing[@]}")
  fi
done

# The browser tests' node packages (puppeteer-core), as tests/host/web/browser/package-lock.json
# pins them: only the browsers group fetches them.
install_node_packages() {
  local folder
  folder="$(dirname "$0")/../tests/host/web/browser"
  if [[ ! -e $folder/node_modules/.package-lock.json ||
        $folder/package-lock.json -nt $folder/node_modules/.package-lock.json ]]; then
    echo "Setup: browsers, the browser tests' node packages (npm ci)" >&2
    (cd "$folder" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  fi
}
finish() {
  if [[ " $* " == *" browsers "* ]]; then install_node_packages; fi
}

if [[ ${#missing[@]} -eq 0 ]]; then
  finish "$@"
  exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "Please install these Debian packages first (as root: apt-get install ${missing[*]})" >&2
  exit 1
fi
apt_get=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900)

# apt's output goes to a log, kept and named when something fails.
log=$(mktemp "${TMPDIR:-/tmp}/zol-setup.XXXXXX.log")
guard=""
# Whatever way the script ends, the policy-rc.d it wrote goes again: left behind, it would keep
# every service of the machine from starting.
cleanup() {
  local status=$?
  if [[ -n $guard ]]; then "${as_root[@]}" rm -f "$guard"; fi
  if [[ $status -ne 0 ]]; then
    echo "Setup failed; apt's output is in $log:" >&2
    tail -n 15 "$log" >&2 || true
  else
    rm -f "$log"
  fi
}
trap cleanup EXIT
trap "exit 129" HUP
trap "exit 130" INT
trap "exit 143" TERM

run_apt() {
  if ! "${apt_get[@]}" "$@" >>"$log" 2>&1; then
    echo "Setup: apt-get $1 failed" >&2
    return 1
  fi
}

echo "Setup: apt-get installs ${#missing[@]} packages (a few minutes on a fresh machine; its" \
     "output goes to $log)" >&2
run_apt update -q
# The tests start an sshd of their own; the system's SSH service is neither started nor enabled
# by installing the server (policy-rc.d answers 101: no service may start meanwhile).
if [[ " ${missing[*]} " == *" openssh-server "* && ! -e /usr/sbin/policy-rc.d ]]; then
  guard=/usr/sbin/policy-rc.d
  printf '#!/bin/sh\nexit 101\n' | "${as_root[@]}" tee "$guard" >/dev/null
  "${as_root[@]}" chmod 755 "$guard"
fi
plain=()
bare=()
for package in "${missing[@]}"; do
  if [[ $without_recommends == *" $package "* ]]; then
    bare+=("$package")
  else
    plain+=("$package")
  fi
done
if [[ ${#plain[@]} -gt 0 ]]; then run_apt install -y -q "${plain[@]}"; fi
if [[ ${#bare[@]} -gt 0 ]]; then run_apt install -y -q --no-install-recommends "${bare[@]}"; fi
if [[ -n $guard ]] && command -v systemctl >/dev/null 2>&1; then
  "${as_root[@]}" systemctl disable ssh.service ssh.socket >/dev/null 2>&1 || true
fi

finish "$@"
