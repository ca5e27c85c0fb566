#!/usr/bin/env bash
# Real-window check of the program under an X server (run by CTest inside xvfb-run):
# the splash, dismissed by a key, gives the main menu; a second copy is refused
# with its message box; Esc on the main menu ends the program and both movie
# files beside the executable are gone.
#   xvfb_mainmenu.sh <path of pellinor>
set -u
program=$1
appdir=$(dirname "$program")
# The scale is the program's own choice: 1 on this 1024 x 768 screen.
# wait_window, wait_hidden, wait_exit, press, use_private_work_folder, fail
source "$(dirname "$0")/../xvfb_helpers.sh"
use_private_work_folder

"$program" >"$work/first-out.txt" 2>"$work/first-err.txt" &
pids+=($!); first=$!

splash=$(wait_window 'Pellinor3\.0' 30)
[ -n "$splash" ] || fail "no splash window"
xdotool getwindowgeometry "$splash" | grep -q 'Geometry: 445x298' || fail "the splash is not 445x298"
press "$splash" space   # the splash also leaves by itself after about three seconds
wait_hidden "$splash" 15 || fail "the splash did not hand over"
kill -0 "$first" 2>/dev/null || fail "the program ended before its main menu showed"
main=$(wait_window 'Pellinor3\.0' 30)
[ -n "$main" ] || fail "no main menu"
xdotool getwindowgeometry "$main" | grep -q 'Geometry: 800x600' || fail "the main menu is not 800x600"
# The menu writes its movie files once it has been painted: give a busy machine time.
for f in logo.swf main.swf; do
  deadline=$((SECONDS + 10))
  until [ -s "$appdir/flash/$f" ] || [ $SECONDS -ge $deadline ]; do sleep 0.1; done
  [ -s "$appdir/flash/$f" ] || fail "flash/$f was not written at load"
done

"$program" >"$work/second-out.txt" 2>"$work/second-err.txt" &
pids+=($!); second=$!
box=$(timeout 30 xdotool search --sync --all --onlyvisible --pid "$second" --name '^Pellinor3\.0$' 2>/dev/null | head -n1)
[ -n "$box" ] || fail "the second copy showed no message box"
press "$box" Return
wait_exit 20 "$second" || fail "the second copy did not end after its message"
[ "$status" -eq 1 ] || fail "the second copy ended with $status, not 1"
grep -q '程序已经在本台计算机上执行！' "$work/second-err.txt" || fail "no refusal text from the second copy"
kill -0 "$first" 2>/dev/null || fail "the first copy ended too"

press "$main" Escape
wait_exit 30 "$first" || fail "Esc did not end the program"
[ "$status" -eq 0 ] || fail "the program ended with $status"
for f in logo.swf main.swf; do
  [ ! -e "$appdir/flash/$f" ] || fail "flash/$f is still there after closing"
done
echo "main menu, refusal and close all seen"
