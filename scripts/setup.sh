#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the program
# use. Idempotent and quiet: it asks apt only for what is missing, and runs
# `apt-get update` only when something is; then it names what it installs
# ("setup: installing ..." on stderr) and fails when apt does.
set -uo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    zlib1g-dev libpng-dev libgif-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
    wine wine64 fonts-wine xvfb xdotool x11-utils x11-apps xauth imagemagick
    python3 python3-yaml zip wixl msitools
    clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}" >&2
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq || exit 1
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || exit 1
