#!/usr/bin/env bash
# CPU time of playing one clip to its end: the program's clip player against
# ffplay, both under the same Xvfb, one after the other, with the load average
# before each (the figures mean little on a busy machine).
#   bash tests/lessons/bench_clip.sh <build folder> [clip name, default FirstGear_T]
set -euo pipefail
build=${1:?usage: bench_clip.sh <build folder> [clip name]}
clip=$build/bin/avi/${2:-FirstGear_T}.avi
bench=$build/tests/bin/bench_clip
[ -f "$clip" ] || { echo "no clip $clip" >&2; exit 1; }
[ -x "$bench" ] || { echo "no $bench: build the target bench_clip" >&2; exit 1; }
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$(mktemp -d)   # keeps Qt quiet about a missing one
  trap "rm -rf \"\$XDG_RUNTIME_DIR\"" EXIT
  TIMEFORMAT="%U s user, %S s system, %R s in all"
  echo "load average: $(cut -d" " -f1-3 /proc/loadavg)"
  echo "ours:   $( { time "$1" "$2" 2>&1; } 2>&1 | tr "\n" " ")"
  echo "load average: $(cut -d" " -f1-3 /proc/loadavg)"
  echo "ffplay: $( { time ffplay -v error -autoexit -an "$2" 2>&1; } 2>&1 | tr "\n" " ")"
' bench "$bench" "$clip"
