#!/usr/bin/env bash
# Real-window check of the principle lessons under an X server (run by CTest
# inside xvfb-run): main menu → 原理介绍 → 各挡原理; clicking 倒档 changes the
# title picture and the explanation, and the clip's frames advance on screen;
# Esc leaves the gear lesson; 液压原理 opens the hydraulic movie lesson and its
# 退出 closes it; the return arrow leaves the principle menu, and Esc on the main
# menu ends the program.
#   xvfb_principles.sh <path of pellinor>
set -u
program=$1
# wait_window, wait_hidden, wait_exit, click_in, press, pixels, use_private_work_folder, fail, reach_main_menu
source "$(dirname "$0")/../xvfb_helpers.sh"
use_private_work_folder

"$program" >"$work/out.txt" 2>"$work/err.txt" &
pids+=($!); pid=$!

reach_main_menu
main=$menu

click_in "$main" 90 232                       # 原理介绍
menu=$(wait_window '别克4T65E自动变速箱--<原理介绍>' 30)
[ -n "$menu" ] || fail "原理介绍 opened no principle menu"
click_in "$menu" 700 152                      # 各挡原理
gears=$(wait_window 'frmdwyl' 30)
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
wait_hidden "$gears" 20 || fail "Esc did not close the gear lesson"
click_in "$menu" 700 193                      # 液压原理
oil=$(wait_window '别克4T65E自动变速箱--<油路原理>' 30)
[ -n "$oil" ] || fail "液压原理 opened no hydraulic lesson"
xdotool getwindowgeometry "$oil" | grep -q 'Geometry: 800x600' || fail "the hydraulic lesson is not 800x600"
click_in "$oil" 699 584                       # 退出
wait_hidden "$oil" 20 || fail "退出 did not close the hydraulic lesson"

click_in "$menu" 747 38                       # the return arrow
wait_hidden "$menu" 20 || fail "the return arrow did not close the principle menu"

press "$main" Escape
wait_exit 30 "$pid" || fail "Esc did not end the program"
[ "$status" -eq 0 ] || fail "the program ended with $status"
echo "principle menu, gear lesson, reverse gear, hydraulic lesson, return and close all seen"
