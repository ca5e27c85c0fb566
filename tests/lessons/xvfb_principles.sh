#!/usr/bin/env bash
# Real-window check of the principle lessons under an X server (run by CTest
# inside xvfb-run): main menu → 原理介绍 → 各挡原理; clicking 倒档 changes the
# title picture and the explanation, and the clip's frames advance on screen;
# Esc leaves the gear lesson, the return arrow the principle menu, and Esc on the
# main menu ends the program.
#   xvfb_principles.sh <path of pellinor>
set -euo pipefail
program=$1
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; for f in "$work"/*.txt; do echo "--- $f" >&2; cat "$f" >&2; done; exit 1; }

export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR PELLINOR_SCALE
export TMPDIR=$work   # the single-instance lock of this copy only

wait_exit() {
  local deadline=$((SECONDS + $1))
  while kill -0 "$2" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
  status=0
  wait "$2" || status=$?
}

# The visible window of process $1 titled exactly $2, waiting up to 30 s. (A
# title search alone also matches other windows of the program.)
window_named() {
  local deadline=$((SECONDS + 30)) w
  while [ $SECONDS -lt $deadline ]; do
    for w in $(xdotool search --onlyvisible --pid "$1" --name '.' 2>/dev/null || true); do
      if [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$2" ]; then echo "$w"; return 0; fi
    done
    sleep 0.2
  done
}

# Waits until process $1 has no visible window titled exactly $2.
wait_gone() {
  local deadline=$((SECONDS + 20)) w seen
  while [ $SECONDS -lt $deadline ]; do
    seen=""
    for w in $(xdotool search --onlyvisible --pid "$1" --name '.' 2>/dev/null || true); do
      [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$2" ] && seen=$w
    done
    [ -n "$seen" ] || return 0
    sleep 0.2
  done
  return 1
}

# Clicks at ($2, $3) in window $1's own pixels.
click_in() {
  xdotool mousemove --window "$1" "$2" "$3"
  sleep 0.2
  xdotool click 1
}

# Gives window $1 the keyboard and presses key $2 (there is no window manager).
press() {
  xdotool mousemove --window "$1" 5 5
  xdotool windowfocus --sync "$1"
  sleep 0.3
  xdotool key "$2"
}

# A checksum of the screen's pixels in window $1 at ($2, $3), $4 x $5 in size.
pixels() {
  local x y
  eval "$(xdotool getwindowgeometry --shell "$1")"
  x=$((X + $2)); y=$((Y + $3))
  ffmpeg -v error -f x11grab -video_size "$4x$5" -i "$DISPLAY+$x,$y" -frames:v 1 -f rawvideo -pix_fmt rgb24 - | md5sum
}

"$program" >"$work/out.txt" 2>"$work/err.txt" &
pids+=($!); pid=$!

splash=$(window_named "$pid" 'Pellinor3.0')
[ -n "$splash" ] || fail "no splash window"
press "$splash" space || true
main=""
deadline=$((SECONDS + 30))
while [ -z "$main" ] && [ $SECONDS -lt $deadline ]; do
  for w in $(xdotool search --onlyvisible --pid "$pid" --name '^Pellinor3\.0$' 2>/dev/null || true); do
    if xdotool getwindowgeometry "$w" | grep -q 'Geometry: 800x600'; then main=$w; fi
  done
  [ -n "$main" ] || sleep 0.2
done
[ -n "$main" ] || fail "no main menu"

click_in "$main" 90 232                       # 原理介绍
menu=$(window_named "$pid" '别克4T65E自动变速箱--<原理介绍>')
[ -n "$menu" ] || fail "原理介绍 opened no principle menu"
click_in "$menu" 700 152                      # 各挡原理
gears=$(window_named "$pid" 'frmdwyl')
[ -n "$gears" ] || fail "各挡原理 opened no gear lesson"
sleep 1

title_before=$(pixels "$gears" 482 34 247 24)
text_before=$(pixels "$gears" 658 350 137 200)
click_in "$gears" 700 276                     # 倒档
sleep 1
[ "$(pixels "$gears" 482 34 247 24)" != "$title_before" ] || fail "倒档 did not change the title picture"
[ "$(pixels "$gears" 658 350 137 200)" != "$text_before" ] || fail "倒档 did not change the explanation"
frame_one=$(pixels "$gears" 8 67 635 480)
sleep 0.7
[ "$(pixels "$gears" 8 67 635 480)" != "$frame_one" ] || fail "the reverse gear clip's frames do not advance"

press "$gears" Escape
wait_gone "$pid" 'frmdwyl' || fail "Esc did not close the gear lesson"
click_in "$menu" 747 38                       # the return arrow
wait_gone "$pid" '别克4T65E自动变速箱--<原理介绍>' || fail "the return arrow did not close the principle menu"

press "$main" Escape
wait_exit 30 "$pid" || fail "Esc did not end the program"
[ "$status" -eq 0 ] || fail "the program ended with $status"
echo "principle menu, gear lesson, reverse gear, return and close all seen"
