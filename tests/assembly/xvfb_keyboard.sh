#!/usr/bin/env bash
# Real-window check of the assembly done by keyboard alone, run by CTest in a session
# bus of its own with the desktop's accessibility bus (AT-SPI), as a screen reader has it:
#   dbus-run-session -- xvfb-run -a -s "-screen 0 1024x768x24" \
#       tests/assembly/xvfb_keyboard.sh <pellinor> <ostrelin> <demo folder>
# From the splash on nothing but keys: 总成装配 on the main menu, the planetary exercise
# (part 0 first put down after a last arrow to the right, a failure; then all four
# fitted from the right: 55 points), Esc twice, 考核, the login, page 1 the planetary
# test (part 0 first from the wrong side; then all four from the left: 55 points),
# 交卷 on page 2, confirmed. The exam's result row must hold the 55 points.
# On the way, what a screen reader finds in the exercise window is read over the
# accessibility bus, and the bus must have carried a part picked up (pressed) and
# what a drop did (a description).
set -u
program=${1:?usage: xvfb_keyboard.sh <pellinor> <ostrelin> <demo folder>}
manager=${2:?}
demo=${3:?}
here=$(dirname "$0")
# use_private_work_folder, make_demo_app, wait_window, wait_hidden, wait_trace, fail
source "$here/../xvfb_helpers.sh"
use_private_work_folder
make_demo_app "$program" "$manager" "$demo"
log=$work/program.txt
mark=1   # the first line of the program's output that belongs to the window at hand

# Gives window $1 the keyboard (there is no window manager), without touching the mouse.
focus_window() {
    timeout 5 xdotool windowfocus --sync "$1"
    sleep 0.3
}
keys() {
    xdotool key --delay 30 "$@"
    sleep 0.2
}
# Tab until part $1 has the focus (the window reports each part that takes it).
focus_part() {
    local tries=25
    while [ $tries -gt 0 ]; do
        [ "$(tail -n +"$mark" "$log" | grep -o 'focus part [0-9]*' | tail -n 1)" = "focus part $1" ] && return 0
        keys Tab
        tries=$((tries - 1))
    done
    fail "Tab did not reach part $1"
}
# Whole tens of pixels rounded down, for negative numbers too.
tens_down() { if [ "$1" -ge 0 ]; then echo $(($1 / 10)); else echo $((-((-$1 + 9) / 10))); fi; }
# Picks part $1 up (Enter), carries it onto its target with arrows of 10 pixels, the
# last arrow coming from side $2 (right: a Left arrow; left: a Right arrow), and puts
# it down (Enter). The tray place and target come from the window's report in pixels.
carry() {
    local k=$1 side=$2 line d q i moves=()
    line=$(tail -n +"$mark" "$log" | grep " part $k tray " | tail -n 1)
    [ -n "$line" ] || line=$(grep " part $k tray " "$log" | tail -n 1)
    set -- $(echo "$line" | sed 's/.* tray //; s/ target / /')
    local cx=$(($1 + $3 / 2)) cy=$(($2 + $4 / 2)) tx=$(($5 + $7 / 2)) ty=$(($6 + $8 / 2))
    d=$(( (ty - cy) ))
    q=$(tens_down $((d + 5)))
    for ((i = 0; i < (q < 0 ? -q : q); i++)); do moves+=("$([ $q -gt 0 ] && echo Down || echo Up)"); done
    d=$((tx - cx))
    if [ "$side" = right ]; then
        q=$(( $(tens_down "$d") + 2 ))   # ends 10 to 20 pixels right of the centre
        for ((i = 0; i < (q < 0 ? -q : q); i++)); do moves+=("$([ $q -gt 0 ] && echo Right || echo Left)"); done
        moves+=(Left)
    else
        q=$(( -$(tens_down $((-d))) - 2 ))   # ends 10 to 20 pixels left of the centre
        for ((i = 0; i < (q < 0 ? -q : q); i++)); do moves+=("$([ $q -gt 0 ] && echo Right || echo Left)"); done
        moves+=(Right)
    fi
    focus_part "$k"
    keys Return
    keys "${moves[@]}"
    keys Return
}

# The accessibility bus, up before the program so that Qt finds it, and a listener on
# it as a screen reader is, whose log shows what the program told it.
/usr/bin/python3 "$here/atspi_tree.py" --events >"$work/a11y-events.txt" 2>&1 &
pids+=($!)
for i in $(seq 100); do grep -q '^listening' "$work/a11y-events.txt" && break; sleep 0.1; done
grep -q '^listening' "$work/a11y-events.txt" || fail "nobody listens on the accessibility bus"

export PELLINOR_TRACE=1 PELLINOR_RANDOM_SEED=4242 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data   # its own settings
"$app/pellinor" >/dev/null 2>"$log" &
pids+=($!)

# The splash leaves at a key.
splash=$(wait_window 'Pellinor3\.0' 30)
[ -n "$splash" ] || fail "no splash window"
focus_window "$splash"
keys space
wait_hidden "$splash" 15 || fail "the splash did not hand over at a key"
menu=$(wait_window 'Pellinor3\.0' 15)
[ -n "$menu" ] || fail "no main menu"

# 总成装配 is the third picture in the main menu's Tab order; 行星齿轮总成 the first in
# the assembly menu's.
focus_window "$menu"
keys Tab Tab Tab Return
assembly=$(wait_window 'frmzczp' 15)
[ -n "$assembly" ] || fail "Enter on 总成装配 did not open the assembly menu"
focus_window "$assembly"
keys Tab Return
exercise=$(wait_window 'frmzpxgear' 15)
[ -n "$exercise" ] || fail "Enter on 行星齿轮总成 did not open the planetary exercise"
wait_trace 'frmzpxgear part 3 tray' 10 || fail "no tray places reported"
focus_window "$exercise"

# What a screen reader finds in the exercise window.
/usr/bin/python3 "$here/atspi_tree.py" 行星齿轮总成装配 >"$work/a11y-tree.txt" 2>&1 || fail "no accessibility tree"
for line in '^dialog | 行星齿轮总成装配 | Tab键' '^  graphic | 装配图 | 按Enter或空格键切换装配视角' \
        '^    push button | 输入行星轮架 | 在零件盘中，按Enter或空格键拿起 | enabled,focusable' \
        '^    push button | 终驱动太阳轮总成 | ' '^    graphic | 终驱动太阳轮总成的安装位置 |  | enabled$' \
        '^    label | 00:00:0[0-9] | 用时 ' '^    push button | 重装 | ' '^    push button | 返回 | '; do
    grep -q -- "$line" "$work/a11y-tree.txt" || fail "a screen reader does not find: $line"
done

# Part 0 put down after a last arrow to the right: refused in an exercise approached
# from the right. Then every part from the right.
carry 0 left
wait_trace 'frmzpxgear release part 0 expected 0 step 0 failures 1' 10 || fail "part 0 from the left was not refused"
for k in 0 1 2; do
    carry $k right
    wait_trace "frmzpxgear release part $k expected $k step $((k + 1)) failures 0" 10 || fail "part $k was not fitted"
done
carry 3 right
wait_trace 'frmzpxgear score 行星齿轮的装配成绩：55分/60分\.' 10 || fail "no score of 55 for the practice"
sleep 0.5
keys Return   # the score message
grep -q 'frmzpxgear release part 3 expected 3 step 0 failures 0' "$log" || fail "part 3 was not fitted"
focus_window "$exercise"
keys Escape
wait_hidden "$exercise" 10 || fail "Esc did not close the exercise"
focus_window "$assembly"
keys Escape
wait_hidden "$assembly" 10 || fail "Esc did not close the assembly menu"

# The bus told a screen reader of the picked-up part and of what the drops did.
grep -q '^state checked 1$' "$work/a11y-events.txt" || fail "no part was held on the accessibility bus"
grep -q '^property accessible-description 已拿起，在安装位置上。' "$work/a11y-events.txt" \
    || fail "the part over its target was not told on the accessibility bus"
grep -q '^property accessible-description 输入行星轮架未装上，已放回零件盘，本步已失败1次。' "$work/a11y-events.txt" \
    || fail "the refused drop was not told on the accessibility bus"

# 考核 follows 总成装配 in the Tab order; the main menu keeps its focus on 总成装配.
focus_window "$menu"
keys Tab Return
login=$(wait_window '汽车自动变速器考试登录' 15)
[ -n "$login" ] || fail "Enter on 考核 did not open the login"
focus_window "$login"
xdotool type --delay 40 '2026003'
keys Return
xdotool type --delay 40 'h6qp9k'
mark=$(($(wc -l <"$log") + 1))
keys Return
page=$(wait_window 'frmzpxgear_test' 15)
[ -n "$page" ] || fail "page 1 did not open"
focus_window "$page"

# Page 1 is approached from the left, forgiving a last step left of less than 100
# twips: an arrow (150 twips) to the left is refused.
carry 0 right
wait_trace 'frmzpxgear_test release part 0 expected 0 step 0 failures 1' 10 || fail "page 1: part 0 from the right was not refused"
for k in 0 1 2 3; do
    carry $k left
    [ $k -eq 3 ] && break
    wait_trace "frmzpxgear_test release part $k expected $k step $((k + 1)) failures 0" 10 || fail "page 1: part $k was not fitted"
done
wait_trace 'frmzpxgear_test score 行星齿轮装配成绩：55分/60分\.' 10 || fail "no score of 55 on page 1"
sleep 0.5
keys Return   # the score message; the paper moves on
wait_hidden "$page" 10 || fail "page 1 did not close after its score"
page2=$(wait_window 'frmzpc2_test' 15)
[ -n "$page2" ] || fail "page 2 did not open"
focus_window "$page2"
# 交卷 is the last control in the Tab order: Shift+Tab from the page reaches it.
keys shift+Tab Return
sleep 0.8
keys y   # 确定要交卷吗？ — 是
# What the grading then shows (the summary of unanswered questions) is acknowledged.
for i in 1 2 3 4 5 6 7 8 9 10; do
    wait_hidden "$page2" 1 && break
    keys Return
done
wait_hidden "$page2" 5 || fail "the paper was not handed in from page 2"
for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
sleep 0.5

"$app/ostrelin" export "$work/results.csv" --password-file "$demo/teacher-password.txt" >"$work/export.txt" 2>&1 \
    || fail "export failed"
grep -q '行星齿轮装配（55分/60分）' "$work/results.csv" || fail "the result row does not hold page 1's 55 points"
echo "PASS: planetary exercise and exam page 1 done by keys, 55 points each, the second in the result row"
