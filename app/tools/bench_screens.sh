#!/usr/bin/env bash
# Screen benchmark under Xvfb (not part of CI): every screen opened through its
# real click, time to its first complete paint, worst screen named: the main menu,
# the lessons, the exercises, the about box, the exam from its login through every
# page to the hand-in summary (as a demo student), and the teachers' window.
#   app/tools/bench_screens.sh [build folder, default build] [scale, default 1] [passes, default 3]
# Two runs of bench_screens with one picture cache: the first finds it empty (a
# first start after installing), the second finds what the first stored, as every
# later start does. The goal (every screen at most 50 ms after its click) is
# judged on the second.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
scale=${2:-1}
passes=${3:-3}
bin=$build/bin
[ -x "$bin/bench_screens" ] || { echo "missing $bin/bench_screens: build the target bench_screens" >&2; exit 2; }

demo=$PWD/ostrelin/demo
# The login needs the exam database: the demo one, made as scripts/run.sh makes it.
"$bin/ostrelin" init --demo --if-missing --password-file ostrelin/demo/teacher-password.txt >/dev/null

if [ -z "${BENCH_IN_XVFB:-}" ]; then
  BENCH_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 2048x1536x24" "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=xcb TMPDIR=$work XDG_CACHE_HOME=$work/cache PELLINOR_SCALE=$scale PELLINOR_RANDOM_SEED=7
unset QT_SCALE_FACTOR
for run in "empty picture cache" "picture cache filled by the first run"; do
  echo "== $run; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
  (cd "$bin" && ./bench_screens "$passes" "$demo/students.csv" "$demo/teacher-password.txt") 2>"$work/err.txt" \
    || { cat "$work/err.txt" >&2; exit 1; }
done
