#!/usr/bin/env bash
# Measures how wrong the shadow map is with the lab's study, without a
# display, and makes the README's figures of it: docs/study-offset.png
# (wrongly dark and wrongly lit against the polygon offset factor: the bias
# trade-off) and docs/study-size.png (the same against the texture's Size),
# drawn by gnuplot (Debian's gnuplot-nox, which setup.sh --docs installs),
# and prints the README's table of the settings that matter. Each figure is
# the mean over the study's four places of the light.
# usage: scripts/plots.sh [BUILD_DIR]   (builds the lab there first; the
# study's 800 frames take some minutes)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}

"$root/scripts/setup.sh" --docs --target umbrafield-lab "$build"
lab=$build/lab/umbrafield-lab
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
docs=$root/docs
# A drawing area that holds Size 1024, in the demo's proportions.
area=1366x1024

# study NAME [LAB OPTIONS...]: the study as $work/NAME.csv.
study() {
  local name=$1
  shift
  SDL_VIDEODRIVER=offscreen "$lab" --area "$area" --study "$work/$name.csv" "$@" >/dev/null
}
study grid
# The cures beside the grid, at the demo's settings otherwise.
study edge --offset 4 --size 512 --zoom 2.56 --filter linear --edge clamp-to-edge
study units --offset 0 --units 10000 --size 512 --zoom 2.56 --filter linear
study back --offset 0 --faces back --size 512 --zoom 2.56 --filter linear

# means FILE CONDITION KEY...: over the rows of FILE where CONDITION holds
# (an awk expression on v["column"]), for each value of the KEY columns in
# the order met, one line: the KEY values, then the means of
# agree_in_field, wrongly_dark, wrongly_lit, outside and
# wrongly_lit_turned_away.
means() {
  local file=$1 condition=$2
  shift 2
  awk -F, -v keys="$*" '
    NR == 1 { for (i = 1; i <= NF; i++) col[$i] = i; nk = split(keys, k, " "); next }
    {
      for (name in col) v[name] = $col[name]
      if (!('"$condition"')) next
      key = ""
      for (i = 1; i <= nk; i++) key = key (i > 1 ? " " : "") v[k[i]]
      if (!(key in n)) order[++count] = key
      n[key]++
      agree[key] += v["agree_in_field"]; dark[key] += v["wrongly_dark"]
      lit[key] += v["wrongly_lit"]; out[key] += v["outside"]; turned[key] += v["wrongly_lit_turned_away"]
    }
    END {
      for (j = 1; j <= count; j++) {
        key = order[j]
        printf "%s %.2f %.2f %.2f %.2f %.2f\n", key, agree[key] / n[key], dark[key] / n[key], lit[key] / n[key],
               out[key] / n[key], turned[key] / n[key]
      }
    }' "$file"
}
# settings [COLUMN VALUE]...: the demo's grid settings with those given
# changed, and "any" for a column left free, as a condition for means.
settings() {
  local -A s=([offset]=4 [size]=512 [zoom]=2.56 [nearest]=0)
  while [ $# -gt 0 ]; do
    s[$1]=$2
    shift 2
  done
  local condition=1 column
  for column in offset size zoom nearest; do
    [ "${s[$column]}" = any ] || condition+=" && v[\"$column\"] == ${s[$column]}"
  done
  echo "$condition"
}
means "$work/grid.csv" "$(settings offset any)" offset >"$work/offset.dat"
means "$work/grid.csv" "$(settings size any)" size >"$work/size.dat"

# plot NAME XLABEL: wrongly dark and wrongly lit from $work/NAME.dat
# against its first column, in the error view's red and blue, and dashed the
# wrongly lit on faces turned from the light, which their lighting hides.
plot() {
  gnuplot <<EOF
set terminal pngcairo size 640,400 font "DejaVu Sans,11"
set output "$docs/study-$1.png"
set xlabel "$2"
set ylabel "% of the covered pixels"
set key top center
set grid ytics
set yrange [0:*]
plot "$work/$1.dat" using 0:3:xtic(1) with linespoints lw 2 pt 7 lc rgb "#E8402A" title "wrongly dark", \
     "" using 0:4 with linespoints lw 2 pt 7 lc rgb "#2F8CF0" title "wrongly lit", \
     "" using 0:6 with linespoints lw 2 pt 7 dt 2 lc rgb "#2F8CF0" title "of it on faces turned from the light"
EOF
}
plot offset "polygon offset factor (Size 512, zoom 2.56, linear)"
plot size "shadow texture Size (offset 4, zoom 2.56, linear)"

# The README's table: the demo's settings, one setting changed at a time,
# the cures, and the grid's best.
row() {
  local agree dark lit out
  read -r agree dark lit out _ <<<"$2"
  printf '| %s | %s %% | %s %% | %s %% | %s %% |\n' "$1" "$agree" "$dark" "$lit" "$out"
}
only() { means "$work/$1.csv" "$2" nearest | cut -d' ' -f2-; }
echo "| Setting | Agree in the light's field | Wrongly dark | Wrongly lit | Outside the field |"
echo "|---|---|---|---|---|"
row "the demo's: offset 4, Size 512, zoom 2.56, linear" "$(only grid "$(settings)")"
row "offset 0" "$(only grid "$(settings offset 0)")"
row "offset 16" "$(only grid "$(settings offset 16)")"
row "Size 128" "$(only grid "$(settings size 128)")"
row "Size 1024" "$(only grid "$(settings size 1024)")"
row "zoom 1" "$(only grid "$(settings zoom 1)")"
row "nearest filter" "$(only grid "$(settings nearest 1)")"
row "clamp to edge" "$(only edge 1)"
row "offset 0, units 10000" "$(only units 1)"
row "offset 0, back faces" "$(only back 1)"
# best LABEL CONDITION: the setting of the grid, among the rows where
# CONDITION holds, with the least of the picture wrong: dark, lit or
# outside the field.
best() {
  local offset size zoom nearest rest
  read -r offset size zoom nearest rest <<<"$(means "$work/grid.csv" "$2" offset size zoom nearest |
    awk '{ wrong = $6 + $7 + $8; if (!seen || wrong < least) { least = wrong; line = $0; seen = 1 } }
         END { print line }')"
  row "$1: offset $offset, Size $size, zoom $zoom, $([ "$nearest" = 1 ] && echo nearest || echo linear)" "$rest"
}
best "the grid's best" 1
best "the best at Size 512" 'v["size"] == 512'
echo "the plots are in $docs: study-offset.png study-size.png" >&2
