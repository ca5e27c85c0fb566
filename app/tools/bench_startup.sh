#!/usr/bin/env bash
# Start-up benchmark of pellinor against a bare Qt window, both built in the same
# tree, under Xvfb (not part of CI):
#   app/tools/bench_startup.sh [build folder, default build] [runs, default 7] [scale, default 1]
#
# Both programs run at the same scale: pellinor through PELLINOR_SCALE as a user
# would choose it, the bare window through QT_SCALE_FACTOR (what that setting
# becomes inside the program). The virtual screen is large enough for scale 2.
#
# Method. Each program is started through bench_exec, which prints a
# CLOCK_MONOTONIC timestamp and then becomes the program (same process id). With
# PELLINOR_BENCH=1 the programs print the same clock at their first paints:
# pellinor at the splash's first paint, once the main menu's pictures are drawn,
# at the splash's hand-over and at the main menu's first paint; bare_window at
# its window's first paint.
#   pellinor time    = (splash painted - exec) + (pictures prepared - splash painted)
#                      + (main menu painted - hand-over)
#   bare_window time = (window painted - exec)
# The rest of the interval between the splash's first paint and its hand-over is
# the splash's designed wait (about three seconds with nothing to do) and is left
# out, as if a key had dismissed the splash at once; the main menu's pictures,
# drawn at the start of that wait, are counted, since a key pressed at once would
# wait for them too. Nothing is skipped in the program itself.
# Peak resident memory is VmHWM from /proc/<pid>/status one second after the
# last first paint (the introduction is playing by then); it is read again two
# seconds later, once the exam database has been opened in the background, just
# before the program is closed. The first run of pellinor finds the pictures' disk cache
# empty, as a first start after installing does; the later ones read it. Medians
# of all runs; the goal is at most 1.3x the bare
# window's time and 1.5x its memory.
# At the same moment the resident memory is split into anonymous pages (heap,
# pictures, relocated library data), file pages (code and data of the shared
# libraries, fonts, the executable) and, among these, the libraries loaded
# after start (Qt's plugins, and FFmpeg once the introduction plays).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
runs=${2:-7}
scale=${3:-1}
bin=$build/bin
for tool in pellinor bare_window bench_exec ostrelin; do
  [ -x "$bin/$tool" ] || { echo "missing $bin/$tool: build the targets pellinor bare_window bench_exec ostrelin" >&2; exit 2; }
done
# The exam database of a classroom computer, made as scripts/run.sh makes it: the
# program opens it in the background once the main menu shows, and that opening
# counts in the peak memory.
"$bin/ostrelin" init --demo --if-missing --password-file ostrelin/demo/teacher-password.txt >/dev/null

if [ -z "${BENCH_IN_XVFB:-}" ]; then
  BENCH_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 2048x1536x24" "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The pictures' disk cache in a folder of the run: the first run draws and stores
# them (a first start after installing), the later runs read them back.
export QT_QPA_PLATFORM=xcb PELLINOR_BENCH=1 TMPDIR=$work XDG_CACHE_HOME=$work/cache
unset QT_SCALE_FACTOR PELLINOR_SCALE

stamp() { awk -v name="$1" '$1 == "bench" && $2 == name { print $3; exit }' "$2"; }

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# run <program> → prints "<milliseconds> <peak KiB>"
run() {
  local program=$1 out=$work/out.txt
  if [ "$program" = pellinor ]; then
    PELLINOR_SCALE=$scale "$bin/bench_exec" "$bin/$program" >"$out" 2>"$work/err.txt" &
  else
    QT_SCALE_FACTOR=$scale "$bin/bench_exec" "$bin/$program" >"$out" 2>"$work/err.txt" &
  fi
  local pid=$! deadline=$((SECONDS + 30))
  until grep -q "^bench main-painted " "$out" 2>/dev/null; do
    if [ $SECONDS -ge $deadline ] || ! kill -0 "$pid" 2>/dev/null; then
      echo "$program did not paint its window:" >&2; cat "$work/err.txt" >&2; kill -9 "$pid" 2>/dev/null; return 1
    fi
    sleep 0.05
  done
  sleep 1
  local peak
  peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
  # Resident KiB now: anonymous, file-backed, libraries not loaded at exec.
  ldd "$bin/$program" | awk '$3 ~ /^\// { print $3 }' | xargs -r readlink -f >"$work/at-exec.txt"
  awk -v list="$work/at-exec.txt" '
    BEGIN { while ((getline line < list) > 0) atexec[line] = 1 }
    /^[0-9a-f]+-[0-9a-f]+ / { name = $6 }
    /^Rss:/ { if (name ~ /\.so/ && !(name in atexec)) later += $2 }
    END { printf "%d", later }' "/proc/$pid/smaps" >"$work/later.txt"
  awk -v later="$(cat "$work/later.txt")" '/^RssAnon:/ { a = $2 } /^RssFile:/ { f = $2 }
    END { print a, f, later }' "/proc/$pid/status" >>"$work/$program-memory.txt"
  # And once the exam database has been opened in the background (1.5 s after the
  # main menu's first paint), for the record beside the peak.
  sleep 2
  awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" >>"$work/$program-later.txt"
  if [ "$program" = pellinor ]; then
    # Close it as a user would (Esc), so it deletes its movie files.
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$pid" --name '^Pellinor3\.0$' 2>/dev/null); do
      xdotool mousemove --window "$w" 20 20 windowfocus "$w" key Escape 2>/dev/null || true
    done
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  local exec_ns painted_ns entered_ns ready_ns
  exec_ns=$(stamp exec "$out")
  entered_ns=$(stamp main-entered "$out")
  ready_ns=$(stamp application-ready "$out")
  painted_ns=$(stamp main-painted "$out")
  local windows_ns=$((painted_ns - ready_ns))
  if [ "$program" = pellinor ]; then
    local prepared_ns handover_ns
    prepared_ns=$(stamp pictures-prepared "$out")
    handover_ns=$(stamp splash-handover "$out")
    windows_ns=$((prepared_ns - ready_ns + painted_ns - handover_ns))
  fi
  # Stages, in µs: loading the libraries (exec to main), constructing QApplication,
  # creating and painting the windows (the splash's wait left out).
  echo "$(( (entered_ns - exec_ns) / 1000 )) $(( (ready_ns - entered_ns) / 1000 )) $((windows_ns / 1000))" \
    >>"$work/$program-stages.txt"
  if [ "$program" = pellinor ]; then
    echo "$(( (prepared_ns - exec_ns + painted_ns - handover_ns) / 1000 )) $peak" | awk '{ printf "%.1f %d\n", $1 / 1000, $2 }'
  else
    echo "$(( (painted_ns - exec_ns) / 1000 )) $peak" | awk '{ printf "%.1f %d\n", $1 / 1000, $2 }'
  fi
}

: >"$work/pellinor.txt"
: >"$work/bare_window.txt"
: >"$work/pellinor-stages.txt"
: >"$work/bare_window-stages.txt"
: >"$work/pellinor-memory.txt"
: >"$work/bare_window-memory.txt"
: >"$work/pellinor-later.txt"
: >"$work/bare_window-later.txt"
for i in $(seq 1 "$runs"); do
  for program in bare_window pellinor; do
    result=$(run "$program")
    echo "run $i $program: ${result% *} ms, ${result#* } KiB"
    echo "$result" >>"$work/$program.txt"
  done
done

bare_ms=$(cut -d' ' -f1 "$work/bare_window.txt" | median)
bare_kib=$(cut -d' ' -f2 "$work/bare_window.txt" | median)
app_ms=$(cut -d' ' -f1 "$work/pellinor.txt" | median)
app_kib=$(cut -d' ' -f2 "$work/pellinor.txt" | median)
stage() { cut -d' ' -f"$1" "$work/$2-stages.txt" | median | awk '{ printf "%.1f", $1 / 1000 }'; }
echo
echo "scale $scale, load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "median stages (ms)      loading libraries   QApplication   windows to first paint"
printf 'bare_window            %8s            %8s       %8s\n' "$(stage 1 bare_window)" "$(stage 2 bare_window)" "$(stage 3 bare_window)"
printf 'pellinor               %8s            %8s       %8s\n' "$(stage 1 pellinor)" "$(stage 2 pellinor)" "$(stage 3 pellinor)"
echo
echo "medians of $runs runs    first paint    peak memory"
printf 'bare_window            %8.1f ms    %8.1f MiB\n' "$bare_ms" "$(echo "$bare_kib" | awk '{ print $1 / 1024 }')"
printf 'pellinor               %8.1f ms    %8.1f MiB\n' "$app_ms" "$(echo "$app_kib" | awk '{ print $1 / 1024 }')"
awk -v a="$app_ms" -v b="$bare_ms" -v am="$app_kib" -v bm="$bare_kib" 'BEGIN {
  printf "ratio                  %8.2fx        %8.2fx      (goal: at most 1.3x and 1.5x)\n", a / b, am / bm }'
mib() { cut -d' ' -f"$1" "$work/$2-memory.txt" | median | awk '{ printf "%.1f", $1 / 1024 }'; }
echo
echo "resident at 1 s (MiB)   anonymous   file pages   of which libraries loaded after start"
for program in bare_window pellinor; do
  printf '%-22s %8s    %8s      %8s\n' "$program" "$(mib 1 "$program")" "$(mib 2 "$program")" "$(mib 3 "$program")"
done
later() { median <"$work/$1-later.txt" | awk '{ printf "%.1f", $1 / 1024 }'; }
echo
echo "peak memory at 3 s (MiB, the exam database open): bare_window $(later bare_window), pellinor $(later pellinor)"
