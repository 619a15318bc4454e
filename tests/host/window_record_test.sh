#!/usr/bin/env bash
# A real window under Xvfb, played with xdotool as a player would (the main menu's play button,
# a room, a throw, the window hidden and shown again, G for points from the Java part, the shop
# and back, back to the menu, the back key that ends the game) with --record and --java-keys; the
# recording replayed headless must give the same journal of the Java part's calls and the same
# saved progress. A session started in a room (--level 2), whose throw ends on the letterbox bar
# and goes where the finger went, replays from its header alike, and a replay started elsewhere
# says so. Then, without --java-keys, G gives nothing, and Alt+F4 ends
# each host cleanly where no window manager would.
# Usage: window_record_test.sh TUMBLEPAW ASSETS [TUMBLEPAW_JVM]
set -euo pipefail

if [[ -z "${TP_UNDER_XVFB:-}" ]]; then
  for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/bootstrap installs it)"; exit 77; }
  done
  # -a: a display number nobody else uses
  exec env TP_UNDER_XVFB=1 xvfb-run -a -s "-screen 0 800x1100x24" "$0" "$@"
fi

game=$1 assets=$2 jvm=${3:-}
# Under the sanitizers (the asan suite) the display's own libraries (Xlib, the GL driver SDL loads
# and unloads) leave allocations LeakSanitizer cannot name; this test is about the replay, and
# the game's own leaks are checked by the headless suites.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
key=000102030405060708090A0B0C0D0E0F

fail() {
  echo "FAIL: $*"
  for f in "$work"/*.err; do [[ -f "$f" ]] && { echo "--- $f"; tail -20 "$f"; }; done
  exit 1
}

# The window of a program just started, once it is there for good: where GL is drawn by the CPU
# (but there is a graphics device) the game remakes its first window for the software renderer,
# so an id seen once may be gone.
window_of() {
  local id last=
  for _ in $(seq 120); do
    id=$(xdotool search --onlyvisible --class tumblepaw 2>/dev/null | tail -1) || id=
    if [[ -n "$id" && "$id" == "$last" ]]; then
      echo "$id"
      return 0
    fi
    last=$id
    sleep 0.5
  done
  return 1
}

# Waits for the main menu's first frame (the window decodes the menu's pictures before it,
# seconds under emulation): its screen event is in the journal at the end of that frame.
menu_shown() {
  local journal=$1
  for _ in $(seq 600); do
    grep -q '"name":"main"' "$journal" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# 700 x 1000 pixels: the 3:5 picture is 600 x 1000 with bars of 50 on each side, so every
# point goes through the letterbox. A design point (x, y up) -> window pixels.
W=700 H=1000
px() { awk -v x="$1" 'BEGIN { printf "%d", 50 + x * 1.25 }'; }
py() { awk -v y="$1" 'BEGIN { printf "%d", (800 - y) * 1.25 }'; }

tap() {
  xdotool mousemove --window "$win" "$(px "$1")" "$(py "$2")" mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep "${3:-1}"
}

"$game" --window-size ${W}x${H} --assets "$assets" --settings "$work/window.xml" --device-key $key \
  --events "$work/window.jsonl" --record "$work/session.script" --java-keys --log warn \
  >"$work/window.out" 2>"$work/window.err" &
pid=$!
win=$(window_of) || fail "no window appeared"
menu_shown "$work/window.jsonl" || fail "the main menu never showed"
sleep 0.5

xdotool mousemove --window "$win" 20 500 click 1   # the bar beside the picture: nothing
sleep 0.5
tap 236.55 384.33 1.5    # play: the level select
tap 240 366.67 2         # the first room's picture
# A throw: from the animal, upward, in a few moves
xdotool mousemove --window "$win" "$(px 240)" "$(py 108.33)" mousedown 1
for step in 1 2 3 4; do
  sleep 0.03
  xdotool mousemove --window "$win" "$(px "$((240 + step * 5))")" "$(py "$((108 + step * 22))")"
done
xdotool mouseup 1
sleep 4                  # the flight, the fade and the score-up
xdotool windowunmap --sync "$win"   # hidden: the background
sleep 0.5
xdotool windowmap --sync "$win"
sleep 0.5
xdotool key --window "$win" g       # the Java part grants 50 points
sleep 0.5
tap 78 81 1.5            # the shop
tap 423 725.83 1         # close it
tap 66.6 733 1.5         # back: the level select
xdotool key --window "$win" Escape   # back: the main menu
sleep 1
xdotool key --window "$win" Escape   # back on the main menu ends the game
status=0
timeout 30 tail --pid=$pid -f /dev/null || fail "the game did not end with the back key"
wait $pid || status=$?
[[ $status -eq 0 ]] || fail "the window run ended with status $status"

grep -q '"name":"levelselect"' "$work/window.jsonl" || fail "the level select was never reached"
grep -q '"name":"level_1_\(point\|miss\)"' "$work/window.jsonl" || fail "no throw was decided in the room"
grep -q '^# clock [0-9]*$' "$work/session.script" || fail "the recording has no clock"
for line in ' down ' ' background$' ' foreground$' ' java scene 1 50 0$'; do
  grep -q "$line" "$work/session.script" || fail "the recording has no '$line'"
done

"$game" --headless --script "$work/session.script" --assets "$assets" --settings "$work/replay.xml" \
  --device-key $key --events "$work/replay.jsonl" >"$work/replay.out" 2>"$work/replay.err" ||
  fail "the replay failed"
cmp "$work/window.jsonl" "$work/replay.jsonl" || {
  diff "$work/window.jsonl" "$work/replay.jsonl" | head -20
  fail "the replay's journal differs"
}
cmp "$work/window.xml" "$work/replay.xml" || fail "the replay saved other progress"
"$game" --print-save --settings "$work/window.xml" --device-key $key | grep -q '"points":5[01],' ||
  fail "G with --java-keys did not grant 50 points"

# A session started in a room (--level 2) carries it in its header; its replay starts there and
# plays alike, and one started elsewhere (the flag wins) says where it went another way.
"$game" --level 2 --window-size ${W}x${H} --assets "$assets" --settings "$work/room.xml" --device-key $key \
  --events "$work/room.jsonl" --record "$work/room.script" --throws "$work/room.csv" --log warn \
  >"$work/room.out" 2>"$work/room.err" &
pid=$!
win=$(window_of) || fail "no window appeared for the room"
for _ in $(seq 600); do   # the room's first frame: the saved state's key is asked for then
  grep -q '"call":"getUUIDKey"' "$work/room.jsonl" 2>/dev/null && break
  sleep 0.1
done
sleep 2                  # the animal rises (frames come slowly under emulation)
# This throw ends on the bar right of the picture: it goes where the finger went, not toward the
# picture's edge (60.0 degrees, not 62.4).
xdotool mousemove --window "$win" "$(px 240)" "$(py 108.33)" mousedown 1
for step in 1 2 3; do
  sleep 0.03
  xdotool mousemove --window "$win" "$(px "$((240 + step * 8))")" "$(py "$((108 + step * 22))")"
done
sleep 0.03
xdotool mousemove --window "$win" "$(px 505)" "$(py 568)"
xdotool mouseup 1
for _ in $(seq 300); do
  grep -q '"name":"level_2_\(point\|miss\)"' "$work/room.jsonl" && break
  sleep 0.1
done
grep -q '"name":"level_2_\(point\|miss\)"' "$work/room.jsonl" || fail "the throw in room 2 was never decided"
sleep 0.5
xdotool mousemove --window "$win" 100 100 key alt+F4
timeout 30 tail --pid=$pid -f /dev/null || fail "the room's session did not end with Alt+F4"
wait $pid || fail "the room's session ended with status $?"
# The finger's real direction, from the pixels it went through (the letterbox: 1.25 pixels a unit).
real=$(awk -v x0="$(px 240)" -v y0="$(py 108.33)" -v x1="$(px 505)" -v y1="$(py 568)" \
  'BEGIN { printf "%.2f", atan2(y0 - y1, x1 - x0) * 45 / atan2(1, 1) }')
angle=$(awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == "angle") c = i; next } NR == 2 { print $c }' "$work/room.csv")
awk -v a="$angle" -v r="$real" 'BEGIN { exit !(a != "" && a - r < 0.3 && r - a < 0.3) }' ||
  fail "a throw that ended on the bar went at ${angle:-no} degrees, the finger at $real"
grep -q '^# level 2$' "$work/room.script" || fail "the recording does not say it started in room 2"
grep -q ' expect throw [0-9]*,[0-9]*,2,' "$work/room.script" || fail "the recording has no throw in room 2"
"$game" --headless --script "$work/room.script" --assets "$assets" --settings "$work/room-replay.xml" \
  --device-key $key --events "$work/room-replay.jsonl" >"$work/room-replay.out" 2>"$work/room-replay.err" ||
  fail "the room's replay failed"
cmp "$work/room.jsonl" "$work/room-replay.jsonl" || fail "the room's replay has another journal"
cmp "$work/room.xml" "$work/room-replay.xml" || fail "the room's replay saved other progress"
status=0
"$game" --headless --level 1 --script "$work/room.script" --assets "$assets" --settings "$work/elsewhere.xml" \
  --device-key $key >"$work/elsewhere.out" 2>"$work/elsewhere.err" || status=$?
[[ $status -eq 1 ]] || fail "a replay in another room ended with status $status"
grep -q 'the replay diverges from its recording at frame' "$work/elsewhere.err" || fail "the divergence was not said"

# Alt+F4 where no window manager closes the window: the game ends itself, status 0, on both hosts.
for host in "$game" $jvm; do
  rm -f "$work/close.jsonl"
  "$host" --assets "$assets" --settings "$work/close.xml" --device-key $key --log warn \
    --events "$work/close.jsonl" >"$work/close.out" 2>"$work/close.err" &
  pid=$!
  win=$(window_of) || fail "no window appeared for $host"
  menu_shown "$work/close.jsonl" || fail "the main menu never showed in $host"
  sleep 0.5
  xdotool mousemove --window "$win" 100 100 key g   # no --java-keys: nothing
  sleep 0.5
  xdotool key alt+F4
  timeout 30 tail --pid=$pid -f /dev/null || fail "$host did not end with Alt+F4"
  status=0
  wait $pid || status=$?
  [[ $status -eq 0 ]] || fail "$host ended with status $status after Alt+F4"
  "$game" --print-save --settings "$work/close.xml" --device-key $key | grep -q '"points":0,' ||
    fail "G gave points without --java-keys in $host"
done
echo "window session: $(grep -c ' dt ' "$work/session.script") frames recorded and replayed alike"
