#!/usr/bin/env bash
# Runs the real program in a real terminal emulator under a private X server, types into it with
# xdotool (XTEST, as a keyboard does) and looks at the window with xwininfo and ImageMagick.
#   terminal_emulator_test.sh NELTO OUTPUT_DIR xterm-grows  xterm at 80x24 that honours window
#       operations: it is asked to grow to 80x30, then the keys below, then F7 gives it its old
#       size back
#   terminal_emulator_test.sh NELTO OUTPUT_DIR xterm-resized  as xterm-grows, but the user
#       makes the window 90x34 before F7, and it keeps that size
#   terminal_emulator_test.sh NELTO OUTPUT_DIR xterm-small  xterm at 80x24 with Debian's
#       defaults: the request is ignored, the notice shows, F7 does nothing, Ctrl+C ends (130)
#   terminal_emulator_test.sh NELTO OUTPUT_DIR st           st at 80x30: the keys below
#   terminal_emulator_test.sh NELTO OUTPUT_DIR alacritty    alacritty at 80x30 (TERM=alacritty,
#       whose keypad Enter is a lone LF): the keys below
# The keys: Alt+Y starts the screen saver and the next key ends it; in an entry Home, Delete,
# Insert, End, Left, Ctrl+End edit the line and keypad Enter ends it; F7 stores the value and
# ends with status 0 and the terminal's settings as they were.
# Leaves screenshots in the output directory. Every wait polls against a deadline, so a busy
# machine makes the test slower, not flaky.
set -euo pipefail
nelto=$(realpath "$1")
out=$2
mode=$3
mkdir -p "$out"
work=$(mktemp -d "${TMPDIR:-/tmp}/nelto-terminal-e2e-XXXXXX")

# shellcheck source=../support/x_session.sh
source "$(dirname "$0")/../support/x_session.sh"
finish() {
  echo "$((checks - failures)) passed, $failures failed"
  [ "$failures" = 0 ]
  exit
}

start_x_server 1280x1024x24
unset TMUX STY
export LC_ALL=C.UTF-8 COLORTERM=truecolor

# The values of the settings file: f, C, A, Qc, new f, new C, old N, reserved, Di, l.
cd "$work"
printf '10,47,20,200,10,47,10,0,10,10\r\n' >nelto.dat
# Inside the terminal: the settings before, nelto, its status and the settings after; then it
# stays open until the test ends.
cat >inner.sh <<EOF
#!/bin/sh
cd '$work'
echo "TERM=\$TERM" >term
stty -g >stty.before
'$nelto' 2>stderr.log
echo \$? >status
stty -g >stty.after
exec sleep 600
EOF
chmod +x inner.sh

title="nelto-e2e-$$"
case "$mode" in
  xterm-grows | xterm-resized)
    xterm -T "$title" -xrm 'XTerm*allowWindowOps: true' -geometry 80x24 -e ./inner.sh 2>"$out/terminal.log" &
    ;;
  xterm-small) xterm -T "$title" -geometry 80x24 -e ./inner.sh 2>"$out/terminal.log" & ;;
  st) "${ST:-st}" -t "$title" -g 80x30 -e ./inner.sh 2>"$out/terminal.log" & ;;
  alacritty)
    # Its own settings only (no configuration file of the user's), drawn by Mesa's software GL.
    env XDG_CONFIG_HOME="$work/config" LIBGL_ALWAYS_SOFTWARE=1 "${ALACRITTY:-alacritty}" \
      -t "$title" -o window.dimensions.columns=80 -o window.dimensions.lines=30 \
      -e ./inner.sh >"$out/terminal.log" 2>&1 &
    ;;
  *) echo "unknown mode $mode"; exit 2 ;;
esac
pids+=($!)

wid=""
find_window() { wid=$(xdotool search --name "^$title\$" 2>/dev/null | head -1) && [ -n "$wid" ]; }
check
poll 30 find_window || { fail "no terminal window appeared: $(head -c 2000 "$out/terminal.log")"; finish; }
check
poll 30 test -s stty.before || { fail "the terminal did not start nelto"; finish; }
# Without a window manager the keyboard focus must be given; xterm takes only XTEST keys.
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool mousemove --window "$wid" 50 50
key() { xdotool key --clearmodifiers "$@"; }

geometry() { xwininfo -id "$wid" | sed -n 's/^ *-geometry \([0-9]*x[0-9]*\).*/\1/p'; }
geometry_is() { [ "$(geometry)" = "$1" ]; }
# The colours present in the middle of the window, where the main screen has only blanks (rows
# 13 to 15 of 30 in the left half), one "#RRGGBB" a line.
colours() {
  local size width height
  size=$(xwininfo -id "$wid" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
  read -r width height <<<"$size"
  import -window "$wid" -crop "$((width / 8))x$((height / 12))+$((width / 16))+$((height * 13 / 30))" \
    -depth 8 txt:- 2>/dev/null | tail -n +2 | grep -o '#[0-9A-F]\{6\}' | sort -u
}
all_black() { [ "$(colours)" = '#000000' ]; }
not_black() { [ -n "$(colours)" ] && ! all_black; }
# The main screen has been drawn: its dark blue background (as the terminal shows it; xterm
# gives 24-bit colours as the nearest of its own), not the terminal's own background.
main_screen() { colours | grep -q '^#[0-3][0-9A-F][0-3][0-9A-F][89A-F][0-9A-F]$'; }

if [ "$mode" = xterm-small ]; then
  check
  poll 10 geometry_is 80x24 || fail "the window is $(geometry), not 80x24 as it was"
  # The notice on the terminal's own background; no main screen.
  sleep 0.5  # the start waits a moment for a window that might grow
  import -window "$wid" "$out/notice.png"
  check
  ! main_screen || fail "the main screen shows on a terminal that is too small"
  key F7  # dropped: nobody can see what it would do
  key ctrl+c
  check
  poll 20 test -s status || fail "Ctrl+C did not end nelto at the notice"
  check
  [ "$(cat status 2>/dev/null)" = 130 ] || fail "status $(cat status 2>/dev/null), expected 130"
  check
  [ "$(cat nelto.dat)" = $'10,47,20,200,10,47,10,0,10,10\r' ] || fail "stored: $(cat -A nelto.dat)"
  check
  cmp -s stty.before stty.after || fail "the terminal's settings were not restored"
  check
  geometry_is 80x24 || fail "the window is $(geometry) after the end"
  finish
fi

if [ "$mode" = alacritty ]; then
  check
  grep -qx 'TERM=alacritty' term || fail "alacritty set $(cat term), so its LF is not known"
elif [ "$mode" != st ]; then
  check
  poll 10 geometry_is 80x30 || fail "xterm did not grow to 80x30: $(geometry)"
fi
check
poll 20 main_screen || fail "no main screen: $(colours | paste -sd' ')"
import -window "$wid" "$out/main.png"

key alt+y
check
poll 10 all_black || fail "Alt+Y did not start the screen saver: $(colours | paste -sd' ')"
import -window "$wid" "$out/screen-saver.png"
key space
check
poll 10 main_screen || fail "a key did not end the screen saver"

# 12345, Home Delete: 2345; Insert 9: 92345 (the cursor after the 9); End Left Left, Ctrl+End:
# 923. Without Insert it would be 93, without Delete 9123, without Ctrl+End 92345.
# Keys typed ahead wait in order, so nothing needs to wait for the entry to open. If keypad
# Enter did not end the entry, F7 would do nothing in it.
key f
xdotool type 12345
key Home Delete Insert 9 End Left Left ctrl+End
import -window "$wid" "$out/typing.png"
key KP_Enter
if [ "$mode" = xterm-resized ]; then
  xdotool windowsize --usehints "$wid" 90 34
  check
  poll 10 geometry_is 90x34 || fail "the window did not take 90x34: $(geometry)"
  check
  poll 10 main_screen || fail "no main screen at 90x34"
fi
key F7
check
poll 20 test -s status || fail "nelto did not end at F7"
check
[ "$(cat status 2>/dev/null)" = 0 ] || fail "status $(cat status 2>/dev/null): $(head -c 500 stderr.log)"
check
[ "$(cat nelto.dat)" = $'923,47,20,200,10,47,10,0,10,10\r' ] || fail "stored: $(cat -A nelto.dat)"
check
cmp -s stty.before stty.after || fail "the terminal's settings were not restored"
if [ "$mode" = xterm-grows ]; then
  check
  poll 10 geometry_is 80x24 || fail "xterm was not given its old size back: $(geometry)"
elif [ "$mode" = xterm-resized ]; then
  sleep 0.5 # time for a request that must not come
  check
  geometry_is 90x34 || fail "the size the user chose was taken away: $(geometry)"
fi
import -window "$wid" "$out/after.png"
finish
