#!/usr/bin/env bash
# The real shadow lab under Xvfb, driven as a person would with xdotool:
# three buttons of its panel clicked and two keys pressed, and after each the
# status bar's text (printed by --print-status) and the picture checked.
# usage: test_lab_e2e.sh PATH-TO-umbrafield-lab
set -u
lab=$1
. "$(dirname "$0")/xsession.sh"
. "$(dirname "$0")/pictures.sh"
xsession_need Xvfb xdotool xwininfo import convert compare
give_up() { fail "$*"; echo "--- the lab's output"; tail -n 5 "$work/out"; cat "$work/err"; exit 1; }

# The window: the 800 by 600 drawing area with the status bar's strip below.
area=800x600+0+0 strip=800x22+0+600 inset=200x200+592+8
# What is left of the picture right of the panel.
world=750x600+50+0

status() { grep '^status:' "$work/out" | tail -n 1; }
# wait_status SECONDS PATTERN: until the last status line matches.
wait_status() {
  poll_until "$1" status_settled "$2"
  status | grep -qE -- "$2"
}
# The status matches, or the lab is gone and it never will.
status_settled() { status | grep -qE -- "$1" || process_ended "$pid"; }
# shot NAME: the window now; crop NAME GEOMETRY: a part of it.
shot() { xsession_shot "$win" "$work/$1.png"; }
crop() { convert "$work/$1.png" -crop "$2" +repage "$work/$1-$3.png"; }
# differ A B: pixels that differ between two pictures of the same size.
differ() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
# The fraction of a picture that shows colour.
coloured() { convert "$1" -fx 'abs(r-g)+abs(g-b)>0.04' -format '%[fx:mean]' info:; }

# step NAME: a shot of the window after a step, with its drawing area, its
# strip and its world beside it.
step() {
  shot "$1"
  crop "$1" "$area" area
  crop "$1" "$strip" strip
  crop "$1" "$world" world
}

# The strip changed where the text did, and the picture above it is drawn.
check_strip() {
  [ "$(differ "$work/$1-strip.png" "$work/$2-strip.png")" -gt 20 ] || fail "$2: the status bar's pixels did not change"
  gt "$(lit "$work/$2-world.png")" 0.05 || fail "$2: nothing drawn above the status bar"
}

# click NAME: a click in the middle of the panel's button NAME.
click() {
  local line bx by bw bh
  line=$(grep "^button $1 " "$work/out") || give_up "no button $1"
  read -r bx by bw bh <<<"$(sed 's/.* at //' <<<"$line")"
  local x=$((origin_x + bx + bw / 2)) y=$((origin_y + by + bh / 2))
  xdotool mousemove "$x" "$y"
  sleep 0.3
  xdotool mousemove "$((x + 1))" "$y"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.3
  xdotool mouseup 1
}

key() {
  xdotool windowfocus --sync "$win"
  xdotool key "$1"
}

xsession_start 1024x768x24 || exit 1
"$lab" --print-status >"$work/out" 2>"$work/err" &
pid=$!
XSESSION_CHILDREN=$pid
win=$(xsession_window "Creazione di ombre tramite texture" 60) || give_up "no lab window"
geometry=$(xsession_geometry "$win")
[ "$geometry" = "800x622+0+0" ] || fail "the window is $geometry, not the drawing area and the strip, 800x622+0+0"
eval "$(xdotool getwindowgeometry --shell "$win")"
origin_x=$X origin_y=$Y
[ "$(grep -c '^button ' "$work/out")" -eq 18 ] || give_up "the panel has not eighteen buttons"

# Running: the frame rate is measured and every setting reads the demo's.
wait_status 60 '^status: [0-9.]+ fps, [0-9.]+ ms \| shadows soft \| offset 4 \| Size 512 \| zoom 2.56 \| filter linear \| light running \| views: none \| units 0, clamp, front faces \| errors: off$' ||
  give_up "no frame rate in the status: $(status)"
step start
gt "$(lit "$work/start-world.png")" 0.2 || give_up "nothing drawn"
[ "$(convert "$work/start-strip.png" -format '%[fx:mean>0.8]' info:)" = 1 ] || fail "the strip is not the status bar's light face"
[ "$(convert "$work/start-strip.png" -threshold 40% -negate -format '%[fx:mean>0.01]' info:)" = 1 ] || fail "no text in the status bar"

# Key 3: dark shadows.
key 3
wait_status 30 '\| shadows dark \|' || fail "key 3: the status says $(status)"
sleep 1
step dark
check_strip start dark
before=$(lit "$work/start-world.png")
gt "$before" "$(awk -v l="$(lit "$work/dark-world.png")" 'BEGIN { print l + 0.03 }')" ||
  fail "key 3 did not darken the shadows ($before, then $(lit "$work/dark-world.png"))"

# The offset button: the next factor.
click offset
wait_status 30 '\| offset 8 \|' || fail "the offset button: the status says $(status)"
sleep 1
step offset
check_strip dark offset

# The depth button: the inset, grey, at the top right.
click depth
wait_status 30 '\| views: depth \|' || fail "the depth button: the status says $(status)"
sleep 1
step depth
check_strip offset depth
crop depth "$inset" inset
crop offset "$inset" inset
[ "$(differ "$work/offset-inset.png" "$work/depth-inset.png")" -gt 20000 ] || fail "the depth button drew no inset"
gt 0.01 "$(coloured "$work/depth-inset.png")" || fail "the inset is not grey"
gt "$(convert "$work/depth-inset.png" -colorspace gray -format '%[fx:standard_deviation]' info:)" 0.05 ||
  fail "the inset shows no depths"

# Key P: the light holds, so the picture holds too.
key p
wait_status 30 '\| light paused \|' || fail "key P: the status says $(status)"
sleep 1
step paused
check_strip depth paused
sleep 2
step still
[ "$(differ "$work/paused-area.png" "$work/still-area.png")" -eq 0 ] || fail "the picture moves with the light paused"

# The comparison button: the world in white and black, the inset still on.
click comparison
wait_status 30 '\| views: depth comparison \|' || fail "the comparison button: the status says $(status)"
sleep 1
step comparison
check_strip still comparison
convert "$work/comparison.png" -crop 500x590+80+10 +repage "$work/comparison-left.png"
gt 0.005 "$(coloured "$work/comparison-left.png")" || fail "the comparison alone shows colour"
gt "$(convert "$work/comparison-left.png" -colorspace gray -threshold 90% -format '%[fx:mean]' info:)" 0.1 ||
  fail "the comparison alone shows no lit white"

# Key E: the error view, the wrong pixels in colour and their shares in the
# status.
key e
wait_status 30 '\| views: depth comparison error \| .* \| lit [0-9.]+%, dark [0-9.]+%, red wrongly dark [0-9.]+%, blue wrongly lit [0-9.]+%, yellow outside the field [0-9.]+%$' ||
  fail "key E: the status says $(status)"
sleep 1
step error
convert "$work/error.png" -crop 500x590+80+10 +repage "$work/error-left.png"
gt "$(coloured "$work/error-left.png")" 0.005 || fail "the error view shows no wrong pixels in colour"

key Escape
wait "$pid"
status=$?
[ $status -eq 0 ] || fail "Escape ended the lab with status $status"
if [ $failures -ne 0 ]; then
  cp "$work"/*.png "${E2E_ARTIFACTS:-/tmp}/" 2>/dev/null
  tail -n 5 "$work/out"
  cat "$work/err"
  exit 1
fi
echo "lab end-to-end: all checks passed"
