#!/usr/bin/env bash
# SIGINT, SIGTERM and SIGHUP end every program within a second, as the
# signal says (status 128 + its number), at every moment, under Xvfb: the
# demo while it asks its question, each program during its start-up and
# while it runs, and the picture programs while they render and write. No
# process of the program's and no window of it is left, and a picture is
# either whole under its name or not there at all.
# usage: test_signals_e2e.sh DIR LAB BUTTONS
#   DIR holds umbrafield, umbrafield-shot and the textures; LAB and BUTTONS
#   are umbrafield-lab and lumicore-buttons.
set -u
dir=$(cd "$1" && pwd)
lab=$2
buttons=$3
. "$(dirname "$0")/xsession.sh"
xsession_need Xvfb xdotool xwininfo
cd "$dir"
xsession_start 1024x768x24 || exit 1

declare -A number=([INT]=2 [TERM]=15 [HUP]=1)
titles='"Video!"|"Creazione di ombre tramite texture"|"Lumicore image buttons"'
windows_left() { xwininfo -root -tree 2>/dev/null | grep -cE "$titles"; }
none_left() { process_ended "$@" && [ "$(windows_left)" -eq 0 ]; }

# start NAME CMD...: starts CMD (sets pid), its output in NAME.out and
# NAME.err. A script's background command would ignore SIGINT; CMD gets it
# back, as a program started from a terminal has it.
start() {
  local name=$1
  shift
  env --default-signal=INT "$@" >"$work/$name.out" 2>"$work/$name.err" &
  pid=$!
  XSESSION_CHILDREN="$pid"
}

# signal NAME SIGNAL WHEN: sends SIGNAL to the program started last; it
# must end within a second with 128 + the signal's number, and its child
# processes and its windows must be gone within another.
signal() {
  local children
  children=$(pgrep -P "$pid" | tr '\n' ' ')
  kill -"$2" "$pid"
  poll_until 1 process_ended "$pid" || { fail "$1 $3: still runs a second after SIG$2"; kill -9 "$pid"; }
  wait "$pid"
  local status=$?
  [ $status -eq $((128 + number[$2])) ] || fail "$1 $3: SIG$2 ended it with status $status"
  # shellcheck disable=SC2086
  poll_until 1 none_left $children ||
    fail "$1 $3: after SIG$2, left processes '$(ps -o pid=,comm= -p "${children:-0}" | tr '\n' ' ')' and $(windows_left) windows"
  echo "$1 $3: SIG$2, status $status"
}

question_up() { xsession_titled "Video!" >/dev/null; }
drawn() { xsession_titled "Creazione di ombre tramite texture" >/dev/null; }
shows() { grep -q "$1" "$work/$2.out"; }

# The question: SDL's box, shown by a child process of the demo.
for sig in INT TERM HUP; do
  start demo ./umbrafield
  poll_until 60 question_up || { fail "the demo asked no question"; continue; }
  signal umbrafield "$sig" "at its question"
done

# Start-up: no window yet, or the window just made; for the demo, the
# moment after its question.
start lab "$lab"
sleep 0.3
signal umbrafield-lab INT "starting"
start buttons "$buttons"
sleep 0.3
signal lumicore-buttons HUP "starting"
start demo ./umbrafield
if poll_until 60 question_up; then
  box=$(xsession_titled "Video!")
  xsession_answer "$box" Escape
  signal umbrafield TERM "starting its window"
else
  fail "the demo asked no question"
fi

# Running.
start demo ./umbrafield
poll_until 60 question_up && xsession_answer "$(xsession_titled "Video!")" Escape
poll_until 60 drawn || fail "the demo shows no window"
sleep 1
signal umbrafield INT "running"
start lab "$lab" --print-status
poll_until 60 shows '^status: [0-9.]* fps' lab || fail "the lab shows no frame rate"
signal umbrafield-lab HUP "running"
start buttons "$buttons"
poll_until 60 shows '^button 103 ' buttons || fail "the buttons example made no buttons"
signal lumicore-buttons TERM "running"

# Pictures: a run of each picture program timed whole, then runs signalled
# ever later, from the start-up through the frames to the writing and past
# its end. Each ends with status 0 and the picture, or as the signal says;
# a picture under its name is always the whole one, and no part of one is
# left under another name.
mkdir "$work/pictures"
shot() { start picture ./umbrafield-shot --frame 4 --out "$1"; }
lab_picture() { start picture "$lab" --area 1024x1024 --frame 2 --out "$1"; }
run=0
for program in shot lab_picture; do
  run=$((run + 1))
  t0=${EPOCHREALTIME/./}
  reference="$work/pictures/$run.png"
  $program "$reference"
  wait "$pid" || fail "$program: ended with status $? unsignalled"
  whole=$(((${EPOCHREALTIME/./} - t0) / 1000))
  for step in 1 2 3 4; do
    run=$((run + 1))
    sig=$(echo INT TERM HUP | cut -d' ' -f$((run % 3 + 1)))
    out="$work/pictures/$run.png"
    $program "$out"
    delay=$(awk -v w="$whole" -v s="$step" 'BEGIN { printf "%.3f", w * (0.5 + 0.15 * s) / 1000 }')
    sleep "$delay"
    kill -"$sig" "$pid" 2>/dev/null
    wait "$pid"
    status=$?
    [ $status -eq 0 ] || [ $status -eq $((128 + number[$sig])) ] || fail "$program: SIG$sig ended it with status $status"
    [ $status -ne 0 ] || [ -e "$out" ] || fail "$program: ended with 0 and no picture"
    [ ! -e "$out" ] || cmp -s "$out" "$reference" || fail "$program: SIG$sig left a picture that is not the whole one"
    echo "$program: SIG$sig after ${delay}s of ${whole}ms, status $status"
  done
done
left=$(find "$work/pictures" -type f ! -name '*.png')
[ -z "$left" ] || fail "the picture programs left partial files: $left"

if [ $failures -ne 0 ]; then
  tail -n 3 "$work"/*.err
  exit 1
fi
rm -rf "$work"
echo "signals end-to-end: all checks passed"
