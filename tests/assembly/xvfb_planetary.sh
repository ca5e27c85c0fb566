#!/usr/bin/env bash
# Real-window check of the planetary exercise, run under Xvfb by CTest:
#   xvfb-run -a -s "-screen 0 1024x768x24" tests/assembly/xvfb_planetary.sh <path to pellinor>
# Opens 总成装配 on the main menu, then the planetary exercise in the assembly
# menu, drags the expected part onto its target with a last movement to the left
# (fitted), then drags the next part onto its target with a last movement to the
# right (a failed attempt). The tray order is fixed with PELLINOR_RANDOM_SEED; the
# exercise window reports its tray places and each drop on stderr (PELLINOR_TRACE),
# which is how this script finds the parts and sees the outcome.
set -u
app=${1:?usage: xvfb_planetary.sh <path to pellinor>}
log=$(mktemp)
pid=""
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
    rm -f "$log"
}
trap cleanup EXIT
# wait_window, wait_hidden, wait_trace, window_origin, reach_main_menu
source "$(dirname "$0")/../xvfb_helpers.sh"
# This script's output is kept outside a work folder: its own fail shows it.
fail() {
    echo "FAIL: $*"
    echo "--- program output ---"
    cat "$log"
    exit 1
}
# Drags from ($1,$2) to ($3,$4) (screen pixels) in steps, the last step coming
# from $5 pixels to the right of the end point ($5 < 0: from the left).
drag() {
    local x0=$1 y0=$2 x1=$3 y1=$4 last=$5 i
    xdotool mousemove "$x0" "$y0"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.2
    for i in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((x0 + (x1 + last - x0) * i / 8)) $((y0 + (y1 - y0) * i / 8))
        sleep 0.08
    done
    # Let the program take the approach before the last movement, so that a busy
    # machine cannot fold the two into one move from the wrong side.
    sleep 0.3
    xdotool mousemove "$x1" "$y1"
    sleep 0.2
    xdotool mouseup 1
}

export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 PELLINOR_SCALE=1 PELLINOR_TRACE=1 PELLINOR_RANDOM_SEED=4242
"$app" >/dev/null 2>"$log" &
pid=$!

# The splash: a click hands over to the main menu at once.
reach_main_menu

# 总成装配 on the main menu: Image1(2) at 480, 3855, 1740 x 465 twips.
window_origin "$menu"
sleep 0.5
xdotool mousemove $((WX + (480 + 870) / 15)) $((WY + (3855 + 232) / 15)) click 1
assembly=$(wait_window 'frmzczp' 15)
[ -n "$assembly" ] || fail "the assembly menu did not open"

# 行星齿轮总成 in the assembly menu: Image1(0) at 9870, 2250, 2055 x 360 twips.
window_origin "$assembly"
sleep 0.5
xdotool mousemove $((WX + (9870 + 1027) / 15)) $((WY + (2250 + 180) / 15)) click 1
exercise=$(wait_window 'frmzpxgear' 15)
[ -n "$exercise" ] || fail "the planetary exercise did not open"
wait_trace 'frmzpxgear part 3 tray' 10 || fail "no tray places reported"
window_origin "$exercise"
sleep 0.5

# "part K tray X Y W H target X Y W H" in window pixels: the centre of either.
centre_of() {   # $1 part, $2 tray|target -> sets CX CY (screen)
    local line
    line=$(grep "frmzpxgear part $1 tray" "$log" | tail -n 1)
    set -- $1 $2 $(echo "$line" | sed 's/.* tray //; s/ target / /')
    if [ "$2" = tray ]; then
        CX=$((WX + $3 + $5 / 2)); CY=$((WY + $4 + $6 / 2))
    else
        CX=$((WX + $7 + $9 / 2)); CY=$((WY + $8 + ${10} / 2))
    fi
}

# Part 0 onto its target, the last movement to the left: fitted.
centre_of 0 tray; tx=$CX; ty=$CY
centre_of 0 target
drag "$tx" "$ty" "$CX" "$CY" 40
wait_trace 'frmzpxgear release part 0 expected 0 step 1 failures 0' 10 \
    || fail "part 0 dropped from the right was not fitted"

# Part 1 onto its target, the last movement to the right: a failed attempt.
centre_of 1 tray; tx=$CX; ty=$CY
centre_of 1 target
drag "$tx" "$ty" "$CX" "$CY" -40
wait_trace 'frmzpxgear release part 1 expected 1 step 1 failures 1' 10 \
    || fail "part 1 dropped from the left was not refused"

# Escape leaves the exercise, a second Escape the assembly menu.
xdotool key Escape
wait_hidden "$exercise" 10 || fail "Escape did not close the exercise"
xdotool key Escape
wait_hidden "$assembly" 10 || fail "Escape did not close the assembly menu"
echo "PASS: planetary exercise fitted a part dropped from the right and refused one dropped from the left"
