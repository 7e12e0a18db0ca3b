#!/usr/bin/env bash
# The Debian package, as a player gets it:
#
#   deb_test.sh BUILD_DIR APP_ID VERSION
#
# cpack -G DEB makes zelvora_VERSION_ARCH.deb from the built game, its
# dependencies computed from the program's libraries plus fonts-noto-cjk;
# dpkg-deb -c and, once apt-get installed it on this machine, dpkg -L list the
# program, its data, the desktop entry, the icons, the metadata, the replay
# file type and its icons, every compiled catalogue and every language's rule
# pages; the desktop entry and the metadata carry their Japanese texts;
# shared-mime-info's trigger has made a .zrp file application/x-zelvora-replay
# for GLib; the installed zelvora answers --version and names the installed
# data and the per-user folder in --help; apt-get remove takes every file of
# it, and the type, away again.
#
# It installs and removes the package "zelvora" system-wide, so it needs root
# (skipped with 77 otherwise); a zelvora installed before is removed too.
set -u

build=$1
app_id=$2
version=$3

[ "$(id -u)" -eq 0 ] || { echo "SKIP: installing a package needs root"; exit 77; }
for tool in cpack apt-get dpkg dpkg-deb dpkg-shlibdeps python3 gio; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zelvora-deb.XXXXXX")
installed=""
apt_options=(-y -qq -o DPkg::Lock::Timeout=120)
export DEBIAN_FRONTEND=noninteractive

cleanup() {
  [ -n "$installed" ] && apt-get remove "${apt_options[@]}" zelvora >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for f in cpack.log apt.log; do
    [ -s "$work/$f" ] && { echo "--- $f" >&2; tail -n 20 "$work/$f" >&2; }
  done
  exit 1
}

start=$(date +%s)
(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 || fail "cpack failed"
deb="zelvora_${version}_$(dpkg --print-architecture).deb"
[ -f "$work/out/$deb" ] || fail "cpack made no $deb: $(ls "$work/out")"

depends=$(dpkg-deb -f "$work/out/$deb" Depends)
for package in fonts-noto-cjk libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libpng16-16 libc6; do
  grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends does not name $package: $depends"
done

expected=(/usr/bin/zelvora /usr/share/zelvora/config.txt /usr/share/zelvora/resource/gra/etc/icon.png
  "/usr/share/applications/$app_id.desktop" "/usr/share/metainfo/$app_id.metainfo.xml"
  "/usr/share/mime/packages/$app_id.xml")
for size in 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    "/usr/share/icons/hicolor/${size}x${size}/mimetypes/application-x-zelvora-replay.png")
done
# Every catalogue the build compiled, and the rule pages in each language:
# the Japanese ones where the game has always read them, the others in a
# folder named by the language's code.
catalogues=("$build"/data/lang/*.mo)
[ -f "${catalogues[0]}" ] || fail "the build compiled no catalogues into $build/data/lang"
for mo in "${catalogues[@]}"; do
  code=$(basename "$mo" .mo)
  expected+=("/usr/share/zelvora/lang/$code.mo")
  pages=/usr/share/zelvora/resource/gra/back
  [ "$code" = ja ] || pages+="/$code"
  for page in read1 read2 read3 hardread endlessread; do expected+=("$pages/$page.png"); done
done
# The replay type is known by what the system's database says; a home of our
# own keeps a player's database out.
replay_type() {
  printf 'ZRPL' >"$work/friend.zrp"
  HOME="$work/home" XDG_DATA_HOME="$work/home" XDG_DATA_DIRS=/usr/share GIO_USE_VFS=local \
    gio info -a standard::content-type "$work/friend.zrp" | sed -n 's/^ *standard::content-type: //p'
}

contents=$(dpkg-deb -c "$work/out/$deb" | awk '{print $NF}' | sed 's|^\./|/|')
for file in "${expected[@]}"; do
  grep -qxF "$file" <<<"$contents" || fail "dpkg-deb -c does not list $file"
done
[ "$(replay_type)" != application/x-zelvora-replay ] || fail "a .zrp is a replay before the package is installed"

(cd "$work/out" && apt-get install "${apt_options[@]}" "./$deb") >"$work/apt.log" 2>&1 || fail "apt-get install failed"
installed=1

listed=$(dpkg -L zelvora)
for file in "${expected[@]}"; do
  grep -qxF "$file" <<<"$listed" || fail "dpkg -L zelvora does not list $file"
  [ -f "$file" ] || fail "$file is listed but not installed"
done
for mo in "${catalogues[@]}"; do
  cmp -s "$mo" "/usr/share/zelvora/lang/$(basename "$mo")" || fail "the installed $(basename "$mo") is not the build's"
done
python3 "$(dirname "$0")/japanese_test.py" "/usr/share/applications/$app_id.desktop" \
  "/usr/share/metainfo/$app_id.metainfo.xml" || fail "the installed desktop entry or metadata lacks Japanese"

type=$(replay_type)
[ "$type" = application/x-zelvora-replay ] || fail "after installing, a .zrp is $type: shared-mime-info's trigger did not run"

[ "$(command -v zelvora)" = /usr/bin/zelvora ] || fail "zelvora on the PATH is $(command -v zelvora), not the package's"
answer=$(zelvora --version) || fail "zelvora --version ended with $?"
[ "$answer" = "ZELVORA $version" ] || fail "zelvora --version answered '$answer'"
help=$(HOME="$work/home" XDG_DATA_HOME="" zelvora --help) || fail "zelvora --help ended with $?"
grep -qxF "  /usr/share/zelvora" <<<"$help" || fail "--help does not name /usr/share/zelvora: $help"
grep -qxF "  $work/home/.local/share/zelvora" <<<"$help" || fail "--help does not name the per-user folder: $help"

apt-get remove "${apt_options[@]}" zelvora >>"$work/apt.log" 2>&1 || fail "apt-get remove failed"
installed=""
for file in "${expected[@]}"; do
  [ ! -e "$file" ] || fail "$file is still there after apt-get remove"
done
type=$(replay_type)
[ "$type" != application/x-zelvora-replay ] || fail "after apt-get remove, a .zrp is still a replay"
echo "PASS: $deb built, installed, answered and removed in $(($(date +%s) - start)) s"
