#!/usr/bin/env bash
# The installed project, checked as its users meet it.
# usage: install_checks.sh CHECK BUILD_DIR WORK_DIR VERSION [COMPILER [FLAGS]]
#   tree      installs BUILD_DIR into WORK_DIR/prefix and checks the layout
#   shot      the installed umbrafield-shot, started from /, draws the textured world
#   desktop   the installed desktop entries, their programs and their icons
#   metainfo  the installed AppStream metainfo: valid, and naming what is installed
#   cmake     a program outside the tree built with find_package(Lumicore)
#   pkgconfig the same program built with `pkg-config --cflags --libs lumicore`
#   package   the Debian packages made by cpack, their contents, dependencies and time stamps
#   lintian   lintian on those packages: no error, no warning, no information
#   reproducible  the packages built twice elsewhere, differently, are the same bytes
# Exit 77: a tool the check needs is missing.
set -euo pipefail
check=$1 build=$2 work=$3 version=$4 cxx=${5:-c++} flags=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/install/debs.sh
source "$here/debs.sh"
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
  # Under a umask that lets the group write, the folders are still rwxr-xr-x.
  (umask 0002 && cmake --install "$build" --prefix "$prefix" >"$work/install.log") || fail "cmake --install failed"
  writable=$(find "$prefix" -type d -perm /022)
  [ -z "$writable" ] || fail "installed folders that others can write: $writable"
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
  entries=$(cd "$prefix/share/applications" && echo *)
  [ "$entries" = "umbrafield-lab.desktop umbrafield.desktop" ] ||
    fail "share/applications holds '$entries', not the demo's and the lab's entries"
  for name in $entries; do
    entry=$prefix/share/applications/$name
    desktop-file-validate "$entry" || fail "desktop-file-validate refuses $name"
    exec_line=$(sed -n 's/^Exec=//p' "$entry")
    [ -x "$prefix/bin/${exec_line%% *}" ] || fail "$name: Exec=$exec_line is not an installed program"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    sizes=$(cd "$prefix/share/icons/hicolor" && ls -d -- */apps/"$icon.png" 2>/dev/null | cut -d/ -f1)
    [ -n "$sizes" ] || fail "$name: no icon $icon in the hicolor theme"
    for size in $sizes; do
      path=$prefix/share/icons/hicolor/$size/apps/$icon.png
      described=$(file -b "$path")
      case $described in
        "PNG image data, ${size/x/ x }, "*) echo "$icon $size: $described" ;;
        *) fail "hicolor/$size/apps/$icon.png is '$described'" ;;
      esac
    done
  done
  cmp -s "$prefix/share/icons/hicolor/64x64/apps/umbrafield.png" "$prefix/share/icons/hicolor/64x64/apps/umbrafield-lab.png" &&
    fail "the demo and the lab have the same icon"
  ;;

metainfo)
  need appstreamcli python3
  files=("$prefix"/share/metainfo/*.xml)
  [ -f "${files[0]}" ] || fail "share/metainfo holds no file"
  # Strict: infos fail too, but for the one that says the ids' domain is
  # unknown (the project has no domain of its own).
  appstreamcli validate --no-net --strict --override=cid-maybe-not-rdns=pedantic "${files[@]}" ||
    fail "appstreamcli refuses the metainfo"
  python3 "$here/metainfo_check.py" "$prefix" "$version" || fail "the metainfo does not describe the installation"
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
  need cpack dpkg-deb dpkg-shlibdeps dpkg-architecture objdump
  rm -rf "$debs"
  # Outside git (GIT_DIR names no repository) and without SOURCE_DATE_EPOCH,
  # the packages are stamped with the release's time, which the changelog says.
  (cd "$build" && env -u SOURCE_DATE_EPOCH GIT_DIR=/nonexistent cpack -G DEB -B "$debs" >"$work/cpack.log" 2>&1) ||
    { tail -n 30 "$work/cpack.log"; fail "cpack failed"; }
  arch=$(dpkg --print-architecture)
  demo=$debs/umbrafield_${version}_$arch.deb lab=$debs/umbrafield-lab_${version}_$arch.deb
  dev=$debs/liblumicore-dev_${version}_$arch.deb
  for deb in "$demo" "$lab" "$dev"; do expect_file "$deb"; done
  made=$(cd "$debs" && echo *.deb)
  [ "$(wc -w <<<"$made")" = 3 ] || fail "cpack made $made"

  # holds DEB PATTERN...: DEB holds a file under /usr matching each pattern.
  holds() {
    local deb=$1 pattern contents
    shift
    contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
    for pattern; do
      grep -qxE "\./usr/$pattern" <<<"$contents" || fail "$(dpkg-deb -f "$deb" Package) lacks /usr/$pattern"
    done
  }
  holds "$demo" bin/umbrafield bin/umbrafield-shot bin/lumicore-buttons share/umbrafield/Floor04.bmp \
        share/applications/umbrafield.desktop share/icons/hicolor/64x64/apps/umbrafield.png \
        share/man/man1/umbrafield.1.gz 'share/metainfo/[^/]*\.metainfo\.xml' \
        share/doc/umbrafield/copyright share/doc/umbrafield/changelog.gz
  holds "$lab" bin/umbrafield-lab share/umbrafield/lab-offsetN.BMP share/applications/umbrafield-lab.desktop \
        share/icons/hicolor/64x64/apps/umbrafield-lab.png share/man/man1/umbrafield-lab.1.gz \
        'share/metainfo/[^/]*\.metainfo\.xml' share/doc/umbrafield-lab/copyright share/doc/umbrafield-lab/changelog.gz
  holds "$dev" '.*/liblumicore\.a' '.*/liblumicore-platform\.a' '.*/lumicore\.pc' '.*/LumicoreConfig\.cmake' \
        include/lumicore/lumicore.h include/platform/win32.h share/doc/liblumicore-dev/copyright
  # dpkg refuses to install two packages that hold the same file.
  files() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ {print $6}' | sort; }
  for pair in "$demo $lab" "$demo $dev" "$lab $dev"; do
    read -r one other <<<"$pair"
    shared=$(comm -12 <(files "$one") <(files "$other"))
    [ -z "$shared" ] || fail "$(basename "$one") and $(basename "$other") both hold $shared"
  done

  # Dependencies: computed from each package's programs, plus what they load
  # at run time; the lab's on the demo's package of its own version.
  demo_depends=$(dpkg-deb -f "$demo" Depends) lab_depends=$(dpkg-deb -f "$lab" Depends)
  echo "umbrafield Depends: $demo_depends"
  echo "umbrafield-lab Depends: $lab_depends"
  for library in libc6 libsdl2 libsdl2-ttf libglu1-mesa libpng16 libegl1 libegl-mesa0 libgl1-mesa-dri fonts-dejavu-core; do
    [[ $demo_depends == *"$library"* ]] || fail "umbrafield does not depend on $library"
  done
  for library in "umbrafield (= $(dpkg-deb -f "$demo" Version))" libc6 libsdl2 libglu1-mesa; do
    [[ $lab_depends == *"$library"* ]] || fail "umbrafield-lab does not depend on $library"
  done
  [[ $demo_depends != *embree* ]] || fail "umbrafield depends on Embree"
  # What the lab alone links (Embree) is the lab's dependency, not the demo's.
  needed() { objdump -p "$@" | awk '$1 == "NEEDED" {print $2}' | sort -u; }
  rm -rf "$work/unpacked" && mkdir -p "$work/unpacked"
  dpkg-deb -x "$demo" "$work/unpacked/demo" && dpkg-deb -x "$lab" "$work/unpacked/lab"
  for soname in $(comm -23 <(needed "$work"/unpacked/lab/usr/bin/*) <(needed "$work"/unpacked/demo/usr/bin/*)); do
    library=$(dpkg -S "*/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/$soname" | head -n 1 | cut -d: -f1)
    echo "the lab alone links $soname, from $library"
    [[ $lab_depends == *"$library"* ]] || fail "umbrafield-lab does not depend on $library, whose $soname it links"
    [[ $demo_depends != *"$library"* ]] || fail "umbrafield depends on $library, which only the lab links"
  done
  for deb in "$demo" "$lab"; do
    recommends=$(dpkg-deb -f "$deb" Recommends)
    for package in zenity libdecor-0-plugin-1-cairo; do
      [[ $recommends == *"$package"* ]] || fail "$(basename "$deb") does not recommend $package"
    done
  done

  release=$(deb_changelog_epoch "$demo")
  for deb in "$demo" "$lab" "$dev"; do
    stray=$(deb_stamps "$deb" "$release")
    [ -z "$stray" ] || fail "$(basename "$deb") is not stamped $(date -u -d "@$release"), the changelog's time: $stray"
  done
  ;;

lintian)
  need lintian
  made=$(cd "$debs" && echo *.deb)
  [ "$(wc -w <<<"$made")" = 3 ] || fail "the packages to check are not there: $made"
  # Pedantic tags are shown, information fails as warnings and errors do.
  lintian -I --pedantic --fail-on error,warning,info "$debs"/*.deb ||
    fail "lintian reports errors, warnings or information"
  ;;

reproducible)
  need cmake cpack dpkg-deb faketime
  sources=$(cd "$here/../.." && pwd)
  root=$work/reproducible
  rm -rf "$root" && mkdir -p "$root"
  # build_packages DIR UMASK TZ CLOCK: builds what the packages hold in DIR,
  # with the clock CLOCK (faketime's offset) ahead, and packs it in DIR/debs.
  build_packages() {
    local dir=$1 started=$SECONDS
    (
      umask "$2"
      export TZ=$3
      unset SOURCE_DATE_EPOCH GIT_DIR
      # shellcheck disable=SC2016
      faketime -f "$4" bash -c '
        cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DUMBRAFIELD_TESTS=OFF -DUMBRAFIELD_BENCH=OFF &&
        cmake --build "$2" -j2 && cd "$2" && cpack -G DEB -B "$2/debs"' - "$sources" "$dir"
    ) >"$dir.log" 2>&1 || { tail -n 30 "$dir.log"; fail "the build in $dir failed (its log: $dir.log)"; }
    echo "built and packed in $dir in $((SECONDS - started)) s (umask $2, TZ=$3, clock $4)"
  }
  # Nothing shared with BUILD_DIR; the second build in a deeper folder of
  # other names, group-writable, fourteen hours ahead, more than a year on.
  mkdir -p "$root/a" "$root/b/elsewhere"
  build_packages "$root/a/build" 0022 UTC +0d
  build_packages "$root/b/elsewhere/out" 0002 Pacific/Kiritimati +400d

  names=$(cd "$root/a/build/debs" && echo *.deb)
  [ "$names" = "$(cd "$root/b/elsewhere/out/debs" && echo *.deb)" ] || fail "the two builds made different packages"
  same=0
  for name in $names; do
    one=$root/a/build/debs/$name other=$root/b/elsewhere/out/debs/$name
    if cmp -s "$one" "$other"; then
      echo "$name: the same $(stat -c %s "$one") bytes"
      same=$((same + 1))
    else
      echo "$name differs:"
      deb_differences "$one" "$other" "$root/differences/$name"
    fi
  done
  [ "$same" = "$(wc -w <<<"$names")" ] || fail "packages differ between the builds"

  # Stamped with the last commit's time, or outside git the release's.
  if ! epoch=$(git -C "$sources" log -1 --format=%ct -- . 2>/dev/null) || [ -z "$epoch" ]; then
    epoch=$(deb_changelog_epoch "$root/a/build/debs/umbrafield_${version}_$(dpkg --print-architecture).deb")
  fi
  for name in $names; do
    stray=$(deb_stamps "$root/a/build/debs/$name" "$epoch")
    [ -z "$stray" ] || fail "$name is not stamped $(date -u -d "@$epoch"): $stray"
  done
  ;;

*) echo "unknown check $check" >&2; exit 2 ;;
esac
echo "ok $check"
