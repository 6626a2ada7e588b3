#!/usr/bin/env bash
# Installs the build into a throw-away prefix and plays the installed game from another folder;
# checks the launcher entry and metadata with the desktop's own validators; builds the Debian
# package and installs and removes it in a scratch root.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
id=com.zorvi.HotSpringResort
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null || fail "$1 is missing (scripts/setup.sh installs $2)"; }
need desktop-file-validate desktop-file-utils
need appstreamcli appstream
need dpkg-deb dpkg
unset RESORT_CONTENT RESORT_FONT
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

echo "== install into a prefix"
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
p=$tmp/prefix
for f in bin/resort bin/resort-webkit.so share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/hot-spring-resort/content/JsonData/Building.json share/hot-spring-resort/fonts/wqy-microhei.ttc; do
  [ -e "$p/$f" ] || fail "$f was not installed"
done
for n in 16 22 24 32 48 64 128 256 512; do
  [ -s "$p/share/icons/hicolor/${n}x${n}/apps/$id.png" ] || fail "no ${n}x${n} icon"
done
desktop-file-validate "$p/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$p/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"

echo "== the installed game runs from another folder, and from a moved prefix"
mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
"$p/bin/resort" sim --seconds 1 >/dev/null 2>"$tmp/err" || { cat "$tmp/err"; fail "installed resort sim"; }
mv "$p" "$tmp/moved"
p=$tmp/moved
"$p/bin/resort" sim --seconds 1 >/dev/null 2>"$tmp/err" || { cat "$tmp/err"; fail "resort sim from a moved prefix"; }
# It reads its own content: a damaged install stops with the installed file named.
rm "$p/share/hot-spring-resort/content/JsonData/Building.json"
set +e
"$p/bin/resort" sim --seconds 1 >/dev/null 2>"$tmp/err"
rc=$?
set -e
[ $rc -eq 3 ] || fail "a damaged install exited with $rc, not 3"
grep -q "$p/share/hot-spring-resort/content" "$tmp/err" || { cat "$tmp/err"; fail "the message does not name the installed file"; }

echo "== Debian package"
(cd "$build" && cpack -G DEB -B "$tmp/pkg" >"$tmp/cpack" 2>&1) || { cat "$tmp/cpack"; fail "cpack"; }
deb=$(ls "$tmp"/pkg/hot-spring-resort_*.deb)
dpkg-deb -I "$deb" >"$tmp/info"
grep -q "^ Depends:.*fonts-wqy-microhei" "$tmp/info" || { cat "$tmp/info"; fail "the package does not depend on the font"; }
grep -q "^ Depends:.*libsdl2" "$tmp/info" || { cat "$tmp/info"; fail "the package does not depend on SDL"; }
dpkg-deb -c "$deb" >"$tmp/files"
for f in ./usr/bin/resort ./usr/bin/resort-webkit.so ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
         ./usr/share/icons/hicolor/48x48/apps/$id.png ./usr/share/hot-spring-resort/content/Configs/GameConfig.json; do
  grep -q " $f\$" "$tmp/files" || fail "the package lacks $f"
done
! grep -q "/fonts/" "$tmp/files" || fail "the package carries a copy of Debian's font"

root=$tmp/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/usr" "$root/tmp"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg --root="$root" --force-depends --force-script-chrootless --force-not-root --log=/dev/null -i "$deb" >"$tmp/dpkg" 2>&1 ||
  { cat "$tmp/dpkg"; fail "dpkg -i into a scratch root"; }
[ -x "$root/usr/bin/resort" ] || fail "dpkg installed no program"
"$root/usr/bin/resort" sim --seconds 1 >/dev/null 2>"$tmp/err" || { cat "$tmp/err"; fail "resort sim from the package"; }
dpkg --root="$root" --force-depends --force-script-chrootless --force-not-root --log=/dev/null -r hot-spring-resort >"$tmp/dpkg" 2>&1 ||
  { cat "$tmp/dpkg"; fail "dpkg -r in the scratch root"; }
left=$(cd "$root" && find . -path ./var -prune -o \( -type f -o -type l \) -print)
[ -z "$left" ] || fail "files left after removal: $left"
echo "install test passed"
