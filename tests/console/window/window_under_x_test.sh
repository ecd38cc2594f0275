#!/usr/bin/env bash
# Runs the window driver under a private X server, presses keys with xdotool and checks the
# keys it received, the pixels of screenshots, scaling, the CPU it uses while idle and that
# closing the window ends it. Leaves window.png (640x480) and window-scaled.png (enlarged) in
# the output directory.
#   window_under_x_test.sh DRIVER CLOSE_WINDOW OUTPUT_DIR
set -euo pipefail
driver=$1
close_window=$2
out=$3
mkdir -p "$out"
rm -f "$out/display" "$out/keys.txt" "$out/window.png" "$out/window-scaled.png"

pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT

# -noreset: without it the server starts afresh, with its default keymap, each time its last
# client (setxkbmap, xdotool) disconnects.
Xvfb -displayfd 3 -screen 0 1400x1100x24 -nolisten tcp -noreset 3>"$out/display" 2>"$out/xvfb.log" &
pids+=($!)
for _ in $(seq 50); do [ -s "$out/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$out/display")"
setxkbmap de  # a layout with the section sign on Shift+3, umlauts and dead keys

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$driver" >"$out/keys.txt" 2>"$out/driver.log" &
driver_pid=$!
pids+=("$driver_pid")
wid=$(timeout 10 xdotool search --sync --name '^Nelto$' | head -1)
xdotool mousemove --window "$wid" 100 100  # the pointer gives the keyboard focus without a WM
sleep 0.5

checks=0
failures=0
fail() { echo "$*"; failures=$((failures + 1)); }
pixel() { import -window "$wid" -crop "1x1+$1+$2" -depth 8 txt:- | tail -1 | grep -o '#[0-9A-F]\{6\}'; }
# The pixel at x, y has the colour, at once or within 3 s (the driver may be slow to draw).
expect_pixel() {
  local got
  checks=$((checks + 1))
  for _ in $(seq 15); do
    got=$(pixel "$1" "$2")
    [ "$got" = "$3" ] && return
    sleep 0.2
  done
  fail "pixel $1,$2: $got, expected $3 ($4)"
}
# The driver's next lines, "key " taken off, are the arguments; waits up to 5 s for them.
seen=0
expect_keys() {
  local got
  checks=$((checks + 1))
  for _ in $(seq 50); do
    [ "$(wc -l <"$out/keys.txt")" -ge $((seen + $#)) ] && break
    sleep 0.1
  done
  got=$(tail -n +$((seen + 1)) "$out/keys.txt" | sed 's/^key //' | paste -sd' ')
  seen=$(wc -l <"$out/keys.txt")
  [ "$got" = "$*" ] || fail "keys: '$got', expected '$*'"
}
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$driver_pid/stat"; }

dark_blue='#0000A2'  # palette entry 0 at (0, 0, 40)
cyan='#00CAA2'       # entry 3 at (0, 50, 40)
yellow='#CACA00'     # entry 14 at (50, 50, 0)
expect_pixel 7 1 "$dark_blue" "background, palette entry 0"
expect_pixel 3 0 "$cyan" "light shade of the top row in entry 3"
expect_pixel 1 39 "$yellow" "the A of row 3 in entry 14"

xdotool key F1; expect_keys "0,59"
xdotool key F7; expect_keys "0,65"
xdotool type 'f'; expect_keys "102"
xdotool key shift+3; expect_keys "21"           # the section sign of the layout
xdotool key dead_acute e; expect_keys "130"     # é by a dead key
xdotool key odiaeresis; expect_keys "148"       # ö
xdotool key ctrl+u; expect_keys "21"
xdotool key alt+y; expect_keys "0,21"           # the layout's Y, wherever it lies
xdotool key ctrl+Right; expect_keys "0,116"
xdotool key KP_Home; expect_keys "0,71"         # the keypad without Num Lock
xdotool key Tab Return; expect_keys "9" "13"
xdotool key ctrl+Pause; expect_keys "0,0"
xdotool key F4 shift; expect_keys "0,62" "woke, then nothing"
xdotool key F4 f; expect_keys "0,62" "woke, then 102"
import -window "$wid" "$out/window.png"

xdotool key F3
expect_pixel 7 1 '#000000' "background after palette entry 0 was set to black"
expect_pixel 1 39 "$yellow" "the A is unchanged"
xdotool key F3
expect_pixel 7 1 "$dark_blue" "background back in dark blue"

# Enlarged to 1300x1000 the screen is drawn twice as large from (10, 20), the rest entry 0.
xdotool windowmove "$wid" 0 0 windowsize "$wid" 1300 1000  # all on the X screen
for _ in $(seq 30); do [ "$(import -window "$wid" -format '%wx%h' info:)" = 1300x1000 ] && break; sleep 0.1; done
size=$(import -window "$wid" -format '%wx%h' info:)
checks=$((checks + 1))
[ "$size" = 1300x1000 ] || fail "window size $size, expected 1300x1000"
expect_pixel 5 5 "$dark_blue" "left and top margin"
expect_pixel 1295 995 "$dark_blue" "right and bottom margin"
for xy in "16 20" "17 21"; do
  expect_pixel $xy "$cyan" "a light shade pixel drawn as a 2x2 block, unsmoothed"
done
for xy in "12 98" "13 99"; do
  expect_pixel $xy "$yellow" "a pixel of the A drawn as a 2x2 block, unsmoothed"
done
import -window "$wid" "$out/window-scaled.png"

# Idle: the driver waits for events and draws nothing, so it uses (almost) no CPU time.
before=$(cpu_ticks); sleep 2; idle=$(( $(cpu_ticks) - before ))
echo "CPU time while idle for 2 s: $idle ticks of $(getconf CLK_TCK) a second"
checks=$((checks + 1))
[ "$idle" -le 4 ] || fail "the idle driver used $idle ticks of CPU time in 2 s"

# Closing the window, as a window manager's close button does, ends the program with status 0.
"$close_window" "$wid"
for _ in $(seq 50); do kill -0 "$driver_pid" 2>/dev/null || break; sleep 0.1; done
checks=$((checks + 1))
if kill -0 "$driver_pid" 2>/dev/null; then
  fail "the driver still runs after its window was closed"
else
  status=0
  wait "$driver_pid" || status=$?
  [ "$status" = 0 ] || fail "driver ended with status $status: $(head -c 2000 "$out/driver.log")"
fi

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" = 0 ]
