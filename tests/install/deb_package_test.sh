#!/usr/bin/env bash
# Makes the Debian package of the build with CPack and checks it: its dependencies found from
# the binaries (SDL2 exactly when the window display is built), and its files those of an
# installation under /usr.
#   deb_package_test.sh CPACK BUILD_DIR VERSION WINDOW(ON|OFF)
set -euo pipefail
cpack=$1 build=$2 version=$3 window=$4

out=$(mktemp -d "${TMPDIR:-/tmp}/nelto-deb-XXXXXX")
trap 'rm -rf "$out"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

(cd "$build" && "$cpack" -G DEB -B "$out") >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log"
  exit 1
}
deb=$(echo "$out"/nelto_"$version"-1_*.deb)
[ -f "$deb" ] || {
  echo "FAILED: no package nelto_$version-1 made: $(ls "$out")"
  exit 1
}

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6; do
  [[ ", $depends," == *", $library ("* ]] || fail "no dependency on $library"
done
if [ "$window" = ON ]; then
  [[ "$depends" == *libsdl2-2.0-0* ]] || fail "no dependency on SDL2"
  [[ "$depends" == *zlib1g* ]] || fail "no dependency on zlib"
else
  [[ "$depends" != *libsdl2* ]] || fail "a dependency on SDL2 without the window display"
fi
[ "$(dpkg-deb -f "$deb" Package Version | tr '\n' ' ')" = "Package: nelto Version: $version-1 " ] ||
  fail "package and version: $(dpkg-deb -f "$deb" Package Version)"

files=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./||' | sort)
for file in usr/bin/nelto usr/share/man/man1/nelto.1 usr/share/doc/nelto/LICENSE; do
  grep -qx "$file" <<<"$files" || fail "$file is not in the package"
done
if [ "$window" = ON ]; then
  grep -qx usr/libexec/nelto/nelto-window <<<"$files" || fail "the window display is not in it"
fi

# The packaged program runs from where the package puts it.
mkdir "$out/root"
dpkg-deb -x "$deb" "$out/root"
[ "$("$out/root/usr/bin/nelto" --version | head -1)" = "nelto $version" ] ||
  fail "the packaged nelto does not run"

echo "package: $failures failures"
[ "$failures" = 0 ]
