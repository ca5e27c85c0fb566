#!/usr/bin/env bash
# Real-window check, run under Xvfb by CTest: the program ended by the system while
# the exam login is open. SIGTERM, SIGHUP and SIGINT each end it without a question
# (also while the login's own quit question is up), with exit code 0 and the movie
# files beside it deleted.
#   xvfb_login_termination.sh <pellinor> <ostrelin> <demo folder>
set -u
program=${1:?usage: xvfb_login_termination.sh <pellinor> <ostrelin> <demo folder>}
manager=${2:?}
demo=${3:?}
# wait_window, wait_exit, click_in, make_demo_app, reach_main_menu, use_private_work_folder, fail
source "$(dirname "$0")/../xvfb_helpers.sh"
use_private_work_folder
# The program's folder: its own copy, the media beside it, a fresh demo database.
make_demo_app "$program" "$manager" "$demo"
export QT_SCALE_FACTOR=1 PELLINOR_SCALE=1
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data   # its own settings

# One run: the login open (and with "question", its quit question up), then signal $1.
ended_at_login() {
    local signal=$1 question=${2:-}
    "$app/pellinor" >"$work/out-$signal$question.txt" 2>"$work/err-$signal$question.txt" &
    local pid=$!
    pids+=("$pid")
    reach_main_menu
    sleep 0.5
    # 考核 on the main menu: Image1(4) at 480, 5115, 1740 x 465 twips.
    click_in "$menu" $(((480 + 870) / 15)) $(((5115 + 232) / 15))
    local login
    login=$(wait_window '汽车自动变速器考试登录' 15)
    [ -n "$login" ] || fail "the login did not open ($signal)"
    [ -s "$app/flash/main.swf" ] || fail "the main menu wrote no movie file ($signal)"
    if [ -n "$question" ]; then
        # 取消 at 5640, 4095, 1095 x 450 twips asks whether to leave.
        click_in "$login" $(((5640 + 547) / 15)) $(((4095 + 225) / 15))
        [ -n "$(wait_window '退出系统' 10)" ] || fail "取消 asked nothing ($signal)"
    fi
    sleep 0.3
    kill "-$signal" "$pid"
    wait_exit 20 "$pid" || fail "SIG$signal at the login${question:+ with its question} did not end the program"
    [ "$status" -eq 0 ] || fail "SIG$signal at the login ended the program with $status"
    for f in logo.swf main.swf; do
        [ ! -e "$app/flash/$f" ] || fail "flash/$f is still there after SIG$signal"
    done
}

for signal in TERM HUP INT; do
    ended_at_login "$signal"
done
ended_at_login TERM question
echo "SIGTERM, SIGHUP and SIGINT end the program from the login"
