#!/usr/bin/env bash
# The program as a static web site.
#   scripts/web.sh                 installs what the build needs (Debian's emscripten and the
#                                  sources of FreeType, libpng and zlib), builds those three
#                                  for the browser once, then the program, into build-web/site/
#   scripts/web.sh --serve [PORT]  serves build-web/site/ on http://127.0.0.1:PORT/ (8000)
# The browser test (web/run_test.sh, run by scripts/test.sh) installs Chromium and
# puppeteer-core itself.
# The site is plain files: any web server, or an upload to a course platform, serves it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out="$here/build-web"
site="$out/site"
deps="$out/deps"
prefix="$deps/prefix"
jobs=${WEB_JOBS:-$(nproc)}

# emcc's JS optimiser needs Debian's node modules (acorn); the machine's node may be another.
export NODE_PATH=/usr/share/nodejs

if [ "${1:-}" = "--serve" ]; then
  port=${2:-8000}
  [ -f "$site/index.html" ] || { echo "web.sh: no site in $site; run scripts/web.sh first" >&2; exit 1; }
  echo "Serving $site on http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
fi
[ $# -eq 0 ] || { echo "usage: scripts/web.sh [--serve [PORT]]" >&2; exit 2; }

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }
apt_install() {
  local missing=()
  for p in "$@"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
}

# ---------------------------------------------------------------- toolchain and sources
apt_install emscripten fonts-liberation2 dpkg-dev python3 xz-utils bzip2

# Debian's source packages of the three libraries (no download from anywhere else): a
# deb-src line for the same mirror as the machine's own list.
fetch_sources() {
  mkdir -p "$deps/src"
  if ls "$deps/src"/freetype_*.orig.tar.xz "$deps/src"/libpng1.6_*.orig.tar.gz "$deps/src"/zlib_*.orig.tar.* >/dev/null 2>&1; then
    return 0
  fi
  if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    local mirror
    mirror=$(grep -rhs '^URIs:' /etc/apt/sources.list.d/*.sources | head -1 | awk '{print $2}')
    [ -n "$mirror" ] || mirror=$(grep -hs '^deb ' /etc/apt/sources.list | head -1 | awk '{print $2}')
    local suite
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    as_root tee /etc/apt/sources.list.d/zarvel-web-src.sources >/dev/null <<EOF
Types: deb-src
URIs: ${mirror:-http://deb.debian.org/debian}
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  fi
  as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
  (cd "$deps/src" && apt-get source --download-only freetype libpng1.6 zlib >/dev/null 2>&1) \
    || { echo "web.sh: cannot download the source packages freetype, libpng1.6, zlib" >&2; exit 1; }
}

# ---------------------------------------------------------------- libraries for the browser
build_deps() {
  [ -f "$prefix/lib/libfreetype.a" ] && [ -f "$prefix/lib/libpng16.a" ] && [ -f "$prefix/lib/libz.a" ] && return 0
  fetch_sources
  local work="$deps/work"
  rm -rf "$work" "$prefix"
  mkdir -p "$work" "$prefix/lib" "$prefix/include"
  tar -C "$work" -xf "$deps"/src/zlib_*.orig.tar.*
  tar -C "$work" -xf "$deps"/src/libpng1.6_*.orig.tar.gz
  tar -C "$work" -xf "$deps"/src/freetype_*.orig.tar.xz
  # zlib: its CMake build fails on Debian's tarball; its 15 C files are compiled directly.
  local z
  z=$(echo "$work"/zlib-*)
  cp "$z/zconf.h.in" "$z/zconf.h"
  (cd "$z" && for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
     emcc -O2 -DHAVE_UNISTD_H -c "$c.c" -o "$c.o" || exit 1; done && emar rcs "$prefix/lib/libz.a" ./*.o)
  cp "$z/zlib.h" "$z/zconf.h" "$prefix/include/"
  local zargs=(-DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a")
  emcmake cmake -S "$(echo "$work"/libpng-*)" -B "$work/png-build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF "${zargs[@]}" >"$work/png.log"
  cmake --build "$work/png-build" -j "$jobs" >>"$work/png.log"
  cmake --install "$work/png-build" >>"$work/png.log"
  # FreeType with the modules the program uses (TrueType faces, one-bit and grey renderers,
  # the auto-hinter), against the same zlib as libpng (its bundled copy would clash with it).
  cat >"$(echo "$work"/freetype-*)/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
MODULES
  emcmake cmake -S "$(echo "$work"/freetype-*)" -B "$work/ft-build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DFT_REQUIRE_ZLIB=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    "${zargs[@]}" >"$work/ft.log"
  cmake --build "$work/ft-build" -j "$jobs" >>"$work/ft.log"
  cmake --install "$work/ft-build" >>"$work/ft.log"
  [ -f "$prefix/lib/libfreetype.a" ] && [ -f "$prefix/lib/libpng16.a" ] || { echo "web.sh: the libraries did not build (see $work/*.log)" >&2; exit 1; }
}
build_deps

# ---------------------------------------------------------------- the program
fonts="$out/fonts"
mkdir -p "$fonts"
for f in LiberationMono-Regular LiberationSerif-Regular LiberationSans-Regular LiberationSans-Bold; do
  cp -p "/usr/share/fonts/truetype/liberation2/$f.ttf" "$fonts/"
done
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
emcmake cmake -S "$here" -B "$out/cmake" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS="-fexceptions" -DZARVEL_TESTS=OFF -DZARVEL_BENCH=OFF -DZARVEL_WEB_FONTS="$fonts" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" "${launcher[@]}" >"$out/configure.log" \
  || { cat "$out/configure.log" >&2; exit 1; }
cmake --build "$out/cmake" --target zarvel -j "$jobs"

# ---------------------------------------------------------------- the site
# Assembled beside the site and renamed into place when complete.
next="$out/site.part"
rm -rf "$next"
mkdir -p "$next/licencias"
cp "$out/cmake/app/zarvel.js" "$out/cmake/app/zarvel.wasm" "$out/cmake/app/zarvel.data" "$next/"
cp "$here/web/index.html" "$next/index.html"
cp /usr/share/doc/fonts-liberation2/copyright "$next/licencias/fuentes-liberation-OFL.txt"
cp "$(echo "$deps"/work/freetype-*)/docs/FTL.TXT" "$next/licencias/freetype-FTL.txt"
cp "$(echo "$deps"/work/libpng-*)/LICENSE" "$next/licencias/libpng.txt"
cp "$(echo "$deps"/work/zlib-*)/LICENSE" "$next/licencias/zlib.txt" 2>/dev/null \
  || sed -n '/Copyright (C)/,/madler/p' "$(echo "$deps"/work/zlib-*)/zlib.h" >"$next/licencias/zlib.txt"
cat >"$next/licencias/LEAME.txt" <<TXT
ZARVEL - SIMULACIONES V1-2017, web version.
fuentes-liberation-OFL.txt: the Liberation fonts in zarvel.data (unmodified, SIL Open Font License 1.1).
freetype-FTL.txt, libpng.txt, zlib.txt: the libraries compiled into zarvel.wasm.
TXT
rm -rf "$site.old"
[ -d "$site" ] && mv "$site" "$site.old"
mv "$next" "$site"
rm -rf "$site.old"
echo "web.sh: site in $site ($(du -sh "$site" | cut -f1)); serve it with scripts/web.sh --serve"
