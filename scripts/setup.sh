#!/usr/bin/env bash
# Installs the Debian packages Velmora builds and tests with (the desktop
# test runs the master on a private X server: Xvfb, xdotool, ImageMagick;
# the package check runs lintian, man, adduser and systemd-analyze).
# Safe to run again: it only asks apt for what is missing, and refreshes the
# package lists first when apt doesn't know one of them (as on a fresh
# machine that never ran apt-get update). Not root: through sudo, or it prints the command to run.
#   scripts/setup.sh [--blender]
#     --blender  also Blender and ffmpeg (about 170 packages), for the
#                Blender end-to-end test and `scripts/demo.sh --blender`
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libxcb1-dev fonts-dejavu-core libfmt-dev nlohmann-json3-dev
  libsdl2-dev libsdl2-image-dev libxmp-dev
  lintian man-db adduser systemd
  xvfb xdotool imagemagick
)
[ "${1:-}" != --blender ] || packages+=(blender ffmpeg)

missing=()
for p in "${packages[@]}"; do
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" = installed ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "setup: these packages are missing; run as root:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

# sudo drops the environment, so the setting goes through env.
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q)
echo "setup: installing ${missing[*]}"
apt_install() { "${apt[@]}" install -y --no-install-recommends "${missing[@]}"; }
# Unknown packages: refresh first. A failed install (stale lists): refresh and retry.
apt-get install -s "${missing[@]}" >/dev/null 2>&1 || "${apt[@]}" update
apt_install || { "${apt[@]}" update && apt_install; }
