# Shared by the end-to-end scripts that run programs on Wayland: weston on
# its X11 backend with pixman, inside a private X server (xsession.sh), the
# programs reaching it with no X display, and xdotool reaching them through
# weston's seat. weston's output is an X window at the X screen's corner,
# which holds the keyboard focus; weston follows the X pointer by its moves,
# not by where it is, so a pointer put somewhere leaves that window first and
# enters it there (wsession_point).
. "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

wsession_socket=umbrafield-e2e
# The desktop's plain colour, which no program of ours draws.
wsession_background=3c5a78
# The panel weston's desktop shell keeps along the top, in rows.
wsession_panel=32

# wsession_start WIDTHxHEIGHT: the X server and weston on it, with an output
# of that size. weston is stopped with the session, after its programs.
wsession_start() {
  local width=${1%x*} height=${1#*x}
  xsession_start "$((width + 64))x$((height + 64))x24" || return 1
  mkdir -m 700 "$work/runtime"
  cat >"$work/weston.ini" <<INI
[shell]
background-image=$work/no-picture
background-color=0xff$wsession_background
locking=false
INI
  XDG_RUNTIME_DIR="$work/runtime" weston --backend=x11-backend.so --use-pixman --idle-time=0 --xwayland \
    --socket="$wsession_socket" --width="$width" --height="$height" --config="$work/weston.ini" \
    >"$work/weston.log" 2>&1 &
  XSESSION_WM_PID=$!
  # "${on_wayland[@]}" CMD: CMD as a client of this weston, with no X display
  # to fall back on; as a command, not a function, so that CMD started in the
  # background is the process $! names.
  on_wayland=(env -u DISPLAY WAYLAND_DISPLAY="$wsession_socket" XDG_RUNTIME_DIR="$work/runtime")
  if ! poll_until 30 test -S "$work/runtime/$wsession_socket" ||
    ! wsession_window=$(xsession_window "Weston Compositor - screen0"); then
    echo "weston did not start: $(tail -n 3 "$work/weston.log")" >&2
    return 1
  fi
  xdotool windowfocus "$wsession_window"
  wsession_outside="$((width + 32)) $((height + 32))"
}

# wsession_xwayland: prints the X display weston's Xwayland listens on, as
# GNOME's or KDE's would in DISPLAY.
wsession_xwayland() {
  poll_until 10 grep -q 'xserver listening on display' "$work/weston.log" &&
    sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -n1
}

# wsession_point X Y: the pointer at X, Y of weston's screen.
wsession_point() {
  # shellcheck disable=SC2086
  xdotool mousemove $wsession_outside sleep 0.2 mousemove "$1" "$2" sleep 0.2
}


# wsession_shot FILE: weston's whole screen.
wsession_shot() { xsession_shot "$wsession_window" "$1"; }

# wsession_black_box FILE: prints "WIDTHxHEIGHT+X+Y", the smallest rectangle
# below the panel that holds every pure black pixel of the screen: where a
# window of the demo's world stands, whose picture is black at its edges.
wsession_black_box() {
  convert "$1" -crop "+0+$wsession_panel" +repage -fill gray -opaque white -fill white -opaque black \
    -fill black +opaque white -bordercolor black -border 1 -format '%@' info: 2>/dev/null |
    awk -F'[x+]' -v top="$wsession_panel" '{ printf "%dx%d+%d+%d\n", $1, $2, $3 - 1, $4 - 1 + top }'
}

# wsession_share FILE COLOUR: the fraction of the screen in that colour
# (RRGGBB).
wsession_share() {
  convert "$1" -fill white -opaque "#$2" -fill black +opaque white -format '%[fx:mean]' info:
}
