# Serves a folder on 127.0.0.1, on any free port; sourced by tests/web/run.sh
# and bench/web/run.sh and clock_pace.sh.
#   serve_site SITE LOG   sets server_pid and port, or fails
serve_site() {
  python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$1" >"$2" 2>&1 &
  server_pid=$!
  port=""
  for _ in $(seq 100); do
    # The server's first line names the port it took.
    port=$(sed -n 's/.* port \([0-9]*\) .*/\1/p' "$2" | head -n 1)
    [ -n "$port" ] && return 0
    sleep 0.1
  done
  echo "FAIL: the web server did not start" >&2
  cat "$2" >&2
  return 1
}
