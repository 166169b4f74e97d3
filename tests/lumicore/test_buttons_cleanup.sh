#!/usr/bin/env bash
# lumicore-buttons removes its temporary folder of button images however it
# ends: when no window can be opened (no display), and when it is stopped by
# SIGTERM or SIGINT while running (on SDL's offscreen driver).
# usage: test_buttons_cleanup.sh PROGRAM
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
left() { find "$1" -mindepth 1 | head -20; }

tmp="$work/no-display"
mkdir "$tmp"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER TMPDIR="$tmp" timeout 30 "$program" >/dev/null 2>&1
status=$?
[ "$status" -ne 0 ] || fail "with no display the program exited with 0"
[ "$status" -ne 124 ] || fail "with no display the program did not end"
[ -z "$(left "$tmp")" ] || fail "with no display it left: $(left "$tmp")"

for signal in TERM INT; do
  tmp="$work/$signal"
  mkdir "$tmp"
  out="$work/$signal.out"
  SDL_VIDEODRIVER=offscreen TMPDIR="$tmp" "$program" >"$out" 2>&1 &
  pid=$!
  # The buttons are placed once their images are written and loaded.
  for _ in $(seq 300); do
    grep -q "^button 103 " "$out" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its buttons were made: $(cat "$out")"
    sleep 0.1
  done
  grep -q "^button 103 " "$out" || fail "no buttons within 30 s: $(cat "$out")"
  [ -n "$(left "$tmp")" ] || fail "the images are not in TMPDIR while the program runs"
  kill -"$signal" "$pid"
  wait "$pid"
  [ -z "$(left "$tmp")" ] || fail "after SIG$signal it left: $(left "$tmp")"
done
echo "PASS"
