#!/usr/bin/env bash
# test_package - the Debian package made from a build tree: CPack builds it; its control data
# names the libraries the program links and the fonts it draws with; it holds every file a
# menu, a software centre and `man` look for; desktop-file-validate, appstreamcli and lintian
# find no error in it; the program runs from a scratch root and lists the 32 simulations;
# the manual page describes every option of --help. As root, and when no zarvel package is
# installed already, it is also installed on the machine, run from /usr/bin and removed,
# leaving none of its files behind.
# Usage: test_package.sh BUILD_DIR SOURCE_DIR. Exit 77 (skipped) when a tool is missing.
set -u
BUILD=$1
SOURCE=$2
for tool in cpack dpkg-deb readelf lintian desktop-file-validate appstreamcli man; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
WORK=$(mktemp -d)
installed_here=0
cleanup() {
  if [ "$installed_here" = 1 ]; then dpkg --purge zarvel >/dev/null 2>&1; fi
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# 1. The package.
cpack --config "$BUILD/CPackConfig.cmake" -B "$WORK/out" > "$WORK/cpack.txt" 2>&1 || { cat "$WORK/cpack.txt"; fail "cpack"; }
DEB=$(ls "$WORK"/out/zarvel_*.deb 2>/dev/null | head -n 1)
[ -n "$DEB" ] || fail "cpack made no .deb"
echo "package: $(basename "$DEB"), $(stat -c %s "$DEB") bytes"

# 2. Its control data: the name, the shared libraries the program needs (read by
# dpkg-shlibdeps, with versions) and the fonts.
[ "$(dpkg-deb -f "$DEB" Package)" = zarvel ] || fail "package name"
depends=$(dpkg-deb -f "$DEB" Depends)
echo "Depends: $depends"
for dep in "libsdl2-2.0-0 (>=" "libfreetype6 (>=" "libfontconfig1 (>=" "libpng16-16 (>=" "libc6 (>=" \
           "fonts-liberation2" "fontconfig"; do
  case "$depends" in *"$dep"*) ;; *) fail "Depends lacks '$dep'" ;; esac
done
# Every library the program itself links (its NEEDED entries) comes from a package named there.
for lib in $(readelf -d "$BUILD/app/zarvel" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
  path=$(ldd "$BUILD/app/zarvel" | awk -v l="$lib" '$1 == l { print $3 }')
  # With merged /usr, dpkg knows a library by one of its two names.
  pkg=$( (dpkg -S "$path" || dpkg -S "$(readlink -f "$path")") 2>/dev/null | head -n 1 | cut -d: -f1)
  [ -n "$pkg" ] || fail "no package holds $lib ($path)"
  case "$depends" in *"$pkg"*) ;; *) fail "the program links $lib (from $pkg) but Depends does not name $pkg" ;; esac
done

# 3. Its files.
dpkg-deb -x "$DEB" "$WORK/root" || fail "dpkg-deb -x"
R=$WORK/root/usr
expected=(
  bin/zarvel
  share/applications/zarvel.desktop
  share/metainfo/org.zarvel.Zarvel.metainfo.xml
  share/icons/hicolor/scalable/apps/zarvel.svg
  share/man/man1/zarvel.1.gz
  share/doc/zarvel/README.md
  share/doc/zarvel/copyright
  share/doc/zarvel/changelog.gz
  share/zarvel/screenshots/puente.png
)
for size in 16 22 24 32 48 64 128 256; do expected+=("share/icons/hicolor/${size}x${size}/apps/zarvel.png"); done
for f in "${expected[@]}"; do [ -s "$R/$f" ] || fail "the package lacks /usr/$f"; done
# Nothing else but those files and their folders.
extra=$(cd "$WORK/root" && find . -type f | sed 's#^\./usr/##' | sort | comm -23 - <(printf '%s\n' "${expected[@]}" | sort))
[ -z "$extra" ] || fail "files the package should not hold: $extra"
for size in 16 22 24 32 48 64 128 256; do
  got=$(file -b "$R/share/icons/hicolor/${size}x${size}/apps/zarvel.png")
  case "$got" in "PNG image data, $size x $size,"*) ;; *) fail "icon ${size}x${size} is '$got'" ;; esac
done
file -b "$R/bin/zarvel" | grep -q "stripped" && ! file -b "$R/bin/zarvel" | grep -q "not stripped" || fail "the program is not stripped"

# 4. The validators.
desktop-file-validate "$R/share/applications/zarvel.desktop" > "$WORK/dfv.txt" 2>&1 || { cat "$WORK/dfv.txt"; fail "desktop-file-validate"; }
grep -E "^[^:]*: (error|warning)" "$WORK/dfv.txt" && fail "desktop-file-validate warns"
appstreamcli validate --no-net "$R/share/metainfo/org.zarvel.Zarvel.metainfo.xml" > "$WORK/as.txt" 2>&1 || { cat "$WORK/as.txt"; fail "appstreamcli validate"; }
lintian --tag-display-limit 0 "$DEB" > "$WORK/lintian.txt" 2>&1
grep -v "running with root privileges" "$WORK/lintian.txt"
grep -q "^E: " "$WORK/lintian.txt" && fail "lintian reports errors"
grep -Eq "^W: .*(no-copyright|changelog|manpage|desktop|appstream)" "$WORK/lintian.txt" && fail "lintian warns about a file this package ships"

# 5. The manual page names every option of --help, and the entry what the menu runs.
help=$("$R/bin/zarvel" --help) || fail "--help from the scratch root"
page=$(MANWIDTH=200 man -l "$R/share/man/man1/zarvel.1.gz" 2>/dev/null) || fail "man cannot read the page"
for opt in $(printf '%s\n' "$help" | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  printf '%s\n' "$page" | grep -q -- "$opt" || fail "the manual page lacks $opt"
done
grep -qx "Exec=zarvel --menu" "$R/share/applications/zarvel.desktop" || fail "the menu entry does not run 'zarvel --menu'"

# 6. The program from the scratch root.
(cd "$WORK" && "$R/bin/zarvel" --list > list.txt) || fail "--list from the scratch root"
[ "$(wc -l < "$WORK/list.txt")" = 32 ] || fail "--list printed $(wc -l < "$WORK/list.txt") lines, not 32"

# 7. On the machine: install, run from /usr/bin, remove.
if [ "$(id -u)" != 0 ]; then
  echo "not root: the package is not installed on this machine"
elif dpkg -s zarvel >/dev/null 2>&1; then
  echo "a zarvel package is installed already: left alone, not installed over"
else
  dpkg -i "$DEB" > "$WORK/dpkg.txt" 2>&1 || { cat "$WORK/dpkg.txt"; installed_here=1; fail "dpkg -i"; }
  installed_here=1
  (cd "$WORK" && /usr/bin/zarvel --list > list2.txt) || fail "/usr/bin/zarvel --list"
  cmp -s "$WORK/list.txt" "$WORK/list2.txt" || fail "the installed program lists otherwise"
  dpkg -L zarvel | while read -r f; do [ -e "$f" ] || echo "$f"; done > "$WORK/missing.txt"
  [ -s "$WORK/missing.txt" ] && fail "dpkg lists files that are not there: $(cat "$WORK/missing.txt")"
  dpkg -r zarvel > "$WORK/dpkg.txt" 2>&1 || { cat "$WORK/dpkg.txt"; fail "dpkg -r"; }
  dpkg --purge zarvel > "$WORK/dpkg.txt" 2>&1 || { cat "$WORK/dpkg.txt"; fail "dpkg --purge"; }
  installed_here=0
  for f in "${expected[@]}"; do [ -e "/usr/$f" ] && fail "/usr/$f is left after removal"; done
  dpkg -s zarvel >/dev/null 2>&1 && fail "dpkg still knows the package"
  echo "installed, ran /usr/bin/zarvel --list, removed: nothing left"
fi
echo "PASS"
