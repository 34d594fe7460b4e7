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
  "strace:strace"
  "clang++:clang"
  "/usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a:libclang-rt-14-dev"
  "emcc:emscripten"
  "chromium:chromium"
  "node:nodejs"
  "npm:npm"
)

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

# The browser tests' node packages (puppeteer-core), as tests/web/package-lock.json pins them.
install_node_packages() {
  local folder
  folder="$(dirname "$0")/../tests/web"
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
  apt_get=(apt-get)
elif command -v sudo >/dev/null 2>&1; then
  apt_get=(sudo apt-get)
else
  echo "Please install these Debian packages first: ${missing[*]}" >&2
  exit 1
fi
echo "Installing ${missing[*]}" >&2
"${apt_get[@]}" update -qq
DEBIAN_FRONTEND=noninteractive "${apt_get[@]}" install -y -qq "${missing[@]}" >/dev/null
install_node_packages
