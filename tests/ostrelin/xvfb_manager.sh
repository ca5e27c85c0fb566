#!/usr/bin/env bash
# Real-window check of the teachers' window, run under Xvfb by CTest:
#   xvfb-run -a -s "-screen 0 1024x768x24" tests/ostrelin/xvfb_manager.sh <pellinor> <ostrelin> <demo folder>
# A copy of the program in a folder of its own gets the demo database and 140
# results waiting in the local journal. From the main menu, 考核管理 starts the
# management program: the teacher password is typed, the window opens on 成绩 (the
# journal delivered), a student number is typed into the filter, the print preview
# of what is shown opens, is paged through and closed, and the window is closed.
# Then 考核管理 again with a wrong password: the sign-in refuses it, and closing the
# sign-in ends the program without its window ever showing.
set -u
program=${1:?usage: xvfb_manager.sh <pellinor> <ostrelin> <demo folder>}
manager=${2:?}
demo=${3:?}
work=$(mktemp -d)
log=$work/program.txt
pid=""
manager_pid=""
cleanup() {
    # The management program runs detached from pellinor: it is ended by its own id.
    if [ -n "$manager_pid" ]; then kill "$manager_pid" 2>/dev/null; fi
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT

# wait_window, wait_hidden, wait_trace, wait_exit, click_in, press, make_demo_app, reach_main_menu
source "$(dirname "$0")/../xvfb_helpers.sh"
# The program's folder: its own copy, the media beside it, a fresh demo database.
make_demo_app "$program" "$manager" "$demo"
password=$(head -n 1 "$demo/teacher-password.txt")
# 140 results the database could not take, 100 of them of 2026001, signed as the
# program signs its journal: with the database's secret, which is put in first.
secret=$(python3 -c 'import secrets; print(secrets.token_hex(32))')
printf "PRAGMA key = 'prawdukelm';\ninsert into tblJournalKey values('%s');\n" "$secret" \
    | sqlcipher "$app/DataBase/KORVANE.mdb" >"$work/secret.txt" 2>&1 || fail "cannot store the journal's secret"
python3 - "$app/DataBase/KORVANE.mdb" "$secret" <<'PY' || fail "cannot write the journal"
import hashlib, hmac, json, sys
database, secret = sys.argv[1], bytes.fromhex(sys.argv[2])
def signed(record):
    text = json.dumps(record, ensure_ascii=False, sort_keys=True, separators=(",", ":"))
    record["mac"] = hmac.new(secret, text.encode("utf-8"), hashlib.sha256).hexdigest()
    return record
remark = ("考试各个部分成绩：行星齿轮装配（45分/60分）C2总成装配（100分/120分）差速器装配（120分/120分）"
          "C4总成装配（75分/75分）C1C3总成装配（200分/225分）总成装配（150分/180分）变矩器装配（60分/75分）"
          "判断题（47.5分/50分）选择题（45分/50分）")
with open(database + ".journal.jsonl", "w", encoding="utf-8") as journal:
    for i in range(140):
        student = "2026001" if i < 100 else "2026%03d" % (2 + i % 20)
        journal.write(json.dumps(signed({"kind": "result", "id": "xvfb-%d" % i, "database": database,
                                         "date": "2026-03-%02d" % (1 + i % 28), "studentId": student,
                                         "total": 842.5, "remark": remark, "written": "2026-03-01T08:00:00.000Z",
                                         "reason": "test"}), ensure_ascii=False) + "\n")
PY

# Starts the management program from the main menu: 考核管理 is Image1(3) at 480, 5835,
# 1740 x 465 twips. Prints the sign-in's window id.
start_manager() {
    click_in "$menu" $(((480 + 870) / 15)) $(((5835 + 232) / 15))
    wait_window '考核管理 - 教师登录' 20
}

export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 PELLINOR_SCALE=1 PELLINOR_TRACE=1
export TMPDIR=$work   # this run's temporary files go with its folder
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data   # its own settings
"$app/pellinor" >/dev/null 2>"$log" &
pid=$!

reach_main_menu
sleep 0.5

# The right password: the window opens on 成绩 with the journal's results delivered.
signin=$(start_manager)
[ -n "$signin" ] || fail "考核管理 showed no sign-in"
manager_pid=$(xdotool getwindowpid "$signin")
[ -z "$(xdotool search --onlyvisible --name '^考核管理$' 2>/dev/null)" ] || fail "the window showed before the sign-in"
sleep 0.4
xdotool type --delay 30 "$password"
xdotool key Return
window=$(wait_window '考核管理' 20)
[ -n "$window" ] || fail "the right password opened no window"
wait_trace 'ostrelin grades shown 140' 10 || fail "成绩 does not show the 140 delivered results"

# Alt+N puts the cursor into the student number filter.
sleep 0.4
press "$window" alt+n
xdotool type --delay 40 '2026001'
wait_trace 'ostrelin grades shown 100' 10 || fail "the filter by student number does not show the 100 results of 2026001"

# 打印预览 (Alt+P): page on twice through its 打印操作 menu (Alt+Y, 下一页 D), then 退出 (X).
xdotool key alt+p
preview=$(wait_window '打印预览' 20)
[ -n "$preview" ] || fail "no print preview"
sleep 1
for turn in 1 2; do
    xdotool key alt+y
    sleep 0.3
    xdotool key d
    sleep 0.4
done
xdotool key alt+y
sleep 0.3
xdotool key x
wait_hidden "$preview" 10 || fail "the preview did not close"
wait_trace 'ostrelin preview closed at page 3 of' 10 || fail "the preview was not paged to its third page"
pages=$(grep -o 'ostrelin preview closed at page 3 of [0-9]*' "$log" | tail -n 1 | awk '{print $NF}')
[ "${pages:-0}" -ge 3 ] || fail "the report of 100 results has fewer than three pages"

# Esc asks before it ends the management program: Return takes the default 否 and
# keeps the window; Alt+Y (是) closes it.
xdotool key Escape
sleep 0.8
xdotool key Return
sleep 0.8
xdotool search --onlyvisible --name '^考核管理$' 2>/dev/null | grep -qx "$window" || fail "Esc and 否 closed the window"
press "$window" Escape
sleep 0.8
xdotool key alt+y
wait_hidden "$window" 10 || fail "Esc and 是 did not close the window"
wait_exit 10 "$manager_pid" || fail "the management program did not end with its window"

# A wrong password: refused, nothing shown; closing the sign-in ends the program.
built=$(grep -c 'ostrelin grades shown' "$log")
signin=$(start_manager)
[ -n "$signin" ] || fail "考核管理 showed no sign-in the second time"
manager_pid=$(xdotool getwindowpid "$signin")
sleep 0.4
xdotool type --delay 30 'not-the-password'
xdotool key Return
sleep 1.5
xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$signin" || fail "the sign-in went away after a wrong password"
[ -z "$(xdotool search --onlyvisible --name '^考核管理$' 2>/dev/null)" ] || fail "a wrong password showed the window"
xdotool key Escape
wait_hidden "$signin" 10 || fail "Esc did not close the sign-in"
wait_exit 10 "$manager_pid" || fail "closing the sign-in did not end the management program"
[ "$(grep -c 'ostrelin grades shown' "$log")" -eq "$built" ] || fail "the window was built after a wrong password"
echo "PASS: signed in, 140 results delivered, 100 of 2026001 filtered, preview paged to 3 of $pages, Esc asked, wrong password showed nothing"
