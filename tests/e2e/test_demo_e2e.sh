#!/usr/bin/env bash
# The real demo under Xvfb, driven as a person would with xdotool: answer the
# start-up question, change the shadow strength, drag the view, close the
# window; then full screen, ended with Escape. Without a window manager, or
# under openbox, a real one, whose decorations sit around the drawing area.
# usage: test_demo_e2e.sh DIR CLOSE_REQUEST [openbox]
#   DIR holds umbrafield, umbrafield-shot and the textures; CLOSE_REQUEST is
#   the program that asks a window to close as a window manager does.
set -u
dir=$(cd "$1" && pwd)
close_request=$2
wm=${3:-}
. "$(dirname "$0")/xsession.sh"
. "$(dirname "$0")/pictures.sh"
# shellcheck disable=SC2086
xsession_need Xvfb xdotool xwininfo xprop import convert $wm
give_up() { fail "$*"; cat "$work"/*.log; exit 1; }

# wait_until SECONDS CMD...: shoots the window until CMD (given the shot) succeeds.
wait_until() {
  local seconds=$1
  shift
  poll_until "$seconds" shot_shows "$@"
}
shot_shows() { xsession_shot "$win" "$work/now.png" && "$@" "$work/now.png"; }

# Where the drawing area should be: its size, and its corner at the screen's
# origin; under a window manager the window's frame starts there instead, and
# the drawing area just inside its decorations.
expected_geometry() {
  local left top
  read -r left _ top _ < <(xsession_frame_extents "$win")
  echo "$1+$left+$top"
}

# launch KEY LOG SIZE: starts the demo, answers the start-up question with KEY
# and checks that its drawing area is SIZE where it should be (sets demo and
# win). The window manager may place the window a moment after it appears.
launch() {
  ./umbrafield >"$work/$2" 2>&1 &
  demo=$!
  XSESSION_CHILDREN="$demo"
  box=$(xsession_window "Video!" 60) || give_up "no start-up question"
  xsession_answer "$box" "$1" || give_up "the question did not take $1"
  win=$(xsession_window "Creazione di ombre tramite texture") || give_up "no demo window after $1"
  if [ -n "$wm" ]; then xsession_managed "$win" || give_up "$wm did not manage the window"; fi
  poll_until 10 placed "$3" ||
    fail "after $1 the drawing area is $geometry, not $(expected_geometry "$3") (frame: $(xsession_frame_extents "$win"))"
}
placed() { geometry=$(xsession_geometry "$win") && [ "$geometry" = "$(expected_geometry "$1")" ]; }

# ended STATUS WHAT: waits for the demo and checks its exit status.
ended() {
  wait "$demo"
  local status=$?
  [ $status -eq "$1" ] || fail "$2 ended the demo with status $status"
}

xsession_start 1280x1024x24 || exit 1
if [ -n "$wm" ]; then xsession_wm || give_up "no window manager"; fi
cd "$dir"

# Windowed: the question answered No with its Escape-key default.
launch Escape demo.log 800x600
[ -z "$wm" ] || [ "$(xsession_frame_extents "$win")" != "0 0 0 0" ] || fail "$wm put no frame around the window"
xdotool windowfocus --sync "$win"

# The first frames take a while; wait for a picture.
wait_until 60 sh -c 'test "$(convert "$1" -format "%[fx:mean>0.02]" info:)" = 1' _ || fail "nothing drawn"
xsession_shot "$win" "$work/soft.png"
soft=$(lit "$work/soft.png")

# Key 3 blackens the shadows, key 1 brings the soft ones back.
xdotool key 3
darker() { gt "$(awk -v s="$soft" 'BEGIN { print s - 0.05 }')" "$(lit "$1")"; }
wait_until 30 darker || fail "key 3 did not darken the shadows (lit fraction $soft)"
dark=$(lit "$work/now.png")
xdotool key 1
lighter() { gt "$(lit "$1")" "$(awk -v d="$dark" 'BEGIN { print d + 0.05 }')"; }
wait_until 30 lighter || fail "key 1 did not bring the soft shadows back (dark $dark)"

# A right drag 50 pixels down brings the view 10 units nearer, a left drag
# 30 pixels right turns it 30 degrees: compare with the picture program's.
./umbrafield-shot --frame 3 --depth -10 --yrot 30 --out "$work/ref.png" >/dev/null || fail "umbrafield-shot failed"
before=$(iou "$work/soft.png" "$work/ref.png")
xdotool mousemove --window "$win" 400 300 mousedown 3
for y in 310 320 330 340 350; do xdotool mousemove --window "$win" 400 $y; sleep 0.1; done
xdotool mouseup 3
sleep 0.5
xdotool mousemove --window "$win" 400 300 mousedown 1
for x in 410 420 430; do xdotool mousemove --window "$win" $x 300; sleep 0.1; done
xdotool mouseup 1
matches() { gt "$(iou "$1" "$work/ref.png")" 0.97; }
wait_until 40 matches || fail "the dragged view does not match (overlap $(iou "$work/now.png" "$work/ref.png"), before the drags $before)"
gt 0.9 "$before" || fail "the check cannot tell the views apart (overlap before the drags $before)"

# The close button: the window manager's own close (its Alt+F4) sends the
# request; without one, the same request is sent as a window manager would.
if [ -n "$wm" ]; then
  xdotool windowfocus --sync "$win" key alt+F4
else
  "$close_request" "$win" || fail "the close request could not be sent"
fi
ended 0 "the close request"

# Full screen: the question answered Yes with its Return-key default; the
# window covers the desktop at its resolution, undecorated.
launch Return full.log 1280x1024
[ "$(xsession_frame_extents "$win")" = "0 0 0 0" ] || fail "the full-screen window is decorated"
xdotool windowfocus --sync "$win" key Escape
ended 0 "Escape in full screen"

if [ $failures -ne 0 ]; then
  cp "$work"/*.png "${E2E_ARTIFACTS:-/tmp}/" 2>/dev/null
  cat "$work/demo.log"
  exit 1
fi
echo "demo end-to-end: all checks passed"
