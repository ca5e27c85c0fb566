#!/usr/bin/env bash
# Real-window check of the hydraulic lesson (run by CTest inside xvfb-run): it
# opens with its five movies written, 三档 plays a movie whose frames advance,
# Pause stops them, Reset and Resume play again, 退出 closes the lesson and the
# five movie files are gone.
#   xvfb_frmoil.sh <path of movie_lesson_window>
set -euo pipefail
program=$1
# use_private_work_folder, fail, pixels
source "$(dirname "$0")/../xvfb_helpers.sh"
use_private_work_folder
mkdir -p "$work/app/flash"

"$program" "$work/app" hydraulic >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
pids+=("$pid")

window=$(timeout 30 xdotool search --sync --all --onlyvisible --pid "$pid" --name '油路原理' 2>/dev/null | head -n1 || true)
[ -n "$window" ] || fail "no hydraulic lesson window"
xdotool getwindowgeometry "$window" | grep -q 'Geometry: 800x600' || fail "the lesson is not 800x600"
files=(一档.swf 二档.swf 三档.swf 四档.swf 倒档.swf)
for f in "${files[@]}"; do
  [ -s "$work/app/flash/$f" ] || fail "flash/$f was not written at load"
done

# The movie area's pixels, hashed (700 x 500 of the window from (40, 20)).
snap() { pixels "$window" 40 20 700 500; }
# Clicks the button whose centre is at design pixel ($1, $2) of the window.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.4; }
advancing() { local a b; a=$(snap); sleep 0.5; b=$(snap); [ "$a" != "$b" ]; }

click 196 584                                   # 三档
advancing || fail "the third-gear movie does not advance"
click 505 584                                   # 暂停
advancing && fail "the movie still advances after 暂停"
click 441 584                                   # 复位
advancing && fail "the movie advances after 复位 without 继续"
click 569 584                                   # 继续
advancing || fail "the movie does not advance after 继续"
click 699 584                                   # 退出

deadline=$((SECONDS + 20))
while kill -0 "$pid" 2>/dev/null; do
  [ $SECONDS -lt $deadline ] || fail "the lesson did not close on 退出"
  sleep 0.1
done
wait "$pid" || fail "the test window ended with an error"
pids=()   # it has ended
for f in "${files[@]}"; do
  [ ! -e "$work/app/flash/$f" ] || fail "flash/$f is still there after closing"
done
echo "hydraulic lesson played, paused, reset, resumed and closed"
