#!/usr/bin/env bash
# Installs everything Pellinor needs to build, run and test on Debian 12.
# Safe to run again; asks nothing.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libqt6opengl6-dev libgl1-mesa-dev libxkbcommon-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev ffmpeg
  libsqlcipher-dev sqlcipher
  libsodium-dev
  libpq-dev postgresql
  libx11-dev
  fonts-wqy-microhei
  qt6-translations-l10n   # Qt's own dialogs and buttons in Chinese
  xvfb xauth xdotool
  poppler-utils   # pdfinfo and pdftotext read the printed documents back in the tests
  dbus-daemon at-spi2-core python3-dbus python3-gi   # a test reads the program as a screen reader does
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
