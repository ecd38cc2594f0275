#!/usr/bin/env bash
# Runs the real program in its window under a private X server, in a fresh directory with a
# settings file, and drives it with xdotool.
#   window_e2e_test.sh NELTO OUTPUT_DIR entry      nelto --window: the main screen's colours,
#                                                   "f" 12.5 Enter changes the screen, F7 ends
#                                                   with status 0 and stores 12.5
#   window_e2e_test.sh NELTO OUTPUT_DIR automatic  no terminal (a session of its own) but
#                                                   DISPLAY set: the window opens by itself
#   window_e2e_test.sh NELTO OUTPUT_DIR desktop    as the desktop entry starts it, through the
#                                                   launcher beside NELTO: the values are read
#                                                   from and stored to XDG_DATA_HOME/nelto
# Leaves screenshots (main.png, typing.png, entered.png) in the output directory. Every wait polls against
# a deadline, so a busy machine makes the test slower, not flaky.
set -euo pipefail
nelto=$1
out=$2
mode=$3
mkdir -p "$out"
work=$(mktemp -d "${TMPDIR:-/tmp}/nelto-window-e2e-XXXXXX")

# shellcheck source=../support/x_session.sh
source "$(dirname "$0")/../support/x_session.sh"

start_x_server 1024x768x24

# The values of the settings file: f, C, A, Qc, new f, new C, old N, reserved, Di, l.
cd "$work"
settings=nelto.dat
if [ "$mode" = desktop ]; then
  mkdir -p data/nelto
  settings=data/nelto/nelto.dat
fi
printf '10,47,20,200,10,47,10,0,10,10,\r\n' >"$settings"
if [ "$mode" = entry ]; then
  SDL_AUDIODRIVER=dummy "$nelto" --window </dev/null >"$out/stdout.log" 2>"$out/stderr.log" &
elif [ "$mode" = desktop ]; then
  SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data" setsid -w "$(dirname "$nelto")/nelto-desktop" \
    </dev/null >"$out/stdout.log" 2>"$out/stderr.log" &
else
  # setsid -w: a new session, so no controlling terminal; standard input and output no
  # terminal either, as when a desktop menu starts it.
  SDL_AUDIODRIVER=dummy setsid -w "$nelto" </dev/null >"$out/stdout.log" 2>"$out/stderr.log" &
fi
nelto_pid=$!
pids+=("$nelto_pid")

wid=""
find_window() { wid=$(xdotool search --name '^Nelto$' 2>/dev/null | head -1) && [ -n "$wid" ]; }
check
if ! poll 30 find_window; then
  fail "no window named Nelto appeared: $(head -c 2000 "$out/stderr.log")"
  echo "$((checks - failures)) passed, $failures failed"
  exit 1
fi
xdotool mousemove --window "$wid" 100 100  # the pointer gives the keyboard focus without a WM

pixel() { import -window "$wid" -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | tail -1 | grep -o '#[0-9A-F]\{6\}'; }
pixel_is() { [ "$(pixel "$1" "$2")" = "$3" ]; }
expect_pixel() {
  check
  poll 10 pixel_is "$1" "$2" "$3" || fail "pixel $1,$2: $(pixel "$1" "$2"), expected $3 ($4)"
}
# A checksum of the pixels of a rectangle WxH+X+Y of the window.
area() { import -window "$wid" -crop "$1" -depth 8 rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }
area_is_not() { [ "$(area "$1")" != "$2" ]; }
# The colours present in a rectangle, one "#RRGGBB" a line.
colours() { import -window "$wid" -crop "$1" -depth 8 txt:- 2>/dev/null | tail -n +2 | grep -o '#[0-9A-F]\{6\}' | sort -u; }
has_colour() { colours "$1" | grep -qx "$2"; }
only_colour() { [ "$(colours "$1")" = "$2" ]; }

dark_blue='#0000A2'  # palette entry 0 as the program sets it, levels (0, 0, 40)
yellow='#CACA00'     # entry 14, (50, 50, 0): the light shade of the title band
cyan='#00CAA2'       # entry 3, (0, 50, 40): the title
grey='#AAAAAA'       # entry 7: the values

# The title band on row 1 (pixels 0-15), the measured values in rows 6-7 (f, C) and the
# inductance in row 17 (L), and the prompt on row 12, all in the left half.
title_band=640x16+0+0
values=320x32+0+80
inductance=320x16+0+256
prompt=320x16+0+176

expect_pixel 0 0 "$dark_blue" "background, palette entry 0"
expect_pixel 3 0 "$yellow" "the light shade of the title band"
check
poll 10 has_colour "$title_band" "$cyan" || fail "no title in entry 3 in the title band: $(colours "$title_band" | paste -sd' ')"
check
poll 10 has_colour "$values" "$grey" || fail "the values are not drawn in entry 7"
check
only_colour "$prompt" "$dark_blue" || fail "the prompt row is not blank at start"
import -window "$wid" "$out/main.png"

if [ "$mode" = entry ]; then
  values_before=$(area "$values")
  inductance_before=$(area "$inductance")
  xdotool type f
  check
  poll 10 has_colour "$prompt" '#CACA8E' || fail "\"f\" opened no prompt in entry 4 on row 12"
  prompt_opened=$(area "$prompt")
  xdotool type 12.5
  # A picture of the entry in progress (the blinking mark changes the row too, so no check).
  poll 5 area_is_not "$prompt" "$prompt_opened" || true
  import -window "$wid" "$out/typing.png"
  xdotool key Return
  check
  poll 10 area_is_not "$values" "$values_before" || fail "the f line did not change after 12.5 Enter"
  check
  poll 10 area_is_not "$inductance" "$inductance_before" || fail "L was not computed again"
  check
  poll 10 only_colour "$prompt" "$dark_blue" || fail "the prompt row was not cleared after the entry"
  import -window "$wid" "$out/entered.png"
fi

xdotool key F7
check
if ! poll 20 bash -c "! kill -0 $nelto_pid 2>/dev/null"; then
  fail "nelto still runs after F7"
else
  status=0
  wait "$nelto_pid" || status=$?
  [ "$status" = 0 ] || fail "nelto ended with status $status: $(head -c 2000 "$out/stderr.log")"
fi
check
if [ "$mode" = entry ]; then
  expected=$'12.5,47,20,200,10,47,10,0,10,10\r'
else
  expected=$'10,47,20,200,10,47,10,0,10,10\r'
fi
[ "$(cat "$settings")" = "$expected" ] || fail "stored: '$(cat -A "$settings")', expected '$expected'"
if [ "$mode" = desktop ]; then
  check
  [ ! -e nelto.dat ] || fail "the values were stored in the working directory too"
fi
check
[ ! -s "$out/stdout.log" ] || fail "nelto wrote to standard output: $(head -c 200 "$out/stdout.log")"
check
[ ! -s "$out/stderr.log" ] || fail "nelto wrote to standard error: $(head -c 2000 "$out/stderr.log")"

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" = 0 ]
