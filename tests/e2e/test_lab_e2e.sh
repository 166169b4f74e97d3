#!/usr/bin/env bash
# The real shadow lab under Xvfb, driven as a person would with xdotool: its
# panel's buttons clicked and its keys pressed, a button hovered, the world
# probed with the middle button, the light moved by hand, a burst of taps,
# and the lab in its smallest drawing area; after each step the status bar's
# text (printed by --print-status) and the picture checked.
# usage: test_lab_e2e.sh PATH-TO-umbrafield-lab
set -u
lab=$1
. "$(dirname "$0")/xsession.sh"
. "$(dirname "$0")/pictures.sh"
xsession_need Xvfb xdotool xwininfo import convert compare
give_up() { fail "$*"; echo "--- the lab's output"; tail -n 5 "$work/out"; cat "$work/err"; exit 1; }

# The window: the 800 by 600 drawing area with the status bar's strip below.
area=800x600+0+0 strip=800x22+0+600
# What is left of the picture right of the panel's two columns.
world=700x560+90+0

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
  xdotool key "$@"
}

# hover NAME: the pointer rests on the panel's button NAME.
hover() {
  local line bx by bw bh
  line=$(grep "^button $1 " "$work/out") || give_up "no button $1"
  read -r bx by bw bh <<<"$(sed 's/.* at //' <<<"$line")"
  xdotool mousemove "$((origin_x + bx + bw / 2))" "$((origin_y + by + bh / 2))"
  sleep 0.3
  xdotool mousemove "$((origin_x + bx + bw / 2 + 1))" "$((origin_y + by + bh / 2))"
}

# button_face NAME SHOT: the button's pixels in a shot.
button_face() {
  local line bx by bw bh
  line=$(grep "^button $1 " "$work/out") || give_up "no button $1"
  read -r bx by bw bh <<<"$(sed 's/.* at //' <<<"$line")"
  convert "$work/$2.png" -crop "${bw}x${bh}+${bx}+${by}" +repage "$work/$2-$1.png"
}

# yellow FILE: the fraction of a picture in the frustum's and the marks'
# warm yellow.
yellow() { convert "$1" -fx 'r>0.8 && g>0.6 && b<0.45' -format '%[fx:mean]' info:; }

xsession_start 1024x768x24 || exit 1
"$lab" --print-status >"$work/out" 2>"$work/err" &
pid=$!
XSESSION_CHILDREN=$pid
win=$(xsession_window "Umbrafield shadow lab" 60) || give_up "no lab window titled as the lab"
geometry=$(xsession_geometry "$win")
[ "$geometry" = "800x622+0+0" ] || fail "the window is $geometry, not the drawing area and the strip, 800x622+0+0"
eval "$(xdotool getwindowgeometry --shell "$win")"
origin_x=$X origin_y=$Y
buttons=$(grep -c '^button ' "$work/out")
[ "$buttons" -eq 21 ] || give_up "the panel has $buttons buttons, not one a control (21)"

# Running: the frame rate is measured and every setting reads the demo's.
settings='shadows soft \| offset 4, units 0 \| Size 512 \| zoom 2.56 \| filter linear \| edge clamp \| front faces \| light running'
wait_status 60 "^status: [0-9.]+ fps, [0-9.]+ ms \| $settings \| views: none$" ||
  give_up "no frame rate in the status: $(status)"
step start
gt "$(lit "$work/start-world.png")" 0.2 || give_up "nothing drawn"
[ "$(convert "$work/start-strip.png" -format '%[fx:mean>0.8]' info:)" = 1 ] || fail "the strip is not the status bar's light face"
[ "$(convert "$work/start-strip.png" -threshold 40% -negate -format '%[fx:mean>0.01]' info:)" = 1 ] || fail "no text in the status bar"

# A button under the pointer says what it does, in the bar.
hover offset
wait_status 30 "^status: O: next polygon offset factor of the depth pass: 0, 1, 2, 4 \(the demo's\), 8, 16$" ||
  fail "hovering the offset button: the status says $(status)"
xdotool mousemove "$((origin_x + 700))" "$((origin_y + 300))"
wait_status 30 "\| $settings \|" || fail "off the button the settings did not come back: $(status)"

# Key 3: dark shadows, and the dark button looks pressed.
key 3
wait_status 30 '\| shadows dark \|' || fail "key 3: the status says $(status)"
sleep 1
step dark
check_strip start dark
before=$(lit "$work/start-world.png")
gt "$before" "$(awk -v l="$(lit "$work/dark-world.png")" 'BEGIN { print l + 0.03 }')" ||
  fail "key 3 did not darken the shadows ($before, then $(lit "$work/dark-world.png"))"
button_face dark start
button_face dark dark
[ "$(differ "$work/start-dark.png" "$work/dark-dark.png")" -gt 50 ] || fail "the dark button does not look pressed"

# The offset button: the next factor.
click offset
wait_status 30 '\| offset 8, units 0 \|' || fail "the offset button: the status says $(status)"
sleep 1
step offset
check_strip dark offset

# Five taps of O faster than frames: five steps, none lost, none doubled.
key --delay 15 o o o o o
wait_status 30 '\| offset 4, units 0 \|' || fail "five taps of O (8, then 16, 0, 1, 2, 4): the status says $(status)"

# The depth button: the inset and its scale, somewhere in a corner, and the
# button pressed.
click depth
wait_status 30 '\| views: depth$' || fail "the depth button: the status says $(status)"
sleep 1
step depth
check_strip offset depth
[ "$(differ "$work/offset-area.png" "$work/depth-area.png")" -gt 30000 ] || fail "the depth button drew no inset"
button_face depth offset
button_face depth depth
[ "$(differ "$work/offset-depth.png" "$work/depth-depth.png")" -gt 50 ] || fail "the depth button does not look pressed"

# Key P: the light holds, so the picture holds too; the status gives where.
key p
wait_status 30 '\| light paused at -?[0-9.]+, [0-9.]+, -?[0-9.]+ \|' || fail "key P: the status says $(status)"
sleep 1
step paused
check_strip depth paused
sleep 2
step still
[ "$(differ "$work/paused-area.png" "$work/still-area.png")" -eq 0 ] || fail "the picture moves with the light paused"

# Shift with the arrows: the held light turns and rises.
held=$(status | grep -oE 'light paused at [^|]*')
key shift+Right shift+Right shift+Up
poll_until 30 eval '[ "$(status | grep -oE "light paused at [^|]*")" != "$held" ]' ||
  fail "Shift and the arrows did not move the light: $(status)"
wait_status 30 '\| light paused at -?[0-9.]+, 26\.0, -?[0-9.]+ \|' || fail "Shift+Up did not raise the light: $(status)"

# The middle button probes the world under it, and marks it.
xdotool mousemove "$((origin_x + 430))" "$((origin_y + 420))"
sleep 0.3
xdotool click 2
wait_status 30 "^status: probe: light's depth 0\.[0-9]+ \([0-9.]+ u\), texture [0-9.]+, difference [-+][0-9.]+ \(offset [0-9.]+ of it\), (lit|hidden|partly lit), texel [0-9.]+ x [0-9.]+ u" ||
  fail "the middle button: the status says $(status)"
sleep 1
step probe
gt "$(yellow "$work/probe-world.png")" "$(yellow "$work/still-world.png")" || fail "the probed point is not marked"
xdotool mousemove "$((origin_x + 790))" "$((origin_y + 590))"
sleep 0.3
xdotool click 2
wait_status 30 "\| shadows dark \|" || fail "a middle click on the sky did not end the probe: $(status)"

# The comparison button: the world in white and black.
click depth
click comparison
wait_status 30 '\| views: comparison$' || fail "the comparison button: the status says $(status)"
sleep 1
step comparison
gt 0.005 "$(coloured "$work/comparison-world.png")" || fail "the comparison alone shows colour"
gt "$(convert "$work/comparison-world.png" -colorspace gray -threshold 90% -format '%[fx:mean]' info:)" 0.1 ||
  fail "the comparison alone shows no lit white"

# Key E: the error view, the wrong pixels in colour, a legend, and their
# shares in the status.
key e
wait_status 30 '\| views: comparison error$' || fail "key E: the status says $(status)"
grep '^status:' "$work/out" | tail -n 1 | grep -qE '\| lit [0-9.]+%, dark [0-9.]+%, red wrongly dark [0-9.]+%, blue wrongly lit [0-9.]+%, yellow outside the field [0-9.]+% \|' ||
  fail "key E: no shares in the status: $(status)"
sleep 1
step error
gt "$(coloured "$work/error-world.png")" 0.005 || fail "the error view shows no wrong pixels in colour"
key e c

# Key Y: the world from the light's eye, in the area's middle square.
key y
wait_status 30 '\| views: light-eye$' || fail "key Y: the status says $(status)"
sleep 1
step lighteye
gt "$(lit "$work/lighteye-world.png")" 0.2 || fail "the light's eye shows nothing"
[ "$(differ "$work/still-area.png" "$work/lighteye-area.png")" -gt 50000 ] || fail "the light's eye is the demo's view"

# Key V: the observer, the frustum's yellow lines and the floor in its field.
key y v
wait_status 30 '\| views: observer$' || fail "key V: the status says $(status)"
sleep 1
step observer
gt "$(yellow "$work/observer-world.png")" 0.002 || fail "the observer shows no frustum"

# Key G: the shadow texels as a checker on the world.
key v g
wait_status 30 '\| views: texels$' || fail "key G: the status says $(status)"
sleep 1
step texels
gt "$(coloured "$work/texels-world.png")" 0.2 || fail "the texel grid shows no checker"

key Escape
wait "$pid"
status=$?
[ $status -eq 0 ] || fail "Escape ended the lab with status $status"

# The smallest drawing area: every button inside it, and the last one works.
"$lab" --print-status --area 640x480 >"$work/out" 2>"$work/err" &
pid=$!
XSESSION_CHILDREN=$pid
win=$(xsession_window "Umbrafield shadow lab" 60) || give_up "no lab window at 640x480"
eval "$(xdotool getwindowgeometry --shell "$win")"
origin_x=$X origin_y=$Y
wait_status 60 '^status: [0-9.]+ fps' || give_up "no frame rate at 640x480: $(status)"
while read -r _ name _ _ bx by bw bh; do
  { [ $((bx + bw)) -le 640 ] && [ $((by + bh)) -le 480 ]; } || fail "the $name button lies outside 640x480: $bx $by $bw $bh"
done < <(grep '^button ' "$work/out")
click texels
wait_status 30 '\| views: texels$' || fail "the last button at 640x480: the status says $(status)"
key Escape
wait "$pid" || fail "Escape ended the small lab with status $?"

if [ $failures -ne 0 ]; then
  cp "$work"/*.png "${E2E_ARTIFACTS:-/tmp}/" 2>/dev/null
  tail -n 5 "$work/out"
  cat "$work/err"
  exit 1
fi
echo "lab end-to-end: all checks passed"
