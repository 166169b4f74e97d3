#!/usr/bin/env bash
# Installs what building and running need, builds the demo quietly and starts
# it. Without a display it renders the scene to a PNG file and says where.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" --target umbrafield-demo --target umbrafield-shot "$root/build"
cd "$root/build/umbrafield"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./umbrafield
fi
out="$root/build/umbrafield.png"
./umbrafield-shot --frame 60 --shadow 0 --out "$out" >/dev/null
echo "No display: the scene after 60 frames is in $out"
