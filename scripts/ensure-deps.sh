#!/usr/bin/env bash
# Installs the Debian 12 packages that Selwick needs, only those that are missing.
# Runs as root or through sudo; never asks a question.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git ccache
  qt6-base-dev qt6-svg-dev libgl-dev
  libsqlite3-dev sqlite3
  libical-dev libcsv-dev python3-icalendar
  libswe-dev swe-basic-data
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation fontconfig tzdata
  librsvg2-bin poppler-utils
  clang libclang-rt-14-dev clang-format
  help2man dpkg-dev file lintian appstream desktop-file-utils
)
if [ "${SELWICK_WITH_DISPLAY_TOOLS:-0}" = 1 ]; then
  packages+=(xvfb xauth imagemagick)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
