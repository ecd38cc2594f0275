#!/usr/bin/env bash
# A plain "make" in a fresh copy of the source tree (its tracked files and the new ones git would
# take) builds the program and nothing else: no package manager runs (apt-get, apt, dpkg, sudo
# and the package check are stand-ins that fail and leave a mark), no program is started, and
# neither the tests nor the benchmarks are built.
#   fresh_clone_make_test.sh SOURCE_DIR
set -euo pipefail
source=$1

work=$(mktemp -d "${TMPDIR:-/tmp}/nelto-fresh-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

mkdir "$work/tree" "$work/bin"
(cd "$source" && git ls-files -z --cached --others --exclude-standard) |
  (cd "$source" && xargs -0 cp --parents -t "$work/tree" 2>/dev/null) || true
[ -f "$work/tree/Makefile" ] || {
  echo "FAILED: no copy of the tree was made"
  exit 1
}
for tool in apt-get apt aptitude dpkg dpkg-query sudo su; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/package-manager-ran"\nexit 1\n' "$tool" "$work" \
    >"$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done

# No terminal and no display: a program started by make would end at once with status 1.
status=0
(cd "$work/tree" && env -u DISPLAY -u WAYLAND_DISPLAY PATH="$work/bin:$PATH" \
  setsid -w make JOBS=4 </dev/null >"$work/make.log" 2>&1) || status=$?
[ "$status" = 0 ] || fail "make ended with status $status: $(tail -20 "$work/make.log")"
[ ! -e "$work/package-manager-ran" ] || fail "a package manager ran: $(cat "$work/package-manager-ran")"
[ -x "$work/tree/build/nelto" ] || fail "build/nelto was not built"
[ ! -e "$work/tree/nelto.dat" ] || fail "a program ran and stored nelto.dat"
built_tests=$(find "$work/tree/build/tests" -type f -executable -name '*test*' 2>/dev/null | head -3)
[ -z "$built_tests" ] || fail "tests were built: $built_tests"
built_benchmarks=$(find "$work/tree/build" -type f -executable -name 'bench_*' | head -3)
[ -z "$built_benchmarks" ] || fail "benchmarks were built: $built_benchmarks"

echo "fresh make: $failures failures"
[ "$failures" = 0 ]
