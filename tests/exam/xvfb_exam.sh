#!/usr/bin/env bash
# Real-window check of the exam, run under Xvfb by CTest:
#   xvfb-run -a -s "-screen 0 1024x768x24" tests/exam/xvfb_exam.sh <pellinor> <ostrelin> <demo folder>
# A copy of the program in a folder of its own gets a demo exam database. A student
# clicks 考核, logs in by typing, goes through the seven assembly tests with 下一页,
# ticks true/false answers and chooses options by clicking, hands in, confirms and
# acknowledges the summary. Then tblGrade must hold one new row whose remark scores
# exactly what was clicked, checked against the demo banks' answers.
# A fourth argument puts a fault across the hand-in: "locked" (another program holds
# the database file's exclusive lock) or "server-stopped" (the classroom server is
# stopped; run under run_with_test_server). The student is then told the result is
# kept on this computer; once the fault is gone the next program start stores it,
# and the row must score the clicks all the same.
set -u
program=${1:?usage: xvfb_exam.sh <pellinor> <ostrelin> <demo folder> [locked|server-stopped]}
manager=${2:?}
demo=${3:?}
fault=${4:-}
work=$(mktemp -d)
log=$work/program.txt
pid=""
holder=""
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
    if [ -n "$holder" ]; then kill "$holder" 2>/dev/null; wait "$holder" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT

# wait_window, wait_hidden, wait_trace, window_origin, click_in, make_demo_app, reach_main_menu
source "$(dirname "$0")/../xvfb_helpers.sh"
# The program's folder: its own copy, the media beside it, a fresh demo database.
make_demo_app "$program" "$manager" "$demo"
# Waits (at most $2 seconds) for a visible window titled $1 other than those listed in $3.
wait_new_window() {
    local tries=$(($2 * 10)) id
    while [ $tries -gt 0 ]; do
        for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
            echo " $3 " | grep -q " $id " || { echo "$id"; return 0; }
        done
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}

export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 PELLINOR_SCALE=1 PELLINOR_TRACE=1 PELLINOR_RANDOM_SEED=2026
export TMPDIR=$work   # this run's temporary files go with its folder
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data   # its own settings
# Against a server, the exam is sat as the exam computers' role; ostrelin stays the owner.
if [ -n "${PELLINOR_TEST_EXAM_ROLE_SERVER:-}" ]; then
    PELLINOR_EXAM_SERVER=$PELLINOR_TEST_EXAM_ROLE_SERVER "$app/pellinor" >/dev/null 2>"$log" &
else
    "$app/pellinor" >/dev/null 2>"$log" &
fi
pid=$!

reach_main_menu
sleep 0.5

# 考核 on the main menu: Image1(4) at 480, 5115, 1740 x 465 twips.
click_in "$menu" $(((480 + 870) / 15)) $(((5115 + 232) / 15))
login=$(wait_window '汽车自动变速器考试登录' 15)
[ -n "$login" ] || fail "the login did not open"
sleep 0.5
# Typed as a student types: the number, Enter (to the password), the password, Enter.
xdotool type --delay 40 '2026003'
xdotool key Return
xdotool type --delay 40 'h6qp9k'
xdotool key Return
# The login is answered when it closes (on a classroom server after the server's wait
# of about a second): a window search running while it closes can fail outright.
wait_hidden "$login" 15 || fail "the login did not close"

# Pages 1 to 7: each left at once with 下一页 (8880, 8385 or 8378, 1230 x 525 twips).
for page in frmzpxgear_test frmzpc2_test frmzpcsq_test frmzpc4_test frmzpc1c3_test frmzc_wk_test frmZPBianJuQi_test; do
    id=$(wait_window "$page" 15)
    [ -n "$id" ] || fail "page $page did not open"
    sleep 0.4
    click_in "$id" $(((8880 + 615) / 15)) $(((8380 + 262) / 15))
    wait_hidden "$id" 10 || fail "下一页 did not leave $page"
done

# Page 8: tick 正确 on the first three questions and 错误 on the next two.
judge=$(wait_window '测试——判断题' 15)
[ -n "$judge" ] || fail "the true/false page did not open"
wait_trace 'frmExamBoolean cell 5 2 at' 10 || fail "no cells of the true/false page reported"
sleep 0.4
answers=""
for row in 1 2 3 4 5; do
    col=1; [ $row -gt 3 ] && col=2
    line=$(grep "frmExamBoolean cell $row $col at" "$log" | tail -n 1)
    set -- $line
    click_in "$judge" "$7" "$8"
    key=${line##* key }
    answers="$answers judge:$key:$col"
done
# 下一页 to page 9 (8880, 8400 twips).
click_in "$judge" $(((8880 + 615) / 15)) $(((8400 + 262) / 15))
choice=$(wait_window 'Form2' 15)
[ -n "$choice" ] || fail "the multiple-choice page did not open"
wait_trace 'frmExamSelect cell 10 1 at' 10 || fail "no cells of the choice page reported"
sleep 0.4
# Option B of the first question, option D of the second.
for pick in 3:B 10:D; do
    row=${pick%%:*}; letter=${pick##*:}
    line=$(grep "frmExamSelect cell $row 1 at" "$log" | tail -n 1)
    set -- $line
    click_in "$choice" "$7" "$8"
    question=$(( (row - 1) / 5 * 5 + 1 ))
    qline=$(grep "frmExamSelect cell $question 1 at" "$log" | tail -n 1)
    answers="$answers select:${qline##* key }:$letter"
done

# Asks run_with_test_server to stop or start the server and waits until it has.
server_control() {
    rm -f "$PELLINOR_TEST_SERVER_CONTROL/$2"
    touch "$PELLINOR_TEST_SERVER_CONTROL/$1"
    for _ in $(seq 1 300); do [ -e "$PELLINOR_TEST_SERVER_CONTROL/$2" ] && return 0; sleep 0.1; done
    fail "the server did not $1"
}
case "$fault" in
locked)
    # Another program holds the file: an exclusive transaction in the stock shell.
    mkfifo "$work/shell-input"
    sqlcipher "$app/DataBase/KORVANE.mdb" <"$work/shell-input" >"$work/shell.txt" 2>&1 &
    holder=$!
    exec 7>"$work/shell-input"
    printf "PRAGMA key = 'prawdukelm';\nBEGIN EXCLUSIVE;\nselect 'locked', count(*) from tblStudent;\n" >&7
    for _ in $(seq 1 50); do grep -q '^locked' "$work/shell.txt" && break; sleep 0.1; done
    grep -q '^locked' "$work/shell.txt" || fail "the shell did not lock the database: $(cat "$work/shell.txt")"
    ;;
server-stopped) server_control stop stopped ;;
esac

# 交卷 (10320, 8400 twips), confirmed with 是(Y); the summary acknowledged.
click_in "$choice" $(((10320 + 615) / 15)) $(((8400 + 262) / 15))
question=$(wait_new_window 'Pellinor3\.0' 10 "$menu")
[ -n "$question" ] || fail "no hand-in question"
sleep 0.4
xdotool key y
wait_hidden "$question" 10 || fail "the hand-in question stayed"
summary=$(wait_new_window 'Pellinor3\.0' 10 "$menu")
[ -n "$summary" ] || fail "no summary of unanswered questions"
sleep 0.4
xdotool key Return
if [ -n "$fault" ]; then
    # The result cannot reach the database: after a bounded wait (the window busy, the
    # hourglass shown) the student is told it is kept on this computer.
    started=$(date +%s%N)
    kept=$(wait_new_window 'Pellinor3\.0' 40 "$menu $summary")
    [ -n "$kept" ] || fail "no message that the result is kept on this computer"
    echo "the hand-in waited $(( ($(date +%s%N) - started) / 1000000 )) ms for the database"
    sleep 0.4
    xdotool key Return
    case "$fault" in
    locked) exec 7>&-; wait "$holder" 2>/dev/null; holder="" ;;
    server-stopped) server_control start started ;;
    esac
fi
wait_hidden "$choice" 10 || fail "the paper did not close after the hand-in"
if [ "$fault" = server-stopped ] && [ -n "${PELLINOR_TEST_EXAM_ROLE_SERVER:-}" ]; then
    # The exam computer's own journal (the exam role's) is delivered by the running
    # program, every half minute, through the server's hand-in.
    for _ in $(seq 1 40); do
        "$app/ostrelin" export "$work/results.csv" --password-file "$demo/teacher-password.txt" >/dev/null 2>&1 \
            && [ "$(wc -l <"$work/results.csv")" -ge 2 ] && break
        sleep 2
    done
fi
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=""

# The row: the remark must score exactly the clicks, against the demo banks' answers.
"$app/ostrelin" export "$work/results.csv" --password-file "$demo/teacher-password.txt" >"$work/export.txt" 2>&1 || { cat "$work/export.txt"; fail "export failed"; }
python3 - "$work/results.csv" "$demo" $answers <<'PY' || fail "the stored result does not match the clicks"
import csv, sys
results, demo, picks = sys.argv[1], sys.argv[2], sys.argv[3:]
rows = list(csv.DictReader(open(results, encoding='utf-8-sig')))
assert len(rows) == 1, f"{len(rows)} result rows"
row = rows[0]
judge = {r['SubjectJudge_Id']: r['Result'] for r in csv.DictReader(open(demo + '/judge.csv', encoding='utf-8'))}
select = {r['SubjectSelect_Id']: r['Result'] for r in csv.DictReader(open(demo + '/select.csv', encoding='utf-8'))}
tf = choice = 0.0
for pick in picks:
    kind, key, answer = pick.split(':')
    if kind == 'judge':
        tf += 2.5 if judge[key] == ('1' if answer == '1' else '0') else 0
    else:
        choice += 5 if select[key] == answer else 0
fmt = lambda v: ('%g' % v)
remark = ("考试各个部分成绩：行星齿轮装配（0分/60分）C2总成装配（0分/120分）差速器装配（0分/120分）"
          "C4总成装配（0分/75分）C1C3总成装配（0分/225分）总成装配（0分/180分）变矩器装配（0分/75分）"
          f"判断题（{fmt(tf)}分/50分）选择题（{fmt(choice)}分/50分）")
assert row['Student_Id'] == '2026003', row
assert row['Remark'] == remark, (row['Remark'], remark)
assert float(row['TestSumGrade']) == tf + choice, row
print(f"PASS: one row, {row['Grade_Id']}, true/false {fmt(tf)}, choice {fmt(choice)}")
PY
