#!/usr/bin/env bash
# The real demo under Xvfb, without a window manager, losing its window from
# outside: the X server killed under it, while it runs and while it asks its
# question, and its window destroyed by another client (xdotool
# windowclose). Each time the demo ends within two seconds with one line on
# stderr that says what happened and a non-zero status.
# usage: test_display_loss_e2e.sh DIR   (DIR holds umbrafield and the textures)
set -u
dir=$(cd "$1" && pwd)
. "$(dirname "$0")/xsession.sh"
xsession_need Xvfb xdotool xwininfo
cd "$dir"

# start [question]: a session with the demo running windowed (sets demo and
# win), or still asking its question.
start() {
  xsession_start 1024x768x24 || return 1
  ./umbrafield >"$work/out" 2>"$work/err" &
  demo=$!
  XSESSION_CHILDREN="$demo"
  local box
  box=$(xsession_window "Video!" 60) || return 1
  [ "${1:-}" = question ] && return 0
  xsession_answer "$box" Escape && win=$(xsession_window "Creazione di ombre tramite texture")
}

# ends_alone WHAT PATTERN: the demo must end within two seconds of WHAT, with
# a non-zero status and its only line on stderr matching PATTERN.
ends_alone() {
  local t0 elapsed status
  t0=$(date +%s%N)
  if ! poll_until 2 process_ended "$demo"; then
    fail "$1: the demo still runs after $((($(date +%s%N) - t0) / 1000000)) ms"
    kill -9 "$demo"
  fi
  elapsed=$((($(date +%s%N) - t0) / 1000000))
  wait "$demo"
  status=$?
  [ $status -ne 0 ] || fail "$1: the demo ended with status 0"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$1: not one line on stderr: $(cat "$work/err")"
  grep -q "$2" "$work/err" || fail "$1: stderr does not say '$2': $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "$1: wrote on stdout: $(cat "$work/out")"
  echo "$1: ended in $elapsed ms with status $status: $(cat "$work/err")"
}

# A moment first, so that the loss meets the frame loop (or the question)
# under way.
running_a_while() { sleep 2; kill -0 "$demo" 2>/dev/null; }

if start && running_a_while; then
  xsession_kill_server
  ends_alone "the X server killed" "^umbrafield: the connection to the display :[0-9]* was lost$"
else
  fail "the demo did not start: $(cat "$work/err")"
fi
xsession_stop

if start question && running_a_while; then
  xsession_kill_server
  ends_alone "the X server killed during the question" "^umbrafield: the connection to the display :[0-9]* was lost$"
else
  fail "the demo did not ask its question: $(cat "$work/err")"
fi
xsession_stop

if start && running_a_while; then
  xdotool windowclose "$win"
  ends_alone "the window destroyed" "^umbrafield: the window was destroyed by another program$"
else
  fail "the demo did not start a second time: $(cat "$work/err")"
fi
xsession_stop

rm -rf "$work"
[ $failures -eq 0 ] || exit 1
echo "display loss end-to-end: all checks passed"
