#!/usr/bin/env bash
# A scoring throw in a real window under Xvfb, and the game ended while its score-up flies (the
# second between the booking and the landing of the point): by Alt+F4, by the window's close
# button (the message a window manager sends) and by SIGTERM, on both hosts, each at another
# moment of that second. The next launch must show the point and the best score it raised.
# Usage: window_end_test.sh TUMBLEPAW ASSETS CLOSE_WINDOW [TUMBLEPAW_JVM]
set -euo pipefail

if [[ -z "${TP_UNDER_XVFB:-}" ]]; then
  for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/bootstrap installs it)"; exit 77; }
  done
  exec env TP_UNDER_XVFB=1 xvfb-run -a -s "-screen 0 800x1100x24" "$0" "$@"
fi

game=$1 assets=$2 close=$3 jvm=${4:-}
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" # the display's own libraries
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
key=000102030405060708090A0B0C0D0E0F

fail() {
  echo "FAIL: $*"
  [[ -f "$work/run.err" ]] && tail -20 "$work/run.err"
  exit 1
}

# The first room's clean pass at 78 degrees, the first throw after the room opens.
printf 'at 30 swipe 240 108.33 258.71 196.36 4\n' >"$work/throw.script"

# way: alt-f4 | close | term; after: seconds into the score-up's second
end_after_booking() {
  local host=$1 way=$2 after=$3 pid win status=0
  rm -f "$work"/run.* "$work/settings.xml"
  "$host" --level 1 --script "$work/throw.script" --clock 1767225600 --assets "$assets" \
    --settings "$work/settings.xml" --device-key $key --throws "$work/run.csv" --log warn \
    >"$work/run.out" 2>"$work/run.err" &
  pid=$!
  # The throw's record is written in the frame it is booked, when its score-up starts.
  for _ in $(seq 600); do
    grep -q ',clean,1,' "$work/run.csv" 2>/dev/null && break
    sleep 0.02
  done
  grep -q ',clean,1,' "$work/run.csv" || fail "$host: the throw was never booked"
  sleep "$after"
  win=$(xdotool search --onlyvisible --class tumblepaw 2>/dev/null | tail -1) || win=
  case $way in
    alt-f4) [[ -n "$win" ]] || fail "$host: no window"; xdotool mousemove --window "$win" 100 100 key alt+F4 ;;
    close) [[ -n "$win" ]] || fail "$host: no window to close"; "$close" "$win" ;;
    term) kill -TERM $pid ;;
  esac
  timeout 30 tail --pid=$pid -f /dev/null || fail "$host did not end after $way"
  wait $pid || status=$?
  case $way in
    term) [[ $status -eq 143 ]] || fail "$host ended with status $status after SIGTERM, not by the signal" ;;
    *) [[ $status -eq 0 ]] || fail "$host ended with status $status after $way" ;;
  esac
  "$game" --print-save --settings "$work/settings.xml" --device-key $key >"$work/run.save"
  grep -q '"points":1,"highscores":\[1,0,0\]' "$work/run.save" ||
    fail "$host lost the point or the best after $way at ${after} s: $(cat "$work/run.save")"
}

runs=0
for host in "$game" $jvm; do
  for case in "alt-f4 0" "close 0.45" "term 0.85"; do
    # shellcheck disable=SC2086
    end_after_booking "$host" $case
    runs=$((runs + 1))
  done
done
echo "ended in the window while a score-up flew: $runs runs, every point and best kept"
