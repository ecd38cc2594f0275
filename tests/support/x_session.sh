# Sourced by the tests that drive a program under a private X server. Before sourcing, set
# `work` (a scratch directory the cleanup removes) and `out` (where the server's log goes).
# Gives: `pids` (killed at exit), `check` and `fail` (counted), `poll SECONDS COMMAND...` and
# `start_x_server WIDTHxHEIGHTxDEPTH`, which exports DISPLAY for the new server.

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

checks=0
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
check() { checks=$((checks + 1)); }
# Runs the command again every 0.1 s until it succeeds or the seconds have passed.
poll() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# -noreset: without it the server starts afresh each time its last client disconnects.
start_x_server() {
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$work/display" 2>"$out/xvfb.log" &
  pids+=($!)
  poll 20 test -s "$work/display" || { echo "Xvfb did not start"; exit 1; }
  DISPLAY=":$(cat "$work/display")"
  export DISPLAY
  unset WAYLAND_DISPLAY
}
