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
"$app/ostrelin" init --demo --if-missing

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Pellinor in a virtual X server (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$app/pellinor"
fi
exec "$app/pellinor"
