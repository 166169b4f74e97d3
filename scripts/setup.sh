#!/usr/bin/env bash
# Installs what the project needs on Debian 12 (apt-get, as root or through
# sudo, only what is missing), then configures and builds it quietly: cmake's
# output goes to BUILD_DIR/build.log and only a failure shows its end.
# usage: scripts/setup.sh [--tests] [--docs] [--target TARGET]... [BUILD_DIR [cmake arguments...]]
#   --tests   also what the tests, the benchmarks and the fuzz targets need
#   --docs    also what the documentation's scripts need (scripts/plots.sh)
#   --target  builds only TARGET (repeatable; everything by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# Building and running; Embree traces the rays the shadow lab measures its
# shadows against.
run_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core libx11-dev
  libgl-dev libglu1-mesa-dev libegl-mesa0 libgl1-mesa-dri
  libpng-dev
  libembree-dev
)
# The tests: GoogleTest, Google Benchmark and the benchmark's JSON writer; a private X server with its
# fonts (SDL's message box cannot open without them) driven by xdotool and
# watched with xwininfo and ImageMagick, and openbox, a light window manager
# to run the demo under; ImageMagick and Python's PIL also write the BMP files
# the texture tests load; clang for the fuzz targets; the checks of the
# installed desktop entries, their icons and AppStream metainfo, and the
# Debian packages, built twice under another clock (faketime) to compare.
# weston runs the programs on Wayland, inside Xvfb, with zenity for their
# question, and xwayland for X programs there.
test_packages=(
  libgtest-dev libbenchmark-dev nlohmann-json3-dev
  xvfb xfonts-base xdotool x11-utils imagemagick python3-pil openbox
  weston xwayland zenity
  clang libclang-rt-14-dev
  desktop-file-utils file lintian appstream faketime
)

# The README's plots, drawn from the lab's study.
docs_packages=(gnuplot-nox)

packages=("${run_packages[@]}")
targets=()
while [ $# -gt 0 ]; do
  case $1 in
    --tests) packages+=("${test_packages[@]}"); shift ;;
    --docs) packages+=("${docs_packages[@]}"); shift ;;
    --target) targets+=(--target "$2"); shift 2 ;;
    *) break ;;
  esac
done
build=${1:-$root/build}
shift || true

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "setup.sh: installing packages needs root or sudo" >&2; exit 1; }
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

mkdir -p "$build"
log=$build/build.log
[ -f "$build/CMakeCache.txt" ] || echo "Building in $build (progress in $log)"
if ! { cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" &&
       cmake --build "$build" -j"$(nproc)" "${targets[@]}"; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "setup.sh: the build failed (the whole log: $log)" >&2
  exit 1
fi
