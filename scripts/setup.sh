#!/usr/bin/env bash
# Installs every Debian package the project needs (only what is missing), then configures and builds.
# Usage: scripts/setup.sh [--no-build] [--build-dir DIR] [--sanitize]
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsqlite3-dev sqlite3 libssl-dev libcurl4-openssl-dev nlohmann-json3-dev libspdlog-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  fonts-wqy-microhei xvfb xauth
  gnuplot-nox
  libwebkit2gtk-4.1-dev
  clang libclang-rt-14-dev
  desktop-file-utils appstream dpkg-dev
)

build=1
build_dir=build
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --no-build) build=0 ;;
    --build-dir) build_dir="$2"; shift ;;
    # clang builds the checked tree in well under half of g++'s time.
    --sanitize) extra+=(-DCMAKE_CXX_COMPILER=clang++ -DRESORT_SANITIZE=ON -DRESORT_BENCH=OFF) ;;
    -h|--help) sed -n 2,3p "$0"; exit 0 ;;
    *) echo "setup.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ $build = 1 ]; then
  cmake -S . -B "$build_dir" -G Ninja ${extra[@]+"${extra[@]}"} >/dev/null
  cmake --build "$build_dir" -j "$(nproc)"
fi
