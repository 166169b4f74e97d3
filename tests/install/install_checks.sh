#!/usr/bin/env bash
# The installed project, checked as its users meet it.
# usage: install_checks.sh CHECK BUILD_DIR WORK_DIR VERSION [COMPILER [FLAGS]]
#   tree      installs BUILD_DIR into WORK_DIR/prefix and checks the layout
#   shot      the installed umbrafield-shot, started from /, draws the textured world
#   desktop   the installed desktop entry, its program and its icons
#   cmake     a program outside the tree built with find_package(Lumicore)
#   pkgconfig the same program built with `pkg-config --cflags --libs lumicore`
#   package   the Debian packages made by cpack, their contents and dependencies
#   lintian   lintian on those packages: no error, no warning
# Exit 77: a tool the check needs is missing.
set -euo pipefail
check=$1 build=$2 work=$3 version=$4 cxx=${5:-c++} flags=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
prefix=$work/prefix
debs=$work/debs

fail() { echo "FAIL $check: $*" >&2; exit 1; }
need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP $check: $tool is not installed" >&2; exit 77; }
  done
}
expect_file() { [ -f "$1" ] || fail "${1#"$work"/} is missing"; }

# The consumer program prints "lumicore VERSION pixel R G B" and checks the pixel itself.
run_consumer() {
  local out
  out=$(cd / && SDL_VIDEODRIVER=offscreen "$1") || fail "the consumer program failed: $out"
  echo "$out"
  case $out in
    "lumicore $version pixel "*) ;;
    *) fail "the consumer program reports '$out', not version $version" ;;
  esac
}

case $check in
tree)
  rm -rf "$prefix"
  cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install failed"
  for program in umbrafield umbrafield-shot umbrafield-lab lumicore-buttons; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is missing or not executable"
  done
  for texture in Floor04 rock stoneblocks marmorizato; do expect_file "$prefix/share/umbrafield/$texture.bmp"; done
  for state in N H P; do expect_file "$prefix/share/umbrafield/lab-offset$state.BMP"; done
  [ -z "$(find "$prefix/share/umbrafield" -mindepth 1 -type d)" ] || fail "share/umbrafield holds folders"
  for header in lumicore/lumicore.h lumicore/version.h platform/win32.h; do expect_file "$prefix/include/$header"; done
  grep -q "#define LUMICORE_VERSION \"$version\"" "$prefix/include/lumicore/version.h" ||
    fail "include/lumicore/version.h does not say $version"
  for library in liblumicore.a liblumicore-platform.a pkgconfig/lumicore.pc \
                 cmake/Lumicore/LumicoreConfig.cmake cmake/Lumicore/LumicoreConfigVersion.cmake; do
    [ -n "$(find "$prefix" -path "*/lib*/$library")" ] || fail "lib/$library is missing"
  done
  # Only what users of the programs and of the library need.
  [ ! -e "$prefix/lib/umbrafield" ] || fail "lib/umbrafield is installed"
  extra=$(cd "$prefix" && find bin -type f ! -name umbrafield ! -name umbrafield-shot ! -name 'lumicore-*' \
          ! -name 'umbrafield-*')
  [ -z "$extra" ] || fail "programs of the build installed: $extra"
  ;;

shot)
  need compare
  # Its picture is the build tree's own, textures and all: it found them
  # beside its bin/ wherever it was started.
  (cd "$build/umbrafield" && SDL_VIDEODRIVER=offscreen ./umbrafield-shot --frame 2 --out "$work/built.png" >/dev/null) ||
    fail "the build's umbrafield-shot failed"
  (cd / && SDL_VIDEODRIVER=offscreen "$prefix/bin/umbrafield-shot" --frame 2 --out "$work/installed.png" \
     >/dev/null 2>"$work/shot.err") || fail "the installed umbrafield-shot failed: $(cat "$work/shot.err")"
  [ ! -s "$work/shot.err" ] || fail "the installed umbrafield-shot complains: $(cat "$work/shot.err")"
  differing=$(compare -metric AE "$work/built.png" "$work/installed.png" null: 2>&1) || true
  [ "$differing" = 0 ] || fail "the installed program's picture differs from the build's in $differing pixels"
  ;;

desktop)
  need desktop-file-validate file
  entry=$prefix/share/applications/umbrafield.desktop
  expect_file "$entry"
  desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  [ -x "$prefix/bin/${exec_line%% *}" ] || fail "Exec=$exec_line is not an installed program"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  sizes=$(cd "$prefix/share/icons/hicolor" && ls -d -- */apps/"$icon.png" 2>/dev/null | cut -d/ -f1)
  [ -n "$sizes" ] || fail "no icon $icon in the hicolor theme"
  for size in $sizes; do
    path=$prefix/share/icons/hicolor/$size/apps/$icon.png
    described=$(file -b "$path")
    case $described in
      "PNG image data, ${size/x/ x }, "*) echo "$size: $described" ;;
      *) fail "hicolor/$size/apps/$icon.png is '$described'" ;;
    esac
  done
  ;;

cmake)
  need "$cxx"
  rm -rf "$work/cmake-consumer"
  cmake -S "$here/consumer" -B "$work/cmake-consumer" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
    >"$work/cmake-consumer.log" 2>&1 || { cat "$work/cmake-consumer.log"; fail "find_package(Lumicore) failed"; }
  grep -q "Lumicore $version from $prefix/" "$work/cmake-consumer.log" ||
    fail "the package found is not the one installed in $prefix: $(grep 'Lumicore ' "$work/cmake-consumer.log")"
  cmake --build "$work/cmake-consumer" >"$work/cmake-consumer-build.log" 2>&1 ||
    { cat "$work/cmake-consumer-build.log"; fail "the consumer does not build with find_package"; }
  run_consumer "$work/cmake-consumer/consumer"
  # The version file refuses the next major version.
  next=$(( ${version%%.*} + 1 )).0
  if cmake -S "$here/consumer" -B "$work/cmake-consumer-next" -DCMAKE_PREFIX_PATH="$prefix" \
       -DLUMICORE_WANTED="$next" >"$work/cmake-consumer-next.log" 2>&1; then
    fail "find_package(Lumicore $next) accepts version $version"
  fi
  ;;

pkgconfig)
  need pkg-config "$cxx"
  export PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name lumicore.pc)")
  [ "$(pkg-config --modversion lumicore)" = "$version" ] || fail "pkg-config gives version $(pkg-config --modversion lumicore)"
  # shellcheck disable=SC2046,SC2086
  "$cxx" -std=c++17 $flags "$here/consumer/main.cpp" -o "$work/pc-consumer" $(pkg-config --cflags --libs lumicore) ||
    fail "the consumer does not build with pkg-config"
  run_consumer "$work/pc-consumer"
  ;;

package)
  need cpack dpkg-deb dpkg-shlibdeps
  rm -rf "$debs"
  (cd "$build" && cpack -G DEB -B "$debs" >"$work/cpack.log" 2>&1) || { tail -n 30 "$work/cpack.log"; fail "cpack failed"; }
  arch=$(dpkg --print-architecture)
  demo=$debs/umbrafield_${version}_$arch.deb dev=$debs/liblumicore-dev_${version}_$arch.deb
  expect_file "$demo"
  expect_file "$dev"
  depends=$(dpkg-deb -f "$demo" Depends)
  echo "umbrafield Depends: $depends"
  # Computed from the programs' shared libraries, and what they load at run time.
  for library in libc6 libsdl2 libsdl2-ttf libglu1-mesa libpng16 libegl1 libegl-mesa0 libgl1-mesa-dri fonts-dejavu-core; do
    [[ $depends == *"$library"* ]] || fail "umbrafield does not depend on $library"
  done
  contents=$(dpkg-deb -c "$demo" | awk '{print $6}')
  for path in ./usr/bin/umbrafield ./usr/bin/umbrafield-shot ./usr/bin/lumicore-buttons ./usr/bin/umbrafield-lab \
              ./usr/share/umbrafield/Floor04.bmp ./usr/share/umbrafield/lab-offsetN.BMP \
              ./usr/share/man/man1/umbrafield-lab.1.gz ./usr/share/applications/umbrafield.desktop \
              ./usr/share/icons/hicolor/64x64/apps/umbrafield.png ./usr/share/man/man1/umbrafield.1.gz \
              ./usr/share/doc/umbrafield/copyright; do
    grep -qxF "$path" <<<"$contents" || fail "umbrafield lacks $path"
  done
  if grep -E '\.a$|/include/' <<<"$contents"; then fail "umbrafield holds the library's files"; fi
  contents=$(dpkg-deb -c "$dev" | awk '{print $6}')
  for name in liblumicore.a liblumicore-platform.a lumicore.pc LumicoreConfig.cmake lumicore.h win32.h; do
    grep -q "/$name\$" <<<"$contents" || fail "liblumicore-dev lacks $name"
  done
  ;;

lintian)
  need lintian
  lintian --fail-on error,warning "$debs"/*.deb ||
    fail "lintian reports errors or warnings"
  ;;

*) echo "unknown check $check" >&2; exit 2 ;;
esac
echo "ok $check"
