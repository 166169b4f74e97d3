# Shared by the end-to-end scripts: a private X server and ways to wait on
# what a program shows there. Frames are slow on a software renderer, so
# every wait polls with a deadline instead of assuming a frame rate.

# Every script's scratch folder and count of failures.
work=$(mktemp -d)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# poll_until SECONDS CMD...: runs CMD every fifth of a second until it
# succeeds (status 0) or SECONDS (which may be a fraction) have passed
# (status 1). CMD runs at least once, and once more at the deadline.
poll_until() {
  local limit
  limit=$((${EPOCHREALTIME/./} + $(awk -v s="$1" 'BEGIN { printf "%d", s * 1000000 }')))
  shift
  while :; do
    "$@" && return 0
    [ "${EPOCHREALTIME/./}" -lt "$limit" ] || return 1
    sleep 0.2
  done
}

# process_running PID...: one of the processes still runs (a zombie, which
# waits for its parent to reap it, runs no more).
process_running() {
  local pid state
  for pid in "$@"; do
    state=$(ps -o stat= -p "$pid")
    [ -n "$state" ] && [ "${state#Z}" = "$state" ] && return 0
  done
  return 1
}
process_ended() { ! process_running "$@"; }

# xsession_need TOOL...: skips the test (exit 77) where a tool is missing.
xsession_need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
}

xsession_start() {
  local fdfile
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024x24}" -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
  XVFB_PID=$!
  poll_until 10 test -s "$fdfile" || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$fdfile")"
  rm -f "$fdfile"
  trap 'xsession_stop' EXIT
}

# Programs started under the session (XSESSION_CHILDREN) go first, then the
# window manager, so that none is left behind on a display that is gone.
xsession_stop() {
  local pid
  for pid in ${XSESSION_CHILDREN:-} ${XSESSION_WM_PID:-}; do kill "$pid" 2>/dev/null; done
  XSESSION_WM_PID=
  xsession_kill_server
}

# xsession_kill_server: ends the X server, whatever still runs on it.
xsession_kill_server() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  XVFB_PID=
}

# xsession_wm: starts openbox, a light window manager, on the session and
# waits until it manages windows.
xsession_wm() {
  openbox --sm-disable >/dev/null 2>&1 &
  XSESSION_WM_PID=$!
  poll_until 30 xsession_wm_settled
  xsession_wm_up || { echo "openbox did not start" >&2; return 1; }
}
xsession_wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
xsession_wm_settled() { xsession_wm_up || process_ended "$XSESSION_WM_PID"; }

# xsession_managed ID [SECONDS]: waits until the window manager has taken
# the window in (it sets the window's WM_STATE then).
xsession_managed() {
  poll_until "${2:-30}" xsession_has_state "$1" && return 0
  echo "the window manager did not take window $1 in" >&2
  return 1
}
xsession_has_state() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q "window state"; }

# xsession_frame_extents ID: prints "LEFT RIGHT TOP BOTTOM", the window
# manager's decorations around the window (0 0 0 0 without any).
xsession_frame_extents() {
  xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null |
    awk -F' = ' '/=/{gsub(/,/, "", $2); print $2; found=1} END{if (!found) print "0 0 0 0"}'
}

# xsession_window TITLE [SECONDS]: prints the id of the window with that title.
xsession_window() {
  poll_until "${2:-30}" xsession_titled "$1" && return 0
  echo "no window \"$1\" appeared" >&2
  return 1
}
# xsession_titled TITLE: prints the id of a window with that title, if any.
xsession_titled() {
  local id
  id=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$1\"" | head -n1 | awk '{print $1}')
  [ -n "$id" ] && echo "$id"
}

# xsession_gone ID [SECONDS]: waits until the window no longer exists.
xsession_gone() { poll_until "${2:-30}" xsession_absent "$1"; }
xsession_absent() { ! xwininfo -id "$1" >/dev/null 2>&1; }

# xsession_geometry ID: prints "WIDTHxHEIGHT+X+Y" of a window.
xsession_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /^ *Width:/{w=$2} /^ *Height:/{h=$2} END{print w "x" h "+" x "+" y}'
}

# xsession_shot ID FILE: a screenshot of the window.
xsession_shot() { import -window "$1" "$2" 2>/dev/null; }

# xsession_answer ID KEY: presses KEY in a dialog until the dialog goes away
# (a key sent before the dialog reads its input is lost). The key goes to
# the dialog alone, so a retry can never reach a window behind it.
xsession_answer() {
  local i
  for i in 1 2 3 4 5 6 7 8 9 10; do
    xwininfo -id "$1" >/dev/null 2>&1 || return 0
    xdotool key --window "$1" "$2" 2>/dev/null
    xsession_gone "$1" 5 && return 0
  done
  return 1
}
