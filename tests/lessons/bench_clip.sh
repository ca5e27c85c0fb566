#!/usr/bin/env bash
# CPU time of playing one clip to its end: the program's clip player against
# ffplay, both under the same Xvfb, one after the other.
#   bash tests/lessons/bench_clip.sh <build folder> [clip name, default FirstGear_T]
set -euo pipefail
build=$1
clip=$build/bin/avi/${2:-FirstGear_T}.avi
[ -f "$clip" ] || { echo "no clip $clip" >&2; exit 1; }
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  export QT_QPA_PLATFORM=xcb
  echo "ours:   $( { /usr/bin/time -f "%U s user, %S s system" "$1" "$2"; } 2>&1 | tr "\n" " ")"
  echo "ffplay: $( { /usr/bin/time -f "%U s user, %S s system" ffplay -v error -autoexit -an "$2"; } 2>&1 | tr "\n" " ")"
' bench "$build/tests/bin/bench_clip" "$clip"
