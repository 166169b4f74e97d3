#!/usr/bin/env bash
# The real programs on Wayland, with no X display, in one weston session
# (wsession.sh) driven through weston's seat with xdotool:
#  - the demo asks its question through zenity; No gives an 800 by 600
#    window whose picture is umbrafield-shot's, key 3 darkens the shadows, a
#    drag turns the view as the picture program's options do, and Escape
#    ends it with 0;
#  - without zenity the question is asked in the layer's own box, and Yes
#    covers the whole screen, weston's panel too;
#  - the lab and the buttons example start, draw, and end with 0 on Escape;
#  - with DISPLAY naming weston's Xwayland as well, as on GNOME or KDE, the
#    lab's window is an X window there, unless SDL_VIDEODRIVER=wayland;
#  - SIGTERM ends a demo waiting on its question, and zenity with it;
#  - weston killed under the full-screen demo, the lab, the buttons example
#    and a demo asking its question: each ends within two seconds, its last
#    line saying that the connection was lost, with status 1, and no zenity
#    is left.
# Besides that line a program says at most, once, that its windows have no
# title bar, and only where no libdecor plugin is installed.
# usage: test_wayland_e2e.sh DIR LAB BUTTONS
#   DIR holds umbrafield, umbrafield-shot and the textures; LAB and BUTTONS
#   are umbrafield-lab and lumicore-buttons.
set -u
dir=$(cd "$1" && pwd)
lab=$2
buttons=$3
. "$(dirname "$0")/wsession.sh"
. "$(dirname "$0")/pictures.sh"
xsession_need Xvfb weston zenity xdotool import convert
give_up() {
  fail "$*"
  tail -n 3 "$work"/*.err "$work/weston.log"
  exit 1
}
cd "$dir"

screen=1024x768
wsession_start $screen || give_up "no weston session"
# The desktop as weston's shell draws it, before any window.
desktop_drawn() {
  wsession_shot "$work/empty.png" && desktop=$(wsession_share "$work/empty.png" "$wsession_background") &&
    gt "$desktop" 0.9
}
poll_until 30 desktop_drawn || give_up "weston's shell drew no desktop"

if compgen -G "/usr/lib/*/libdecor/plugins-1/*.so" >/dev/null; then
  undecorated=
else
  undecorated='windows have no title bar here: .* \(install libdecor-0-plugin-1-cairo\)$'
fi

# launch NAME CMD...: starts CMD on Wayland (sets pid), its output in
# NAME.out and NAME.err.
launch() {
  local name=$1
  shift
  "${on_wayland[@]}" "$@" >"$work/$name.out" 2>"$work/$name.err" &
  pid=$!
  XSESSION_CHILDREN="${XSESSION_CHILDREN:-} $pid"
}

# said NAME PROGRAM DECORATED [LAST]: NAME.err holds the line about the
# missing title bar where one is due (DECORATED is "windowed" for a captioned
# window), then LAST when given, and nothing else.
said() {
  local expected=() line
  [ "$3" = windowed ] && [ -n "$undecorated" ] && expected+=("^$2: $undecorated")
  [ -n "${4:-}" ] && expected+=("^$2: $4$")
  local lines=()
  mapfile -t lines <"$work/$1.err"
  [ ${#lines[@]} -eq ${#expected[@]} ] || { fail "$1: stderr is not ${#expected[@]} lines: $(cat "$work/$1.err")"; return; }
  local i
  for i in "${!expected[@]}"; do
    line=${lines[$i]}
    [[ $line =~ ${expected[$i]} ]] || fail "$1: stderr line $((i + 1)) is not as due: $line"
  done
}

# ends NAME PID STATUS WHAT: the program ends with STATUS within two seconds.
ends() {
  poll_until 2 process_ended "$2" || { fail "$1: still runs two seconds after $4"; kill -9 "$2"; }
  wait "$2"
  local status=$?
  [ $status -eq "$3" ] || fail "$1: $4 ended it with status $status, not $3"
}

asking() { pgrep -x zenity -P "$1" >/dev/null; }
not_asking() { ! asking "$1"; }
# answer PID KEY: presses KEY until the demo's zenity has gone; a key sent
# before the dialog reads its input is lost.
answer() {
  poll_until 60 asking "$1" || return 1
  sleep 1
  local try
  for try in 1 2 3 4 5; do
    xdotool key "$2"
    poll_until 5 not_asking "$1" && return 0
  done
  return 1
}

# The screen now, and the demo's window on it (box, and the window's
# picture in window.png).
shoot() { wsession_shot "$work/screen.png"; }
window_shown() {
  shoot && box=$(wsession_black_box "$work/screen.png") && [ "${box%%+*}" = 800x600 ] &&
    convert "$work/screen.png" -crop "$box" +repage "$work/window.png" && gt "$(lit "$work/window.png")" "${1:-0.02}"
}
darker_than() { window_shown && gt "$1" "$(lit "$work/window.png")"; }
lighter_than() { window_shown && gt "$(lit "$work/window.png")" "$1"; }
matches() { window_shown && gt "$(iou "$work/window.png" "$1")" 0.97; }

# The demo, No through zenity: its window, its picture, its keys and drags.
launch demo ./umbrafield
demo=$pid
answer "$demo" Escape || give_up "the demo's question did not take Escape"
poll_until 60 window_shown || give_up "no 800 by 600 window of the demo's world (black area ${box:-none})"
IFS='x+' read -r _ _ wx wy <<<"$box"
./umbrafield-shot --frame 3 --out "$work/ref.png" >/dev/null || fail "umbrafield-shot failed"
poll_until 30 matches "$work/ref.png" ||
  fail "the window does not show umbrafield-shot's picture (overlap $(iou "$work/window.png" "$work/ref.png"))"
soft=$(lit "$work/window.png")
xdotool key 3
poll_until 30 darker_than "$(awk -v s="$soft" 'BEGIN { print s - 0.05 }')" ||
  fail "key 3 did not darken the shadows (lit fraction $soft, then $(lit "$work/window.png"))"
xdotool key 1
poll_until 30 lighter_than "$(awk -v s="$soft" 'BEGIN { print s - 0.03 }')" || fail "key 1 did not bring the soft shadows back"
# A right drag 50 pixels down brings the view 10 units nearer, a left drag
# 30 pixels right turns it 30 degrees.
./umbrafield-shot --frame 3 --depth -10 --yrot 30 --out "$work/dragged.png" >/dev/null || fail "umbrafield-shot failed"
cx=$((wx + 400)) cy=$((wy + 300))
wsession_point $cx $cy
xdotool mousedown 3
for dy in 10 20 30 40 50; do xdotool mousemove $cx $((cy + dy)) sleep 0.1; done
xdotool mouseup 3 sleep 0.5
wsession_point $cx $cy
xdotool mousedown 1
for dx in 10 20 30; do xdotool mousemove $((cx + dx)) $cy sleep 0.1; done
xdotool mouseup 1
poll_until 40 matches "$work/dragged.png" ||
  fail "the dragged view does not match (overlap $(iou "$work/window.png" "$work/dragged.png"))"
gt 0.9 "$(iou "$work/ref.png" "$work/dragged.png")" || fail "the check cannot tell the views apart"
xdotool key Escape
ends demo "$demo" 0 Escape
said demo umbrafield windowed

# The lab and the buttons example: a window drawn, Escape.
covered() { shoot && gt "$(awk -v d="$desktop" -v c="$1" 'BEGIN { print d - c }')" \
  "$(wsession_share "$work/screen.png" "$wsession_background")"; }
launch lab "$lab" --print-status
poll_until 60 grep -qE '^status: [0-9.]+ fps' "$work/lab.out" || give_up "the lab shows no frame rate"
poll_until 10 covered 0.6 || fail "the lab's window does not cover its 800 by 622 pixels"
xdotool key Escape
ends lab "$pid" 0 Escape
said lab umbrafield-lab windowed
launch buttons "$buttons"
poll_until 60 grep -q '^button 103 ' "$work/buttons.out" || give_up "the buttons example made no buttons"
poll_until 10 covered 0.1 || fail "the buttons example's window does not cover its 480 by 200 pixels"
xdotool key Escape
ends buttons "$pid" 0 Escape
said buttons lumicore-buttons windowed

# DISPLAY and WAYLAND_DISPLAY both set: X11, through Xwayland; Wayland
# itself when SDL_VIDEODRIVER names it.
xdisplay=$(wsession_xwayland) || give_up "weston has no Xwayland"
on_xwayland() { xwininfo -display "$xdisplay" -root -tree 2>/dev/null | grep -q '"Umbrafield shadow lab"'; }
for driver in "" wayland; do
  launch "xlab$driver" env DISPLAY="$xdisplay" SDL_VIDEODRIVER=$driver "$lab" --print-status
  poll_until 60 grep -qE '^status: [0-9.]+ fps' "$work/xlab$driver.out" || fail "the lab beside Xwayland shows no frame rate"
  if [ -z "$driver" ]; then
    on_xwayland || fail "with DISPLAY set the lab's window is not on Xwayland"
  else
    ! on_xwayland || fail "SDL_VIDEODRIVER=wayland put the lab's window on Xwayland"
  fi
  kill -TERM "$pid"
  ends "xlab$driver" "$pid" 143 SIGTERM
done

# Without zenity: the layer's own box, answered Yes with Return; the window
# covers the screen, weston's panel too, and the picture is drawn.
launch boxed env PATH="$work/no-zenity" ./umbrafield
boxed=$pid
box_up() { shoot && gt "$(wsession_share "$work/screen.png" ececec)" 0.02; }
poll_until 60 box_up || give_up "no box asked the question without zenity"
xdotool key Return
# The pointer, drawn by weston, may let the desktop through.
full_screen() {
  shoot && gt 0.001 "$(wsession_share "$work/screen.png" "$wsession_background")" &&
    convert "$work/screen.png" -crop "${screen%x*}x$wsession_panel+0+0" +repage "$work/top.png" &&
    gt 0.01 "$(lit "$work/top.png")" && gt "$(lit "$work/screen.png")" 0.2
}
poll_until 60 full_screen || fail "Yes did not cover the screen with the demo's world"

# SIGTERM while the demo waits on its question.
launch signalled ./umbrafield
signalled=$pid
poll_until 60 asking "$signalled" || give_up "the demo asked nothing"
zenity=$(pgrep -x zenity -P "$signalled")
kill -TERM "$signalled"
ends signalled "$signalled" 143 SIGTERM
poll_until 2 process_ended "$zenity" || fail "zenity outlived the demo ended by SIGTERM"

# weston killed under four programs.
launch lab2 "$lab" --print-status
lab2=$pid
launch buttons2 "$buttons"
buttons2=$pid
launch asker ./umbrafield
asker=$pid
poll_until 60 grep -qE '^status: [0-9.]+ fps' "$work/lab2.out" || give_up "the second lab shows no frame rate"
poll_until 60 grep -q '^button 103 ' "$work/buttons2.out" || give_up "the second buttons example made no buttons"
poll_until 60 asking "$asker" || give_up "the last demo asked nothing"
zenity=$(pgrep -x zenity -P "$asker")
sleep 1
kill "$XSESSION_WM_PID"
lost="the connection to the Wayland display $wsession_socket was lost"
ends boxed "$boxed" 1 "weston's end"
said boxed umbrafield full "$lost"
ends lab2 "$lab2" 1 "weston's end"
said lab2 umbrafield-lab windowed "$lost"
ends buttons2 "$buttons2" 1 "weston's end"
said buttons2 lumicore-buttons windowed "$lost"
ends asker "$asker" 1 "weston's end"
said asker umbrafield asking "$lost"
poll_until 2 process_ended "$zenity" || fail "zenity outlived weston"

if [ $failures -ne 0 ]; then
  cp "$work"/*.png "${E2E_ARTIFACTS:-/tmp}/" 2>/dev/null
  exit 1
fi
rm -rf "$work"
echo "Wayland end-to-end: all checks passed"
