# Helpers of the real-window tests that drive the program with xdotool under Xvfb.
# Sourced by the test scripts; wait_trace reads the program's output from $log,
# wait_exit sets $status, window_origin sets WX and WY.

# Waits (at most $2 seconds) for a visible window titled exactly $1; prints its id.
wait_window() {
    timeout "$2" xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1
}
# Waits (at most $2 seconds) until window $1 is no longer visible.
wait_hidden() {
    local tries=$(($2 * 10))
    while [ $tries -gt 0 ]; do
        xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$1" || return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}
# Waits (at most $2 seconds) for a line matching $1 in the program's output.
wait_trace() {
    local tries=$(($2 * 10))
    while [ $tries -gt 0 ]; do
        grep -q -- "$1" "$log" && return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}
# Top-left corner of window $1 on the screen: sets WX, WY.
window_origin() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    WX=$X
    WY=$Y
}
# Waits up to $1 seconds for process $2 (a child of this shell) to end; its exit
# code lands in $status.
wait_exit() {
    local deadline=$((SECONDS + $1))
    while kill -0 "$2" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
    status=0
    wait "$2" || status=$?
}
# Clicks at ($2, $3) pixels inside window $1.
click_in() {
    window_origin "$1"
    xdotool mousemove $((WX + $2)) $((WY + $3))
    sleep 0.15
    xdotool click 1
    sleep 0.15
}
# Gives window $1 the keyboard and presses key $2 (there is no window manager).
# A window that closes meanwhile (a splash leaving by itself) cannot hold it up.
press() {
    xdotool mousemove --window "$1" 5 5
    timeout 5 xdotool windowfocus --sync "$1"
    sleep 0.3
    xdotool key "$2"
}
# A checksum of the screen's pixels in window $1 at ($2, $3), $4 x $5 in size.
pixels() {
    window_origin "$1"
    ffmpeg -v error -f x11grab -video_size "$4x$5" -i "$DISPLAY+$((WX + $2)),$((WY + $3))" \
        -frames:v 1 -f rawvideo -pix_fmt rgb24 - | md5sum | cut -d' ' -f1
}
# Makes $app below $work: copies of pellinor ($1) and ostrelin ($2) with the media
# beside them, and a fresh demo database under the demo teacher password of the demo
# folder $3. Stops the script through its fail when that cannot be done.
make_demo_app() {
    app=$work/app
    mkdir -p "$app/flash"
    cp "$1" "$2" "$app/" || fail "cannot copy the program"
    for media in avi sound; do ln -s "$(dirname "$1")/$media" "$app/$media"; done
    "$app/ostrelin" init --demo --password-file "$3/teacher-password.txt" \
        --exam-password-file "$3/exam-role-password.txt" >"$work/init.txt" 2>&1 \
        || { cat "$work/init.txt"; fail "no demo database"; }
}
# For a script that starts the program itself at the program's own scale: makes
# $work, a private folder that is also TMPDIR (so whatever the run puts in the
# temporary folder goes with it); kills the processes listed in $pids and removes $work at exit.
# fail shows the reason and every $work/*.txt and ends the script (a script that
# keeps its output elsewhere defines its own fail after sourcing this file).
use_private_work_folder() {
    work=$(mktemp -d)
    pids=()
    trap 'for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
    export QT_QPA_PLATFORM=xcb TMPDIR=$work
    unset QT_SCALE_FACTOR PELLINOR_SCALE
}
fail() {
    local f
    echo "FAIL: $*" >&2
    for f in "$work"/*.txt; do echo "--- $f" >&2; cat "$f" >&2; done
    exit 1
}
# Clicks through the splash of the program just started (a click hands over at once)
# and sets $menu to the main menu's window.
reach_main_menu() {
    local splash
    splash=$(wait_window 'Pellinor3\.0' 30)
    [ -n "$splash" ] || fail "no splash window"
    click_in "$splash" 200 150
    wait_hidden "$splash" 15 || fail "the splash did not hand over"
    menu=$(wait_window 'Pellinor3\.0' 15)
    [ -n "$menu" ] || fail "no main menu"
}
