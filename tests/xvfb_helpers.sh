# Helpers of the real-window tests that drive the program with xdotool under Xvfb.
# Sourced by the test scripts; wait_trace reads the program's output from $log.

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
