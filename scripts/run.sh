#!/usr/bin/env bash
# Installs, builds and starts Pellinor. Creates the demo owner entry of the
# machine-wide registry and the demo exam database when they do not exist yet.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

registry=/etc/pellinor/registry.reg
if [ ! -f "$registry" ]; then
  mkdir -p "$(dirname "$registry")"
  printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
    '[HKEY_LOCAL_MACHINE\SOFTWARE\Brenmoor\Tavrel\3.0]' \
    '"CompanyName"="示范职业技术学院"' > "$registry"
fi

app=build/bin
# Makes the demo exam database when there is none, with the demo teacher password
# (README.md names it; a school sets its own with `ostrelin password`). A file
# that is there but is no sound exam database is reported and left exactly as it
# is: the lessons and exercises still start, the exam waits until a teacher has
# mended it.
if ! "$app/ostrelin" init --demo --if-missing --password-file ostrelin/demo/teacher-password.txt; then
  echo "考试数据库有问题（见上面的说明），本脚本没有改动它。课程和练习照常可用；" >&2
  echo "恢复方法见 README.md 的 “When the exam database is broken” 一节。" >&2
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Pellinor in a virtual X server (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$app/pellinor"
fi
exec "$app/pellinor"
