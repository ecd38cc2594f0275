#!/usr/bin/env bash
# The desktop entry's launcher starts nelto's window with the values kept in one place whatever
# the working directory: $XDG_DATA_HOME/nelto/nelto.dat, or ~/.local/share/nelto/nelto.dat when
# XDG_DATA_HOME is unset, empty or relative; it makes the directory, passes its own arguments
# on, and fails without a home to keep them in. The window display is replaced by a stand-in
# that records how it was started.
#   launcher_test.sh BUILD_DIR
set -euo pipefail
build=$1

work=$(mktemp -d "${TMPDIR:-/tmp}/nelto-launcher-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

cat >"$work/window" <<'STANDIN'
#!/bin/sh
{ pwd; for a in "$@"; do printf '%s\n' "$a"; done; } >"$RECORD"
STANDIN
chmod +x "$work/window"
mkdir "$work/cwd"

# Runs the launcher from $work/cwd with the environment settings given; prints what the window
# display was started with: its working directory, then its arguments, one a line.
launch() {
  rm -f "$work/record"
  (cd "$work/cwd" && env -u XDG_DATA_HOME RECORD="$work/record" \
    NELTO_WINDOW_PROGRAM="$work/window" "$@" "$build/nelto-desktop" </dev/null)
  cat "$work/record" 2>/dev/null
}

# Each case: a name, the expected directory of the values, then the environment.
check_case() {
  local name=$1 dir=$2
  shift 2
  rm -rf "$work/home" "$work/data"
  mkdir "$work/home"
  local got
  got=$(launch "$@" 2>&1) || true
  local want
  want=$(printf '%s\n' "$work/cwd" --window --settings "$dir/nelto.dat")
  [ "$got" = "$want" ] || fail "$name: started as
$got
expected
$want"
  [ -d "$dir" ] || fail "$name: $dir was not made"
  [ "$(stat -c %a "$dir" 2>/dev/null)" = 700 ] || fail "$name: $dir is not private"
}
check_case "XDG_DATA_HOME set" "$work/data/nelto" HOME="$work/home" XDG_DATA_HOME="$work/data"
check_case "XDG_DATA_HOME unset" "$work/home/.local/share/nelto" HOME="$work/home"
check_case "XDG_DATA_HOME empty" "$work/home/.local/share/nelto" HOME="$work/home" XDG_DATA_HOME=
check_case "XDG_DATA_HOME relative" "$work/home/.local/share/nelto" HOME="$work/home" \
  XDG_DATA_HOME=data

# An existing directory is used as it is; the launcher's arguments follow its own.
mkdir -p "$work/data/nelto"
chmod 755 "$work/data/nelto"
got=$(cd "$work/cwd" && RECORD="$work/record" NELTO_WINDOW_PROGRAM="$work/window" \
  XDG_DATA_HOME="$work/data" "$build/nelto-desktop" --font my.psf && cat "$work/record")
want=$(printf '%s\n' "$work/cwd" --window --settings "$work/data/nelto/nelto.dat" --font my.psf)
[ "$got" = "$want" ] || fail "with arguments: started as
$got"
[ "$(stat -c %a "$work/data/nelto")" = 755 ] || fail "the existing directory was changed"

# Without HOME or XDG_DATA_HOME there is nowhere to keep the values: it says so and starts nothing.
rm -f "$work/record"
status=0
err=$(cd "$work/cwd" && env -u HOME -u XDG_DATA_HOME RECORD="$work/record" \
  NELTO_WINDOW_PROGRAM="$work/window" "$build/nelto-desktop" 2>&1) || status=$?
[ "$status" != 0 ] || fail "without HOME: status 0"
[[ "$err" == *"HOME is not set"* ]] || fail "without HOME: '$err'"
[ ! -e "$work/record" ] || fail "without HOME the window was started"

# Started by its name alone (bash finds it on PATH), it runs the nelto on PATH, not a program of
# that name in the working directory.
printf '#!/bin/sh\ntouch "%s/cwd-nelto-ran"\n' "$work" >"$work/cwd/nelto"
chmod +x "$work/cwd/nelto"
rm -f "$work/record"
(cd "$work/cwd" && PATH="$build:$PATH" RECORD="$work/record" NELTO_WINDOW_PROGRAM="$work/window" \
  XDG_DATA_HOME="$work/data" bash nelto-desktop </dev/null) || fail "by its name alone: failed"
[ ! -e "$work/cwd-nelto-ran" ] || fail "by its name alone: ./nelto of the working directory ran"
[ -e "$work/record" ] || fail "by its name alone: the window was not started"
rm "$work/cwd/nelto"

echo "launcher: $failures failures"
[ "$failures" = 0 ]
