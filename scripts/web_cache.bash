# Sourced by the scripts that keep what the browser build makes once per
# machine: the browser's libraries (scripts/web_libs.sh) and the page tests'
# npm modules (tests/web/run.sh, bench/web/run.sh).
#
# zelvora_web_cache prints that folder: ZELVORA_WEB_CACHE when set, else
# /var/cache/zelvora-web for root and ${XDG_CACHE_HOME:-~/.cache}/zelvora-web
# for anyone else, who cannot write under /var/cache.
zelvora_web_cache() {
  if [ -n "${ZELVORA_WEB_CACHE:-}" ]; then
    echo "$ZELVORA_WEB_CACHE"
  elif [ "$(id -u)" = 0 ]; then
    echo /var/cache/zelvora-web
  else
    echo "${XDG_CACHE_HOME:-$HOME/.cache}/zelvora-web"
  fi
}
