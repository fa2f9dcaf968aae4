#!/usr/bin/env bash
# Makes sure the Debian packages the game needs are installed. As root it installs what is
# missing; otherwise it prints the exact apt-get line and fails.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libgl-dev libbullet-dev libopenal-dev libsqlite3-dev
  libglm-dev nlohmann-json3-dev libfmt-dev libstb-dev libtweeny-dev
  fonts-dejavu-core xvfb xauth gnuplot-nox sox
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing Debian packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
