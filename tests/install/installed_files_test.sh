#!/usr/bin/env bash
# Installs the build into a staging directory (DESTDIR) under /usr and checks what lands where:
# exactly the expected files, the programs runnable there, and the desktop entry, the AppStream
# metadata and the manual page as their validators see them.
#   installed_files_test.sh CMAKE BUILD_DIR VERSION APP_ID WINDOW(ON|OFF)
set -euo pipefail
cmake=$1 build=$2 version=$3 app_id=$4 window=$5

stage=$(mktemp -d "${TMPDIR:-/tmp}/nelto-install-XXXXXX")
trap 'rm -rf "$stage"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

DESTDIR=$stage "$cmake" --install "$build" --prefix /usr >"$stage.log" 2>&1 || {
  cat "$stage.log"
  rm -f "$stage.log"
  exit 1
}
rm -f "$stage.log"
usr=$stage/usr

expected=(
  bin/nelto
  share/doc/nelto/LICENSE
  share/doc/nelto/README.md
  share/man/man1/nelto.1
)
if [ "$window" = ON ]; then
  expected+=(
    bin/nelto-desktop
    libexec/nelto/nelto-window
    "share/applications/$app_id.desktop"
    "share/icons/hicolor/scalable/apps/$app_id.svg"
    "share/metainfo/$app_id.metainfo.xml"
    share/man/man1/nelto-desktop.1
  )
fi
want=$(printf '%s\n' "${expected[@]}" | sort)
have=$(cd "$usr" && find . -type f -o -type l | sed 's|^\./||' | sort)
[ "$have" = "$want" ] || fail "installed files differ from the expected ones:
$(diff <(echo "$want") <(echo "$have") | grep '^[<>]')"
[ -z "$(find "$stage" -mindepth 1 -maxdepth 1 ! -name usr)" ] || fail "files outside the prefix"

for program in bin/nelto bin/nelto-desktop libexec/nelto/nelto-window; do
  [ -e "$usr/$program" ] || continue
  [ -x "$usr/$program" ] || fail "$program is not executable"
done
out=$("$usr/bin/nelto" --version 2>&1) || fail "the installed nelto --version failed: $out"
[ "${out%%$'\n'*}" = "nelto $version" ] || fail "the installed nelto says: $out"
for file in LICENSE README.md; do
  cmp -s "$usr/share/doc/nelto/$file" "$(dirname "$0")/../../$file" || fail "$file differs"
done

out=$(mandoc -T lint -W warning "$usr/share/man/man1/nelto.1" 2>&1) || fail "mandoc: $out"
[ -z "$out" ] || fail "mandoc: $out"
# The page names the documentation directory under the prefix the installation used.
grep -qx '.I /usr/share/doc/nelto' "$usr/share/man/man1/nelto.1" || fail "no /usr/share/doc/nelto"
elsewhere=$(mktemp -d "${TMPDIR:-/tmp}/nelto-install-XXXXXX")
DESTDIR=$elsewhere "$cmake" --install "$build" --prefix /opt/nelto >/dev/null 2>&1 ||
  fail "the install under /opt/nelto failed"
grep -qx '.I /opt/nelto/share/doc/nelto' "$elsewhere/opt/nelto/share/man/man1/nelto.1" ||
  fail "the page under /opt/nelto does not name /opt/nelto/share/doc/nelto"
rm -rf "$elsewhere"

if [ "$window" = ON ]; then
  link=$(readlink "$usr/share/man/man1/nelto-desktop.1") || true
  [ "$link" = nelto.1 ] || fail "nelto-desktop.1 is not a link to nelto.1: '$link'"

  entry=$usr/share/applications/$app_id.desktop
  out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate: $out"
  # The entry starts the launcher beside nelto, with the icon installed under its name.
  exec_line=$(grep "^Exec=" "$entry" || true)
  program=${exec_line#Exec=}
  program=${program%% *}
  [ -x "$usr/bin/$program" ] || fail "Exec names $program, which is not installed in bin"
  [ "$(grep '^Icon=' "$entry")" = "Icon=$app_id" ] || fail "the entry's icon is not $app_id"

  out=$(appstreamcli validate --no-net "$usr/share/metainfo/$app_id.metainfo.xml" 2>&1) ||
    fail "appstreamcli validate: $out"
  # The metadata, the desktop entry and the icon as a software centre finds them together.
  out=$(appstreamcli validate-tree --no-net "$usr" 2>&1) || fail "appstreamcli validate-tree: $out"
fi

echo "installed files: $failures failures"
[ "$failures" = 0 ]
