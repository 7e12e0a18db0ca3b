#!/usr/bin/env python3
"""Submissions to a board server until its verifiers' queue answers 503.

    submit_bench.py --program build/zelvora-board --player build/zelvora_board_player
                    [--verifiers N] [--seconds S]

Serves a fresh SQLite board with N verifiers (one per core unless given),
issues day's-challenge tokens (every one of a day shares its seed), plays
the day's game once with the board's test player (a busy two-minute NORMAL
game of some 7,000 frames), then submits it, made new by its date for each
token, from more and more clients at once, each client sending its next
game as soon as the last one was answered: 1, 2, 4, ... clients for S
seconds each. For each step: accepted games per second, per verifier, and
the 503 answers; the server's memory, with its verifiers', at rest and at
the most under load.
The server runs with a fake clock (ZELVORA_BOARD_TESTING=1) set past every
game's clock time, and trusts X-Forwarded-For from 127.0.0.1 so every token
comes from an address of its own and the rate limits stay out of the way.
"""
import argparse
import http.client
import json
import os
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "board"))
import replay_forge as forge  # noqa: E402

T0 = 1_800_000_000_000


def memory(pid):
    """VmRSS and VmHWM in MB of a process and its children, summed."""
    pids = [pid]
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            pids += [int(p) for p in f.read().split()]
    except OSError:
        pass
    rss = hwm = 0
    for p in pids:
        try:
            with open("/proc/%d/status" % p) as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        rss += int(line.split()[1])
                    if line.startswith("VmHWM:"):
                        hwm += int(line.split()[1])
        except OSError:
            pass
    return rss / 1024, hwm / 1024, len(pids) - 1


def request(port, method, path, body, headers):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=600)
    try:
        connection.request(method, path, body=body, headers=headers)
        response = connection.getresponse()
        return response.status, response.read()
    finally:
        connection.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--player", required=True)
    parser.add_argument("--verifiers", type=int, default=os.cpu_count())
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--max-clients", type=int, default=64)
    args = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="zelvora-submit-bench-")
    clock = os.path.join(folder, "clock")
    with open(clock, "w") as f:
        f.write(str(T0))
    env = dict(os.environ, ZELVORA_BOARD_TESTING="1", SDL_AUDIODRIVER="dummy")
    env.pop("DISPLAY", None)
    server = subprocess.Popen([args.program, "--listen", "127.0.0.1:0", "--data", os.path.join(folder, "data"),
                               "--site", folder, "--verifiers", str(args.verifiers), "--fake-clock", clock,
                               "--trust-proxy", "127.0.0.1", "--late-margin-ms", str(24 * 3_600_000)],
                              stdout=subprocess.PIPE, env=env, text=True)
    port = int(server.stdout.readline().split("127.0.0.1:")[1].split("/")[0])
    try:
        tokens, lock, date = [], threading.Lock(), [1_765_800_000]
        needed = int(args.seconds * 50 * args.verifiers * 4) + 200
        for n in range(needed):
            status, body = request(port, "POST", "/api/games", json.dumps(
                {"mode": "daily", "player": "%032x" % (0x5EED0000 + n), "name": "B%d" % n}),
                {"Content-Type": "application/json", "X-Forwarded-For": "10.%d.%d.%d" % (n >> 16, n >> 8 & 255,
                                                                                         n & 255)})
            if status != 201:
                raise RuntimeError("token %d: %s %s" % (n, status, body))
            tokens.append(json.loads(body))
        game = forge.played(args.player, "daily", int(tokens[0]["seed"]), tokens[0]["day"])
        print("the day's game: %d frames, score %d, clock %.1f s, file %d bytes" % (
            game.frames, game.score, forge.clock_span_ms(game.stream) / 1000, len(forge.encode(game))))
        with open(clock, "w") as f:
            f.write(str(T0 + forge.clock_span_ms(game.stream) + 1000))
        time.sleep(1)
        rss, hwm, workers = memory(server.pid)
        print("at rest: server and %d verifiers: VmRSS %.0f MB, VmHWM %.0f MB; load average %s" % (
            workers, rss, hwm, open("/proc/loadavg").read().split()[:3]))
        print("clients  accepted/s  per verifier  503/s  other  mean answer ms  load average")
        peak = [0.0, 0.0]
        for clients in [1, 2, 4, 8, 16, 32, 64, 128]:
            if clients > args.max_clients:
                break
            counts = {"ok": 0, "busy": 0, "other": 0}
            answer_ms = []
            stop_at = time.monotonic() + args.seconds

            def client():
                while time.monotonic() < stop_at:
                    with lock:
                        if not tokens:
                            return
                        game_id = tokens.pop()["id"]
                        date[0] += 1
                        game.date = date[0]
                        data = forge.encode(game)
                    started = time.monotonic()
                    status, _ = request(port, "POST", "/api/games/" + game_id, data,
                                        {"Content-Type": "application/x-zelvora-replay"})
                    with lock:
                        answer_ms.append((time.monotonic() - started) * 1000)
                        counts["ok" if status == 201 else "busy" if status == 503 else "other"] += 1

            def sample():
                while time.monotonic() < stop_at:
                    r, h, _ = memory(server.pid)
                    peak[0], peak[1] = max(peak[0], r), max(peak[1], h)
                    time.sleep(0.5)

            threads = [threading.Thread(target=client) for _ in range(clients)] + [threading.Thread(target=sample)]
            began = time.monotonic()
            for thread in threads:
                thread.start()
            for thread in threads:
                thread.join()
            took = time.monotonic() - began
            print("%7d  %10.1f  %12.2f  %5.1f  %5d  %14.0f  %s" % (
                clients, counts["ok"] / took, counts["ok"] / took / args.verifiers, counts["busy"] / took,
                counts["other"], sum(answer_ms) / max(len(answer_ms), 1),
                " ".join(open("/proc/loadavg").read().split()[:3])), flush=True)
            if counts["busy"] > 0 or not tokens:
                break
        print("under load: VmRSS at most %.0f MB (server and verifiers), VmHWM %.0f MB" % (peak[0], peak[1]))
    finally:
        server.terminate()
        server.wait()
        subprocess.run(["rm", "-rf", folder])


if __name__ == "__main__":
    main()
