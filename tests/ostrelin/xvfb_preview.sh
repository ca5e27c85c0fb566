#!/usr/bin/env bash
# Real-window check of the print preview under an X server (run by CTest inside
# xvfb-run): "共 N 页" once the window is active; 下一页 pages to the last page and
# no further; 放大 zooms by a step; a right click in the pages shows the menu and Esc
# takes it away; 导航栏 shows and hides the thumbnails; 退出 closes the window and
# its size is stored in twips.
#   xvfb_preview.sh <path of preview_window>
set -euo pipefail
program=$1
source "$(dirname "$0")/../xvfb_helpers.sh"
use_private_work_folder
log=$work/out.txt
export XDG_CONFIG_HOME=$work/config

# Clicks (button $2, 1 by default) at the place the program gave for $1.
click() {
  local place
  place=$(grep -m1 "^$1 at " "$log" | sed "s/^$1 at //")
  [ -n "$place" ] || fail "no place for $1"
  xdotool mousemove --window "$win" $place click "${2:-1}"
}
# What the window shows now: the program's last line about it.
now() { grep '^page ' "$log" | tail -n1; }
# Waits (at most $2 seconds) until what the window shows matches $1.
wait_now() {
  local tries=$(($2 * 10))
  while [ $tries -gt 0 ]; do
    now | grep -q -- "$1" && return 0
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}

"$program" >"$log" 2>"$work/err.txt" &
pid=$!
pids+=("$pid")
win=$(wait_window "打印预览" 30)
[ -n "$win" ] || fail "no window titled 打印预览"
wait_trace '^pages at' 20 || fail "the program gave no places"
xdotool mousemove --window "$win" 20 60
xdotool windowfocus "$win"
wait_trace 'status 共 [0-9]* 页' 20 || fail "no page count when the window became active"
pages=$(now | sed 's/.*status 共 \([0-9]*\) 页.*/\1/')
[ "$pages" -ge 3 ] || fail "a report of 130 rows has $pages pages"
now | grep -q "^page 1/$pages " || fail "the preview does not start at page 1"

click "button pagedown"
wait_now "^page 2/$pages " 10 || fail "下一页 did not show page 2"
for _ in $(seq 3 $((pages + 1))); do click "button pagedown"; sleep 0.2; done
wait_now "^page $pages/$pages " 10 || fail "下一页 did not reach the last page"
sleep 0.5
now | grep -q "^page $pages/$pages " || fail "下一页 went past the last page"
click "button pageup"
wait_now "^page $((pages - 1))/$pages " 10 || fail "上一页 did not go back a page"

zoom=$(now | sed 's/.* zoom \([0-9]*\) .*/\1/')
click "button zoomout"
wait_now " zoom $((zoom + 25)) " 10 || fail "放大 did not zoom from $zoom by 25"

click "pages" 3
wait_now "menu shown" 10 || fail "a right click in the pages showed no menu"
xdotool key Escape
wait_now "menu hidden" 10 || fail "Esc did not close the menu"

click "button nav"
wait_now "navigation shown" 10 || fail "导航栏 did not show the thumbnails"
click "button nav"
wait_now "navigation hidden" 10 || fail "导航栏 did not hide the thumbnails"

click "button exit"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "退出 did not close the window"
closed=$(grep '^closed ' "$log") || fail "the program did not report the closed window"
read -r _ _ width height _ storedWidth storedHeight _ state <<<"$closed"
[ "$storedWidth" = "$width" ] && [ "$storedHeight" = "$height" ] || fail "stored $storedWidth x $storedHeight, not $width x $height"
[ "$state" = 0 ] || fail "stored state $state, not 0"
echo "preview checked: $pages pages, stored $storedWidth x $storedHeight twips"
