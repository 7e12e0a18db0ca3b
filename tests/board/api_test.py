#!/usr/bin/env python3
"""The board's API against the real server process.

    api_test.py --program build/zelvora-board --player PLAYER --backend sqlite
    api_test.py --program build/zelvora-board --player PLAYER --backend postgresql

On SQLite: the game's site and the board page are served; whole games played
from the seeds the server hands out (tests/board/board_player.cpp) are
accepted with the scores the rules reach; a table of forged and hostile
requests is answered with its reasons and nothing of it is listed; slow and
greedy clients are cut off and the server goes on; a server killed with
SIGKILL during a stream of submissions keeps every entry it acknowledged and
no half entry. On PostgreSQL 15 (started here in a temporary folder): two
servers share it, a token from one is submitted to the other, their boards
are equal, the same hostile table holds across them, one of them killed
during a stream loses nothing it acknowledged, a --read-only server on a
streaming replica (pg_basebackup, a hot standby) reads the same board and
refuses every POST, and the schema goes down and up under an operator's
--migrate-to. On SQLite a --read-only server shares the writer's file.

The servers run with a fake clock (a file both read, allowed only with
ZELVORA_BOARD_TESTING=1), so a two-minute game can arrive "two minutes" after
its token at once. Exit 0 when every check held, 1 when any failed, 77 when
PostgreSQL 15 is not installed (--backend postgresql only).
"""
import argparse
import http.client
import json
import os
import random
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

import replay_forge as forge

PG_BIN = "/usr/lib/postgresql/15/bin"
T0 = 1_800_000_000_000  # 2027-01-15 08:00 UTC
REPLAY_TYPE = "application/x-zelvora-replay"

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, flush=True)
    return condition


def key_of(n):
    return "%032x" % (0xB0A2D000 + n)


class Clock:
    """The fake clock every server of a test reads, in UTC milliseconds."""

    def __init__(self, folder):
        self.path = os.path.join(folder, "clock")
        self.set(T0)

    def set(self, ms):
        with open(self.path + ".new", "w") as f:
            f.write(str(ms))
        os.replace(self.path + ".new", self.path)
        self.now = ms


class Server:
    def __init__(self, program, args, clock):
        self.program, self.args, self.clock = program, args, clock
        self.process = None
        self.port = None
        self.start()

    def start(self):
        env = dict(os.environ, ZELVORA_BOARD_TESTING="1", SDL_AUDIODRIVER="dummy")
        env.pop("DISPLAY", None)
        self.process = subprocess.Popen(
            [self.program, "--listen", "127.0.0.1:0", "--fake-clock", self.clock.path, "--verifiers", "2",
             "--late-margin-ms", "600000"] + self.args,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, text=True)
        line = self.process.stdout.readline()
        if "serving http://127.0.0.1:" not in line:
            raise RuntimeError("the server did not start: " + line + self.process.stderr.read())
        self.port = int(line.split("127.0.0.1:")[1].split("/")[0])
        # Its stderr is read as it comes, so the server never waits on a full pipe.
        self.log = []
        threading.Thread(target=lambda: self.log.extend(self.process.stderr), daemon=True).start()

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        check(self.process.wait(timeout=60) == 0, "the server ends with 0 on SIGTERM")

    def kill(self):
        self.process.kill()
        self.process.wait()

    def alive(self):
        return self.process.poll() is None

    def request(self, method, path, body=None, headers=None, timeout=120):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        try:
            connection.request(method, path, body=body, headers=headers or {})
            response = connection.getresponse()
            data = response.read()
            return response.status, dict(response.getheaders()), data
        finally:
            connection.close()

    def json(self, method, path, payload=None, headers=None):
        body = None if payload is None else json.dumps(payload).encode()
        status, answer_headers, data = self.request(method, path, body,
                                                    dict({"Content-Type": "application/json"}, **(headers or {})))
        try:
            return status, json.loads(data), answer_headers
        except ValueError:
            return status, {"raw": data[:200]}, answer_headers

    def token(self, mode, player, name=None):
        status, body, _ = self.json("POST", "/api/games",
                                    {"mode": mode, "player": key_of(player), "name": name or "P%d" % player})
        check(status == 201, "a token for %s/%s: %s %s" % (mode, player, status, body))
        return body

    def submit(self, game_id, data, content_type=REPLAY_TYPE):
        status, headers, answer = self.request("POST", "/api/games/" + game_id, data, {"Content-Type": content_type})
        try:
            return status, json.loads(answer)
        except ValueError:
            return status, {"raw": answer[:200]}

    def board(self, query):
        status, body, _ = self.json("GET", "/api/board?" + query)
        check(status == 200, "GET /api/board?%s: %s %s" % (query, status, body))
        return body

    def raw(self, data, read_timeout=30, send_slowly=None):
        """Sends bytes on a new connection, then with send_slowly=(count, seconds) one byte
        more every so often, while reading the answer: its status (0 for none), body and
        the time it took."""
        started = time.monotonic()
        with socket.create_connection(("127.0.0.1", self.port), timeout=read_timeout) as s:
            def drip():
                try:
                    for _ in range(send_slowly[0]):
                        time.sleep(send_slowly[1])
                        s.sendall(b"x")
                except OSError:
                    pass

            try:
                s.sendall(data)
            except OSError:
                pass
            dripper = threading.Thread(target=drip, daemon=True) if send_slowly else None
            if dripper:
                dripper.start()
            answer = b""
            try:
                while True:
                    piece = s.recv(65536)
                    if not piece:
                        break
                    answer += piece
            except OSError:
                pass
            took = time.monotonic() - started
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
        status = int(answer.split(b" ")[1]) if answer.startswith(b"HTTP/1.1 ") else 0
        body = answer.split(b"\r\n\r\n", 1)[1] if b"\r\n\r\n" in answer else b""
        return status, body, took


def error_of(body):
    return body.get("error") if isinstance(body, dict) else None


class Games:
    """Games of the tokens' seeds, each played once by the player program;
    each file of one is made new by its date, as a game played again would be."""

    def __init__(self, player):
        self.player = player
        self.played = {}
        self.date = 1_765_800_000

    def game(self, token):
        key = (token["mode"], token["seed"], token.get("day"))
        if key not in self.played:
            self.played[key] = forge.played(self.player, token["mode"], int(token["seed"]), token.get("day"))
        return self.played[key]

    def file(self, token, change=None):
        """The token's game as the board takes it, with a date of its own;
        `change` may alter the decoded game first."""
        replay = forge.decode(forge.encode(self.game(token)))
        self.date += 1
        replay.date = self.date
        if change:
            change(replay)
        return forge.encode(replay)

    def span(self, token):
        return forge.clock_span_ms(self.game(token).stream)


def issue_and_submit(servers, clock, games, plays):
    """Issues a token per play from the first server at one time, then submits
    each to the next server in turn once every game's clock has run."""
    tokens = [servers[0].token(mode, player) for mode, player in plays]
    clock.set(clock.now + max(games.span(token) for token in tokens) + 1000)
    results = []
    for i, token in enumerate(tokens):
        server = servers[(i + 1) % len(servers)]
        data = games.file(token)
        status, body = server.submit(token["id"], data)
        results.append((token, data, status, body))
    clock.set(clock.now + 1000)
    return results


def test_site(server):
    for path, status, content_type in [("/", 200, "text/html"), ("/zelvora.wasm", 200, "application/wasm"),
                                       ("/zelvora.data", 200, "application/octet-stream"),
                                       ("/board/", 200, "text/html"), ("/board/board.js", 200, "text/javascript"),
                                       ("/board", 301, None), ("/missing.js", 404, "application/json"),
                                       ("/../../etc/passwd", 404, "application/json")]:
        got, headers, _ = server.request("GET", path)
        check(got == status, "GET %s: %s, not %s" % (path, got, status))
        if content_type:
            check(headers.get("Content-Type", "").startswith(content_type),
                  "GET %s is %s, not %s" % (path, headers.get("Content-Type"), content_type))
    _, _, page = server.request("GET", "/board/")
    check(b"board.js" in page, "the board page is the board's")


def test_played_games_are_listed(servers, clock, games):
    plays = [("normal", 1), ("normal", 2), ("hard", 3), ("hard", 4), ("endless", 5), ("daily", 6), ("daily", 7)]
    scores = {}
    for token, data, status, body in issue_and_submit(servers, clock, games, plays):
        game = forge.decode(data)
        check(status == 201, "%s is accepted: %s %s" % (token["mode"], status, body))
        if status == 201:
            scores[token["name"]] = body["score"]
            check(body["score"] == game.score and body["chain"] == game.chain,
                  "%s scores what its game did: %s" % (token["mode"], body))
            check(body["replay"] == "/api/replays/%s.zrp" % token["id"], "%s names its replay" % token["mode"])
            got, headers, replay = servers[-1].request("GET", body["replay"])
            check(got == 200 and replay == data, "%s's replay comes back as sent" % token["mode"])
            check(headers.get("Content-Type") == REPLAY_TYPE, "a replay is served as a replay")
    check(len(games.played) == 6, "the day's challenge is one game for everyone: %d games" % len(games.played))
    for server in servers:
        for mode, names in [("normal", ["P1", "P2"]), ("hard", ["P3", "P4"]), ("endless", ["P5"]),
                            ("daily", ["P6", "P7"])]:
            rows = server.board("mode=%s" % mode)["rows"]
            expected = sorted(names, key=lambda name: -scores.get(name, 0))
            check(sorted(row["name"] for row in rows) == sorted(names) and
                  [row["score"] for row in rows] == sorted((scores.get(n, 0) for n in names), reverse=True),
                  "the %s board on :%d: %s, not %s" % (mode, server.port, rows, expected))
    if len(servers) > 1:
        for query in ["mode=normal", "mode=hard&period=day", "mode=endless&period=week", "mode=normal&around=P1",
                      "mode=daily"]:
            boards = [server.board(query) for server in servers]
            check(all(board == boards[0] for board in boards), "every server reads the same board: " + query)


def test_hostile_table(servers, clock, games):
    """Every case on a day's challenge, whose one game every daily token
    shares, made new by its date for each; a few on board games of their own."""
    a, b = servers[0], servers[-1]
    listed_before = {mode: len(a.board("mode=%s&limit=100" % mode)["rows"]) for mode in ("normal", "daily")}
    players = iter(range(20, 80))

    def token(mode="daily"):
        return a.token(mode, next(players))

    def patched(data, at, value, size):
        data = bytearray(data)
        data[at:at + size] = value.to_bytes(size, "little")
        return bytes(data)

    def with_crc(data):
        import zlib
        import struct
        return data[:-4] + struct.pack("<I", zlib.crc32(data[:-4]))

    first = token()
    span = games.span(first)
    normal_token = token("normal")
    other_normal = token("normal")

    def set_field(name, value):
        return lambda replay: setattr(replay, name, value)

    def squeeze(replay):
        replay.stream = forge.squeezed(replay.stream, 40)

    def draws(replay):
        replay.stream = forge.with_draws(replay.stream)

    normal = games.file(first)
    # (what, token, bytes, content type, clock offset after the token, expected status, expected error)
    cases = [
        ("a reused token", "used", lambda t: games.file(first), REPLAY_TYPE, span + 1000, 409, "token-used"),
        ("the same bytes twice", "fresh", lambda t: normal, REPLAY_TYPE, span + 1000, 409, "already-submitted"),
        ("a file of format 2", "fresh", lambda t: games.file(t, set_field("fmt", 2)), REPLAY_TYPE, span + 1000,
         422, "not-format-3"),
        ("a file of format 1", "fresh", lambda t: forge.recorded_bytes("normal"), REPLAY_TYPE, span + 1000, 422,
         "not-format-3"),
        ("a file cut short", "fresh", lambda t: games.file(t)[:-10], REPLAY_TYPE, span + 1000, 422,
         "damaged-replay"),
        ("a header claiming 64 MiB", "fresh", lambda t: patched(games.file(t), 31, 64 << 20, 4), REPLAY_TYPE,
         span + 1000, 422, "longer-than-board-allows"),
        ("another game version", "fresh", lambda t: games.file(t, set_field("game_version", 0x010001)),
         REPLAY_TYPE, span + 1000, 422, "other-game-version"),
        ("another mode than the token's", "fresh", lambda t: games.file(t, set_field("mode", 1)), REPLAY_TYPE,
         span + 1000, 422, "mode-mismatch"),
        ("another seed than the token's", "fresh", lambda t: games.file(t, set_field("seed", 12345)), REPLAY_TYPE,
         span + 1000, 422, "seed-mismatch"),
        ("another day than the token's", "fresh", lambda t: games.file(t, set_field("day", "2027-01-14")),
         REPLAY_TYPE, span + 1000, 422, "day-mismatch"),
        ("a seed told as chosen", "fresh",
         lambda t: games.file(t, lambda r: (setattr(r, "source", forge.SOURCES["chosen"]), setattr(r, "day", ""))),
         REPLAY_TYPE, span + 1000, 422, "seed-source-mismatch"),
        ("another board game's seed", normal_token, lambda t: games.file(other_normal), REPLAY_TYPE,
         games.span(other_normal) + 1000, 422, "seed-mismatch"),
        ("drawn numbers inserted", "fresh", lambda t: games.file(t, draws), REPLAY_TYPE, span + 1000, 422,
         "not-fair"),
        ("a squeezed clock", "fresh", lambda t: games.file(t, squeeze), REPLAY_TYPE, span // 40 + 1000, 422,
         "not-fair"),
        ("another content type", "fresh", lambda t: games.file(t), "application/octet-stream", span + 1000,
         415, "wrong-content-type"),
        ("a header with a score the game did not reach", "fresh",
         lambda t: games.file(t, lambda r: setattr(r, "score", r.score + 50)), REPLAY_TYPE, span + 1000,
         422, "header-disagrees"),
        ("an arrival sooner than the game's clock", "fresh", lambda t: games.file(t), REPLAY_TYPE, span // 2,
         422, "arrived-too-early"),
        ("an arrival later than the clock and the margin", "fresh", lambda t: games.file(t), REPLAY_TYPE,
         span + 600_000 + 1000, 422, "arrived-too-late"),
        # A token lives for the longest game (32 minutes) and the margin (10 minutes here).
        ("a token that expired", "fresh", lambda t: games.file(t), REPLAY_TYPE, 43 * 60_000, 410,
         "token-expired"),
        ("a game no token names", "unknown", lambda t: games.file(first), REPLAY_TYPE, span + 1000, 404,
         "no-such-game"),
    ]

    # The entry whose token and bytes the first two cases use again.
    clock.set(clock.now + span + 1000)
    status, body = b.submit(first["id"], normal)
    check(status == 201, "the first game goes through: %s %s" % (status, body))
    for what, which, make, content_type, offset, status, error in cases:
        game = first if which in ("used", "unknown") else which if isinstance(which, dict) else token()
        game_id = "0123456789abcdef0123456789abcdef" if which == "unknown" else game["id"]
        data = make(game)
        clock.set(clock.now + offset)
        got, body = b.submit(game_id, data, content_type)
        check(got == status and error_of(body) == error,
              "%s: %s %s, not %s %s" % (what, got, body, status, error))
        if error == "not-fair":
            check(body.get("fair", "").startswith("fair: no ("), "%s says why: %s" % (what, body))
        clock.set(clock.now + 1000)

    for what, name, error in [("HTML", "<b>x</b>", "bad-name"), ("SQL", "x'); DROP TABLE players;--", "bad-name"),
                              ("a taken name", "P1", "name-taken"), ("a script", "<script>", "bad-name")]:
        status, body, _ = b.json("POST", "/api/games", {"mode": "normal", "player": key_of(90), "name": name})
        check(status in (400, 409) and error_of(body) == error, "a name with %s: %s %s" % (what, status, body))
    status, body, _ = a.json("POST", "/api/games", {"mode": "normal", "player": "not a key", "name": "Z"})
    check(error_of(body) == "bad-player-key", "a key that is no key: %s" % body)

    for mode in ("normal", "daily"):
        rows = a.board("mode=%s&limit=100" % mode)["rows"]
        expected = listed_before[mode] + (1 if mode == "daily" else 0)
        check(len(rows) == expected, "only the first game of the table is listed on %s: %d rows" % (mode, len(rows)))
        check(all("<" not in row["name"] and "'" not in row["name"] for row in rows), "no hostile name is listed")


def test_greedy_and_slow_clients(server):
    head = (b"POST /api/games/0123456789abcdef0123456789abcdef HTTP/1.1\r\nHost: x\r\n"
            b"Content-Type: application/x-zelvora-replay\r\n")
    # A body of 10 MB announced: refused from its length, before it is read.
    status, body, took = server.raw(head + b"Content-Length: 10485760\r\n\r\n", read_timeout=10)
    check(status == 413 and b"body-too-large" in body, "10 MB announced: %s %s" % (status, body[:80]))
    check(took < 4, "refused without waiting for the body (%.1f s)" % took)
    # ... and sent in full by a client that does not wait: it still reads the refusal.
    status, body, _ = server.raw(head + b"Content-Length: 10485760\r\n\r\n" + b"\0" * 10485760)
    check(status == 413, "10 MB sent at once: %s" % status)
    status, body, _ = server.raw(head + b"Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n")
    check(status == 411 and b"body-without-length" in body, "a chunked body: %s %s" % (status, body[:80]))
    status, body, _ = server.raw(b"GET /api/board HTTP/1.1\r\n" + b"X-Filler: " + b"y" * 8000 + b"\r\n" * 1 +
                                 b"".join(b"X-%d: %s\r\n" % (i, b"z" * 1000) for i in range(1500)) + b"\r\n")
    check(status in (0, 400), "1.5 MB of headers: %s" % status)

    results = {}

    def stalled():
        results["stalled"] = server.raw(b"GET /api/board HTTP/1.1\r\nHost: x\r\n", read_timeout=30)

    def dripping():
        # Headers, then one byte of the body every second: the request's deadline ends it.
        results["dripping"] = server.raw(head + b"Content-Length: 5000\r\n\r\n", read_timeout=40,
                                         send_slowly=(30, 1.0))

    threads = [threading.Thread(target=stalled), threading.Thread(target=dripping)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    status, body, took = results["stalled"]
    check(status == 408 and b"request-too-slow" in body, "headers that stop: %s %s" % (status, body[:80]))
    check(took < 20, "a stalled client is let go (%.1f s)" % took)
    status, body, took = results["dripping"]
    check(status == 408, "a body sent a byte a second: %s %s" % (status, body[:80]))
    check(took < 25, "a dripping client is let go (%.1f s)" % took)
    status, body, _ = server.json("GET", "/api/health")
    check(status == 200 and body.get("ok"), "the server goes on")


def test_killed_during_a_stream(servers, clock, games, restart):
    """Submissions flow to the last server from four threads; it is killed
    with SIGKILL after the first acknowledgements; once it is back, every
    acknowledged entry is there, and every game is either whole on the board
    or not there at all with its token still unused."""
    target = servers[-1]
    tokens = []
    for player in range(100, 106):
        for _ in range(8):
            tokens.append(servers[0].token("daily", player))
    clock.set(clock.now + games.span(tokens[0]) + 1000)
    files = {t["id"]: games.file(t) for t in tokens}
    acknowledged, lock = [], threading.Lock()
    queue = list(tokens)

    def stream():
        while True:
            with lock:
                if not queue:
                    return
                token = queue.pop()
            try:
                status, body = target.submit(token["id"], files[token["id"]])
            except OSError:
                continue
            if status == 201:
                with lock:
                    acknowledged.append(token["id"])

    threads = [threading.Thread(target=stream) for _ in range(4)]
    for thread in threads:
        thread.start()
    kill_after = random.randint(3, 30)
    while len(acknowledged) < kill_after and any(t.is_alive() for t in threads):
        time.sleep(0.005)
    target.kill()
    for thread in threads:
        thread.join()
    check(len(acknowledged) >= 3, "acknowledgements came before the kill: %d" % len(acknowledged))
    restart()
    whole, missing = 0, 0
    for token in tokens:
        status, _, replay = target.request("GET", "/api/replays/%s.zrp" % token["id"])
        present = status == 200
        if token["id"] in acknowledged:
            check(present and replay == files[token["id"]], "acknowledged entry %s is kept" % token["id"])
        if present:
            whole += 1
            # Only a player's best is a row; the entry is on the player's row or behind a better one.
            check(replay == files[token["id"]], "entry %s is whole" % token["id"])
        else:
            missing += 1
            status, body = target.submit(token["id"], games.file(token))
            check(status == 201, "a game never committed keeps its token: %s %s" % (status, body))
    players = {t["id"]: t["name"] for t in tokens}
    names = {row["name"] for row in target.board("mode=daily&limit=100")["rows"]}
    check(all(players[i] in names for i in acknowledged), "every acknowledging player is on the board")
    print("killed during the stream after %d acknowledgements: %d acknowledged in all, %d kept, %d not committed"
          % (kill_after, len(acknowledged), whole, missing), flush=True)


def test_read_only(program, store, site, clock, writer, games, wait_for_replica=lambda: None):
    """A --read-only server on the writer's database (or its streaming
    replica): it starts without migrating or writing, reads what the writer
    reads, refuses every POST with read-only-server, and one on a database
    never migrated does not start."""
    # It reads the writer's entries right after they are made: it keeps no answer a moment.
    reader = Server(program, store + ["--site", site, "--read-only", "--keep-answers-ms", "0"], clock)
    try:
        token, data, status, body = issue_and_submit([writer], clock, games, [("normal", 8)])[0]
        check(status == 201, "a game for the reader to see: %s %s" % (status, body))
        wait_for_replica()
        for query in ["mode=normal", "mode=hard&period=day", "mode=normal&around=P8", "mode=daily"]:
            check(reader.board(query) == writer.board(query), "the reader reads the writer's board: " + query)
        got, _, replay = reader.request("GET", "/api/replays/%s.zrp" % token["id"])
        check(got == 200 and replay == data, "the reader serves replays")
        status, daily, _ = reader.json("GET", "/api/daily")
        check(status == 200 and daily == writer.json("GET", "/api/daily")[1], "the reader's daily is the writer's")
        posts = [reader.json("POST", "/api/games", {"mode": "normal", "player": key_of(9), "name": "P9"})[:2]]
        fresh = writer.token("normal", 10)
        clock.set(clock.now + games.span(fresh) + 1000)
        posts.append(reader.submit(fresh["id"], games.file(fresh)))
        for status, body in posts:
            check(status == 503 and error_of(body) == "read-only-server", "a reader refuses a POST: %s %s" % (
                status, body))
        status, body = writer.submit(fresh["id"], games.file(fresh))
        check(status == 201, "a game refused by the reader is taken by the writer after: %s %s" % (status, body))
    finally:
        reader.stop()


def test_read_only_needs_a_migrated_database(program, store, site):
    out = subprocess.run([program, "--listen", "127.0.0.1:0", "--site", site, "--read-only"] + store,
                         capture_output=True, text=True, timeout=60)
    check(out.returncode == 1 and "schema version" in out.stderr,
          "--read-only on a database never migrated ends: %d %s" % (out.returncode, out.stderr))


def make_site(folder):
    site = os.path.join(folder, "site")
    os.makedirs(site)
    for name, data in [("index.html", b"<!doctype html><title>ZELVORA</title>"), ("zelvora.wasm", b"\0asm"),
                       ("zelvora.data", b"\1\2\3")]:
        with open(os.path.join(site, name), "wb") as f:
            f.write(data)
    return site


def start_postgres(folder):
    """PostgreSQL 15 on a Unix socket in `folder`; its connection string."""
    data, log = os.path.join(folder, "pg"), os.path.join(folder, "pg.log")
    as_user = ["runuser", "-u", "postgres", "--"] if os.geteuid() == 0 else []
    if os.geteuid() == 0:
        shutil.chown(folder, "postgres")
    subprocess.run(as_user + [PG_BIN + "/initdb", "-D", data, "--auth=trust", "-U", "postgres", "-N", "-E", "UTF8",
                              "--locale=C.UTF-8"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(as_user + [PG_BIN + "/pg_ctl", "-D", data, "-l", log, "-w", "-t", "60", "-o",
                              "-k %s -c listen_addresses= -p 5432 -F -c max_connections=100" % folder, "start"],
                   check=True, stdout=subprocess.DEVNULL)
    return "host=%s port=5432 user=postgres dbname=postgres" % folder, lambda: subprocess.run(
        as_user + [PG_BIN + "/pg_ctl", "-D", data, "-m", "immediate", "stop"], stdout=subprocess.DEVNULL)


def start_replica(folder, primary_folder):
    """A streaming replica of the PostgreSQL in `primary_folder`, a hot standby
    on its own socket: its connection string, a wait until it has replayed
    everything the primary wrote, and its stop."""
    replica = os.path.join(folder, "replica")
    os.makedirs(replica)
    as_user = ["runuser", "-u", "postgres", "--"] if os.geteuid() == 0 else []
    if os.geteuid() == 0:
        shutil.chown(replica, "postgres")
    data, log = os.path.join(replica, "pg"), os.path.join(replica, "pg.log")
    subprocess.run(as_user + [PG_BIN + "/pg_basebackup", "-h", primary_folder, "-p", "5432", "-U", "postgres",
                              "-D", data, "-R", "-X", "stream"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(as_user + [PG_BIN + "/pg_ctl", "-D", data, "-l", log, "-w", "-t", "60", "-o",
                              "-k %s -c listen_addresses= -p 5433 -F -c hot_standby=on" % replica, "start"],
                   check=True, stdout=subprocess.DEVNULL)
    psql = PG_BIN + "/psql"

    def wait():
        primary_lsn = subprocess.run(as_user + [psql, "-h", primary_folder, "-p", "5432", "-U", "postgres", "-tAc",
                                                "SELECT pg_current_wal_lsn()"], capture_output=True, text=True,
                                     check=True).stdout.strip()
        for _ in range(300):
            caught_up = subprocess.run(as_user + [psql, "-h", replica, "-p", "5433", "-U", "postgres", "-tAc",
                                                  "SELECT pg_last_wal_replay_lsn() >= '%s'" % primary_lsn],
                                       capture_output=True, text=True, check=True).stdout.strip()
            if caught_up == "t":
                return
            time.sleep(0.1)
        check(False, "the replica replays what the primary wrote within 30 s")

    return "host=%s port=5433 user=postgres dbname=postgres" % replica, wait, lambda: subprocess.run(
        as_user + [PG_BIN + "/pg_ctl", "-D", data, "-m", "immediate", "stop"], stdout=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--player", required=True)
    parser.add_argument("--backend", choices=["sqlite", "postgresql"], required=True)
    args = parser.parse_args()
    if args.backend == "postgresql" and not os.path.exists(PG_BIN + "/initdb"):
        print("SKIP: PostgreSQL 15 is not installed (postgresql-15)")
        return 77
    folder = tempfile.mkdtemp(prefix="zelvora-board-api-")
    os.chmod(folder, 0o755)
    servers, stop_database = [], None
    try:
        clock, games, site = Clock(folder), Games(args.player), make_site(folder)
        if args.backend == "sqlite":
            test_read_only_needs_a_migrated_database(args.program, ["--data", os.path.join(folder, "empty")], site)
            store = ["--data", os.path.join(folder, "data")]
            servers = [Server(args.program, store + ["--site", site], clock)]
        else:
            database, stop_database = start_postgres(folder)
            store = ["--database", database]
            # The checks read one server's board right after the other's entry: nothing is kept a moment.
            servers = [Server(args.program, store + ["--site", site, "--keep-answers-ms", "0"], clock)
                       for _ in range(2)]
        test_site(servers[0])
        test_played_games_are_listed(servers, clock, games)
        test_hostile_table(servers, clock, games)
        if args.backend == "sqlite":
            test_greedy_and_slow_clients(servers[0])
        test_killed_during_a_stream(servers, clock, games, lambda: servers[-1].start())
        if args.backend == "sqlite":
            test_read_only(args.program, store, site, clock, servers[0], games)
        else:
            replica, wait_for_replica, stop_replica = start_replica(folder, folder)
            try:
                test_read_only(args.program, ["--database", replica], site, clock, servers[0], games, wait_for_replica)
            finally:
                stop_replica()
        if args.backend == "postgresql":
            before = servers[0].board("mode=daily&limit=100")
            for server in servers:
                server.stop()
            for version, expected in [(1, "schema version 1, was 3"), (3, "schema version 3, was 1")]:
                out = subprocess.run([args.program, "--migrate-to", str(version)] + store, capture_output=True,
                                     text=True)
                check(out.returncode == 0 and expected in out.stdout, "--migrate-to %d: %s%s" % (
                    version, out.stdout, out.stderr))
            servers = [Server(args.program, store + ["--site", site], clock)]
            check(servers[0].board("mode=daily&limit=100") == before, "the board is the same after down and up")
        for server in servers:
            if server.alive():
                server.stop()
    finally:
        for server in servers:
            if server.alive():
                server.kill()
        if stop_database:
            stop_database()
        shutil.rmtree(folder, ignore_errors=True)
    print("%d failed checks" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
