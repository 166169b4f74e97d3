#!/usr/bin/env bash
# Makes the pictures of the README's section "How the shadows are made" with
# the shadow lab, without a display, into docs/: the depth texture, the
# light's frustum, the light's eye and the observer, the texel grid, the
# point probe, the polygon offset, the texture's Size, the light's zoom, the
# three strengths and the error view. Pictures of several settings are
# joined side by side, each with its setting written in its corner. The
# files hold no time of their making, so that the same pictures make the
# same files.
# usage: scripts/gallery.sh [BUILD_DIR]   (builds the lab there first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
command -v convert >/dev/null || { echo "gallery.sh: ImageMagick's convert is missing (scripts/setup.sh --tests installs it)" >&2; exit 1; }

"$root/scripts/setup.sh" --target umbrafield-lab "$build"
lab=$build/lab/umbrafield-lab
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
docs=$root/docs

# picture NAME [LAB OPTIONS...]: the lab's frame 60 as $work/NAME.png.
picture() {
  local name=$1
  shift
  SDL_VIDEODRIVER=offscreen "$lab" --frame 60 --out "$work/$name.png" "$@" >/dev/null
}
# panel NAME WIDTH TEXT [CROP]: the picture cut to CROP (WxH+X+Y), made
# WIDTH pixels wide, TEXT in its corner.
panel() {
  local crop=${4:+-crop $4 +repage}
  # shellcheck disable=SC2086
  convert "$work/$1.png" $crop -resize "$2x" -font "$font" -pointsize 16 -fill white -stroke black \
    -strokewidth 3 -annotate +8+22 "$3" -stroke none -annotate +8+22 "$3" "$work/$1-panel.png"
}
# join OUT NAME...: the panels side by side.
join() {
  local out=$1
  shift
  local parts=()
  for name in "$@"; do parts+=("$work/$name-panel.png"); done
  convert "${parts[@]}" +append +repage -strip "$docs/$out"
}

# The depth texture in its inset, and the light's frustum seen from low
# down, looking towards the light.
picture depth --view depth
panel depth 800 "the depth texture (D)"
join lab-depth.png depth
picture frustum --view frustum --xrot -41 --yrot -60 --depth -6
panel frustum 800 "the light's frustum (L)"
join lab-frustum.png frustum

# The light's two cameras: its own eye, and an observer beside its frustum.
picture lighteye --view light-eye
panel lighteye 400 "the light's eye (Y)" 600x600+100+0
picture observer --view observer
panel observer 400 "the observer (V)" 600x600+100+0
join lab-cameras.png lighteye observer

# The shadow texels on the floor, at Size 128 and 256, close up.
for size in 128 256; do
  picture "texels$size" --view texels --size "$size"
  panel "texels$size" 400 "texels, Size $size (G)" 320x240+240+250
done
join lab-texels.png texels128 texels256

# A point probed on the floor in the wall's shadow, and its texel in the
# depth texture.
picture probe --view depth --probe 350,228
panel probe 800 "a probed point (middle button) and its texel"
join lab-probe.png probe

# Acne, and light leaking under the casters, in dark shadows.
for offset in 0 4 16; do
  picture "offset$offset" --shadow 2 --offset "$offset"
  panel "offset$offset" 300 "offset $offset" 380x300+250+200
done
join lab-acne.png offset0 offset4 offset16

# The texture's Size, in a drawing area that holds 1024.
for size in 128 1024; do
  picture "size$size" --shadow 2 --size "$size" --area 1366x1024
  panel "size$size" 400 "Size $size" 620x470+340+300
done
join lab-size.png size128 size1024

for zoom in 1 2.56; do
  picture "zoom$zoom" --shadow 2 --zoom "$zoom"
  panel "zoom$zoom" 400 "zoom $zoom"
done
join lab-zoom.png zoom1 zoom2.56

for strength in 0 1 2; do
  picture "strength$strength" --shadow "$strength"
  panel "strength$strength" 300 "$((strength + 1)): $(echo soft medium dark | cut -d' ' -f$((strength + 1)))" \
    560x420+120+120
done
join lab-strengths.png strength0 strength1 strength2

picture error --view error
panel error 800 "where the map is wrong (E)"
join lab-error.png error

echo "the gallery is in $docs: lab-depth.png lab-frustum.png lab-cameras.png lab-texels.png lab-probe.png lab-acne.png" \
  "lab-size.png lab-zoom.png lab-strengths.png lab-error.png"
