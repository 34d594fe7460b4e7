#!/usr/bin/env bash
# Installs what building and testing the reader needs on Debian, when it is missing. Run as root
# (or with sudo available); otherwise it names the packages to install and stops.
set -euo pipefail

# Each entry: a command or file that shows the package is there, then the package.
needed=(
  "cmake:cmake"
  "g++:g++"
  "make:make"
  "pkg-config:pkg-config"
  "/usr/include/gtest/gtest.h:libgtest-dev"
  "/usr/include/vterm.h:libvterm-dev"
  "/usr/share/fonts/pc/Px_IBM_VGA9.ttf:fonts-pc"
  "/usr/include/freetype2/ft2build.h:libfreetype-dev"
  "/usr/include/png.h:libpng-dev"
  "/usr/include/SDL2/SDL.h:libsdl2-dev"
  "/usr/include/X11/Xlib.h:libx11-dev"
  "Xvfb:xvfb"
  "xdotool:xdotool"
  "xwd:x11-apps"
  "/usr/include/term.h:libncurses-dev"
  "tmux:tmux"
  "screen:screen"
  "xterm:xterm"
  "pterm:pterm"
  "mlterm:mlterm"
  "sakura:sakura"
  "strace:strace"
  "clang++:clang"
  "$(clang++ -print-resource-dir 2>/dev/null || true)/lib/linux/libclang_rt.fuzzer-$(uname -m).a:libclang-rt-dev"
  # make deb and its test: dpkg-shlibdeps works out the Depends, lintian checks the package.
  "dpkg-shlibdeps:dpkg-dev"
  "lintian:lintian"
  # The test and the benchmark of many readers over SSH run a private sshd of their own.
  "/usr/sbin/sshd:openssh-server"
  "/usr/bin/ssh:openssh-client"
  # make deb-arm64 and make test-cross: Debian's cross compilers, GoogleTest's source to build for
  # them, qemu-user to run their programs (called by name: no binfmt_misc needed), and the key of
  # Debian's archive that the target's packages are checked with.
  "aarch64-linux-gnu-g++:g++-aarch64-linux-gnu"
  "s390x-linux-gnu-g++:g++-s390x-linux-gnu"
  "/usr/src/googletest/CMakeLists.txt:googletest"
  "qemu-aarch64:qemu-user"
  "/usr/share/keyrings/debian-archive-keyring.gpg:debian-archive-keyring"
  "emcc:emscripten"
  # The web edition's site (brotli for its .br files) and its browser tests in three engines:
  # chromium, Firefox ESR (over WebDriver BiDi) and WebKitGTK (its WebDriver, under Xvfb).
  "brotli:brotli"
  "chromium:chromium"
  "firefox-esr:firefox-esr"
  "WebKitWebDriver:webkit2gtk-driver"
  "node:nodejs"
  "npm:npm"
  # The Windows edition: cross-built with mingw-w64's posix-threads compiler, tested under Wine.
  "x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64-posix"
  "wine:wine"
  "/usr/lib/wine/wine64:wine64"
)

# Installed without what they recommend: qemu-user's recommendation (qemu-user-binfmt) would have
# the kernel hand every foreign program of the machine to qemu, which the tests do not need.
without_recommends=(qemu-user)

missing=()
for entry in "${needed[@]}"; do
  probe=${entry%%:*}
  package=${entry##*:}
  if [[ $probe == /* ]]; then
    [[ -e $probe ]] || missing+=("$package")
  else
    command -v "$probe" >/dev/null 2>&1 || missing+=("$package")
  fi
done

# The browser tests' node packages (puppeteer-core), as
# tests/host/web/browser/package-lock.json pins them.
install_node_packages() {
  local folder
  folder="$(dirname "$0")/../tests/host/web/browser"
  if [[ ! -e $folder/node_modules/.package-lock.json ||
        $folder/package-lock.json -nt $folder/node_modules/.package-lock.json ]]; then
    echo "Installing the browser tests' node packages" >&2
    (cd "$folder" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  fi
}

if [[ ${#missing[@]} -eq 0 ]]; then
  install_node_packages
  exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "Please install these Debian packages first: ${missing[*]}" >&2
  exit 1
fi
apt_get=("${as_root[@]}" apt-get)
echo "Installing ${missing[*]}" >&2
"${apt_get[@]}" update -qq
# The tests start an sshd of their own; the system's SSH service is neither started nor enabled
# by installing the server (policy-rc.d answers 101: no service may start meanwhile).
guard=""
if [[ " ${missing[*]} " == *" openssh-server "* && ! -e /usr/sbin/policy-rc.d ]]; then
  guard=/usr/sbin/policy-rc.d
  printf '#!/bin/sh\nexit 101\n' | "${as_root[@]}" tee "$guard" >/dev/null
  "${as_root[@]}" chmod 755 "$guard"
fi
plain=()
bare=()
for package in "${missing[@]}"; do
  if [[ " ${without_recommends[*]} " == *" $package "* ]]; then
    bare+=("$package")
  else
    plain+=("$package")
  fi
done
if [[ ${#plain[@]} -gt 0 ]]; then
  DEBIAN_FRONTEND=noninteractive "${apt_get[@]}" install -y -qq "${plain[@]}" >/dev/null
fi
if [[ ${#bare[@]} -gt 0 ]]; then
  DEBIAN_FRONTEND=noninteractive "${apt_get[@]}" install -y -qq --no-install-recommends \
    "${bare[@]}" >/dev/null
fi
if [[ -n $guard ]]; then
  "${as_root[@]}" rm -f "$guard"
  if command -v systemctl >/dev/null 2>&1; then
    "${as_root[@]}" systemctl disable ssh.service ssh.socket >/dev/null 2>&1 || true
  fi
fi

install_node_packages
