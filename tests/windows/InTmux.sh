#!/usr/bin/env bash
# The Windows edition run by Wine inside tmux, as a person runs it from a terminal: it shows the
# main menu, Down and Enter show a list, Escape twice ends it with 0 and leaves no Zol5.Dat; and
# Ctrl-C (which Wine's console gives the program as its break event) ends it with 255. Each
# screen is compared, glyph for glyph, with the headless host's for the same keys (written by the
# Windows build's zol-headless-frames, as text).
#
#   InTmux.sh ZOL-05.EXE ZOL-HEADLESS-FRAMES.EXE     (WINEPREFIX and WINEDEBUG set by the caller)
set -euo pipefail
# The screens' boxes and blocks reach tmux only through a UTF-8 locale (else Wine and tmux show
# them as '?'), and a fresh root shell sets none: the test sets its own.
export LC_ALL=C.UTF-8
program=$1
screens=$2
work=$(mktemp -d)
socket="zol-wine-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

command -v tmux >/dev/null || { echo "tmux is missing (Debian: apt-get install tmux)"; exit 1; }

# The screens the headless host shows for the keys, as text.
wine "$screens" "$program" "$work/expected" "Down Enter Esc Esc" --text >/dev/null

# Starts the reader in a fresh folder in a tmux session of 80x25; its exit code lands in a file.
start() {
  local folder=$work/$1
  mkdir -p "$folder"
  cp "$program" "$folder/Zol-05.Exe"
  tmux -L "$socket" new-session -d -s "$1" -x 80 -y 25 -c "$folder" \
    "LC_ALL=C.UTF-8 WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all wine Zol-05.Exe; echo \$? > exit-code; sleep 60"
}

# The pane's text and the frame's, each row without the blanks at its end.
pane() { tmux -L "$socket" capture-pane -p -t "$1" | head -25 | sed 's/ *$//'; }
frame() { sed 's/ *$//' "$work/expected/frame-$1.txt"; }

# Waits until the pane shows the frame; fails with both screens after 20 seconds.
wait_for_frame() {
  for _ in $(seq 200); do
    [[ $(pane "$1") == "$(frame "$2")" ]] && return 0
    sleep 0.1
  done
  echo "session $1 does not show frame $2; it shows:"; pane "$1"; echo "instead of:"; frame "$2"
  exit 1
}

# Waits for the reader's exit code and checks it.
expect_exit() {
  local file=$work/$1/exit-code
  for _ in $(seq 200); do [[ -s $file ]] && break; sleep 0.1; done
  local code
  code=$(cat "$file" 2>/dev/null || echo "none")
  [[ $code == "$2" ]] || { echo "session $1 ended with $code, not $2"; pane "$1"; exit 1; }
}

start tour
wait_for_frame tour 00
tmux -L "$socket" send-keys -t tour Down
wait_for_frame tour 01
tmux -L "$socket" send-keys -t tour Enter
wait_for_frame tour 02
tmux -L "$socket" send-keys -t tour Escape
wait_for_frame tour 03
tmux -L "$socket" send-keys -t tour Escape
expect_exit tour 0
[[ ! -e $work/tour/Zol5.Dat ]] || { echo "Zol5.Dat was left behind"; exit 1; }

start break
wait_for_frame break 00
tmux -L "$socket" send-keys -t break C-c
expect_exit break 255
echo "menu, list, Escape twice (0, no Zol5.Dat) and Ctrl-C (255) under Wine in tmux"
