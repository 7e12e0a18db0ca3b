#!/usr/bin/env bash
# scripts/setup.sh and scripts/web_cache.bash on made-up machines: a folder of
# stand-ins (id, dpkg-query, apt-cache, sudo) is the whole PATH, and setup.sh
# runs with ZELVORA_SETUP_DRY_RUN=1, so it prints what it would run as root.
#
#   setup_test.sh SCRIPTS_FOLDER
set -u
scripts=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/zelvora-setup-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A machine: ZELVORA_FAKE_UID is the user, ZELVORA_FAKE_INSTALLED=1 has every
# package installed, ZELVORA_FAKE_DEB_SRC=1 has a deb-src entry; sudo is there
# only when the case says so, and fails if it is ever run.
make_machine() {  # folder, sudo (yes/no)
  local bin=$1/bin
  mkdir -p "$bin"
  for tool in grep sed; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
  printf '#!/bin/sh\n[ "$1" = -u ] && echo "$ZELVORA_FAKE_UID"\n' >"$bin/id"
  printf '#!/bin/sh\n[ "$ZELVORA_FAKE_INSTALLED" = 1 ] && printf "install ok installed"\n' >"$bin/dpkg-query"
  printf '#!/bin/sh\n[ "$ZELVORA_FAKE_DEB_SRC" = 1 ] && echo "Version: 2.26.5+dfsg-1"\nexit 0\n' >"$bin/apt-cache"
  if [ "$2" = yes ]; then
    printf '#!/bin/sh\necho "sudo ran: $*" >&2\nexit 99\n' >"$bin/sudo"
  fi
  chmod +x "$bin"/*
}
make_machine "$work/with-sudo" yes
make_machine "$work/without-sudo" no
bash=$(command -v bash)

# The root prefix each way of becoming root gives a command.
as_root="env DEBIAN_FRONTEND=noninteractive"
by_sudo="sudo env DEBIAN_FRONTEND=noninteractive"

# exit: setup.sh's exit code. prefix: what the apt-get lines begin with ("-":
# nothing is run). names / does not name: packages the install line must and
# must not carry ("-": none).
while IFS='|' read -r name uid sudo installed debsrc purposes code prefix names not_names; do
  name=$(echo $name)
  [ -z "$name" ] || [ "${name:0:1}" = "#" ] && continue
  read -r uid sudo installed debsrc code <<<"$uid $sudo $installed $debsrc $code"
  prefix=$(echo $prefix)
  [ "$prefix" = root ] && prefix=$as_root
  [ "$prefix" = sudo ] && prefix=$by_sudo
  read -ra purposes <<<"$purposes"
  out=$(cd "$work" && env -i PATH="$work/$sudo/bin" ZELVORA_SETUP_DRY_RUN=1 ZELVORA_FAKE_UID="$uid" \
    ZELVORA_FAKE_INSTALLED="$([ "$installed" = all ] && echo 1 || echo 0)" \
    ZELVORA_FAKE_DEB_SRC="$([ "$debsrc" = yes ] && echo 1 || echo 0)" \
    "$bash" "$scripts/setup.sh" "${purposes[@]}" 2>"$work/err")
  got=$?
  err=$(cat "$work/err")
  [ "$got" = "$code" ] || { fail "$name: exit $got, expected $code ($err)"; continue; }
  case "$code" in
    0)
      [ -z "$err" ] || fail "$name: said on stderr: $err"
      if [ "$prefix" = - ]; then
        [ -z "$out" ] || fail "$name: ran something where nothing was missing: $out"
        continue
      fi
      grep -qxF "$prefix apt-get update -qq" <<<"$out" || fail "$name: no '$prefix apt-get update' in: $out"
      install=$(grep -F "apt-get install" <<<"$out")
      [ "${install#"$prefix apt-get install -y -qq --no-install-recommends "}" != "$install" ] ||
        fail "$name: the install line is not '$prefix apt-get install ... --no-install-recommends': $install"
      for p in $names; do
        [ "$p" = - ] || [[ " $install " == *" $p "* ]] || fail "$name: does not install $p: $install"
      done
      for p in $not_names; do
        [ "$p" = - ] || [[ " $install " != *" $p "* ]] || fail "$name: installs $p, which it does not need"
      done
      ;;
    1)
      [ -z "$out" ] || fail "$name: ran something without root: $out"
      [ "$(wc -l <<<"$err")" = 1 ] || fail "$name: more than one line on stderr: $err"
      grep -q 'needs root: run it as root, or install sudo$' <<<"$err" ||
        fail "$name: the line does not say to run as root or install sudo: $err"
      ;;
    2)
      grep -q '^usage: ' <<<"$err" || fail "$name: no usage line: $err"
      ;;
  esac
done <<'CASES'
# case                               | uid  | sudo         | installed | deb-src | purposes  | exit | prefix | names                                                     | does not name
root, nothing installed, no purpose  | 0    | without-sudo | none      | no      |           | 0    | root   | build-essential cmake gettext libsdl2-dev libmp3lame-dev fonts-noto-cjk | libgtest-dev xvfb clang python3 emscripten chromium
a sudoer plays                       | 1000 | with-sudo    | none      | no      | play      | 0    | sudo   | cmake libsdl2-ttf-dev libfontconfig-dev                   | libgtest-dev libbenchmark-dev strace openbox appstream
root tests                           | 0    | without-sudo | none      | yes     | test      | 0    | root   | cmake libgtest-dev libbenchmark-dev clang xvfb xdotool openbox strace | emscripten chromium
root builds the page                 | 0    | without-sudo | none      | no      | web       | 0    | root   | cmake emscripten node-acorn python3-fonttools dpkg-dev    | chromium libgtest-dev xvfb
a sudoer runs every test             | 1000 | with-sudo    | none      | no      | test web board | 0 | sudo | libgtest-dev emscripten chromium nodejs npm libcpp-httplib-dev postgresql-15 wrk | -
root runs the board                  | 0    | without-sudo | none      | no      | board     | 0    | root   | cmake libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpq-dev libssl-dev | postgresql-15 wrk libgtest-dev emscripten
root tests the board                 | 0    | without-sudo | none      | no      | test board | 0   | root   | libgtest-dev libpq-dev postgresql-15 python3 wrk          | emscripten chromium
root tests without the board         | 0    | without-sudo | none      | no      | test web  | 0    | root   | libgtest-dev chromium libcpp-httplib-dev                  | libpq-dev postgresql-15 wrk
neither root nor sudo, play          | 1000 | without-sudo | none      | yes     | play      | 1    | -      | -                                                         | -
neither root nor sudo, deb-src only  | 1000 | without-sudo | all       | no      | web       | 1    | -      | -                                                         | -
neither, nothing missing             | 1000 | without-sudo | all       | yes     | test web  | 0    | -      | -                                                         | -
a sudoer, nothing missing            | 1000 | with-sudo    | all       | yes     | test web  | 0    | -      | -                                                         | -
an unknown purpose                   | 0    | without-sudo | all       | yes     | tests     | 2    | -      | -                                                         | -
CASES

# The deb-src entry is written before the package lists are read again.
out=$(cd "$work" && env -i PATH="$work/with-sudo/bin" ZELVORA_SETUP_DRY_RUN=1 ZELVORA_FAKE_UID=1000 \
  ZELVORA_FAKE_INSTALLED=1 ZELVORA_FAKE_DEB_SRC=0 "$bash" "$scripts/setup.sh" web 2>&1)
[[ "$(sed -n 1p <<<"$out")" == "$by_sudo sh -c "*" /etc/apt/sources.list.d/zelvora-src."* ]] &&
  [ "$(sed -n 2p <<<"$out")" = "$by_sudo apt-get update -qq" ] ||
  fail "web without a deb-src entry: expected it written through sudo, then apt-get update: $out"

# Where the browser's libraries are kept.
while IFS='|' read -r name uid moved xdg home want; do
  name=$(echo $name)
  [ -z "$name" ] || [ "${name:0:1}" = "#" ] && continue
  read -r uid moved xdg home want <<<"$uid $moved $xdg $home $want"
  [ "$moved" = - ] && moved=""
  [ "$xdg" = - ] && xdg=""
  got=$(env -i PATH="$work/without-sudo/bin" ZELVORA_FAKE_UID="$uid" HOME="$home" \
    ${moved:+ZELVORA_WEB_CACHE=$moved} ${xdg:+XDG_CACHE_HOME=$xdg} \
    "$bash" -c 'source "$1" && zelvora_web_cache' _ "$scripts/web_cache.bash")
  [ "$got" = "$want" ] || fail "web cache, $name: $got, expected $want"
done <<'CASES'
# case                       | uid  | ZELVORA_WEB_CACHE | XDG_CACHE_HOME | HOME         | the cache
root                         | 0    | -                 | /root/xdg      | /root        | /var/cache/zelvora-web
a user                       | 1000 | -                 | -              | /home/aoi    | /home/aoi/.cache/zelvora-web
a user with XDG_CACHE_HOME   | 1000 | -                 | /srv/aoi-cache | /home/aoi    | /srv/aoi-cache/zelvora-web
moved, as root               | 0    | /srv/web          | -              | /root        | /srv/web
moved, as a user             | 1000 | /srv/web          | /srv/aoi-cache | /home/aoi    | /srv/web
CASES

[ "$failures" = 0 ] || exit 1
echo "PASS"
