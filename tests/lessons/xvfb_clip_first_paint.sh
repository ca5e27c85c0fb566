#!/usr/bin/env bash
# Real-window check that a lesson screen is whole from its first paint (run by CTest
# inside xvfb-run): main menu → 基本结构 at once, while FFmpeg has not loaded yet,
# the screen captured 50 times a second; no captured frame may show the video
# area as an empty box of one colour before the clip's first frame.
#   xvfb_clip_first_paint.sh <path of pellinor>
set -u
program=$1
# wait_window, wait_hidden, wait_exit, click_in, press, use_private_work_folder, fail, reach_main_menu
source "$(dirname "$0")/../xvfb_helpers.sh"
use_private_work_folder
export XDG_CACHE_HOME=$work/cache

"$program" >"$work/out.txt" 2>"$work/err.txt" &
pids+=($!); pid=$!
reach_main_menu
main=$menu

mkdir -p "$work/frames"
ffmpeg -v error -f x11grab -framerate 50 -video_size 1024x768 -i "$DISPLAY" -t 2.5 "$work/frames/f%03d.png" &
pids+=($!); capture=$!
sleep 0.3
click_in "$main" 90 192                       # 基本结构, FFmpeg loads only 4 s after the menu
lesson=$(wait_window 'Form1' 30)
[ -n "$lesson" ] || fail "基本结构 opened no structure lesson"
wait "$capture" || fail "the screen could not be captured"
window_origin "$lesson"

# The video area of each captured frame (Picture1: 8, 67, 635 x 480 in the window):
# the spread of its brightness and colour. An empty box has none.
ffmpeg -v error -i "$work/frames/f%03d.png" \
    -vf "crop=635:480:$((WX + 8)):$((WY + 67)),signalstats,metadata=print:file=$work/stats.log" -f null - \
    || fail "the captured frames could not be read"
empty=$(awk '/^frame:/ { frame = $1 } /YMIN=/ { split($0, kv, "="); ymin = kv[2] }
     /YMAX=/ { split($0, kv, "="); if (kv[2] - ymin <= 2) { print frame; exit } }' "$work/stats.log")
[ -z "$empty" ] || fail "the video area is an empty box in the captured $empty"
[ "$(grep -c 'YMAX=' "$work/stats.log")" -ge 20 ] || fail "too few frames captured"

click_in "$lesson" 747 38                     # the return arrow
wait_hidden "$lesson" 20 || fail "the return arrow did not close the structure lesson"
press "$main" Escape
wait_exit 30 "$pid" || fail "Esc did not end the program"
[ "$status" -eq 0 ] || fail "the program ended with $status"
echo "the structure lesson showed a picture in its video area in every captured frame"
