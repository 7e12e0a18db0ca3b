#!/usr/bin/env python3
"""The time of one verification in a board's worker process, as the server's
pool sees it: a job written to `zelvora-board --verify-worker`, its report
line read back.

    verify_bench.py --program build/zelvora-board --player build/zelvora_board_player [--games 200]

Plays one NORMAL game of a fixed seed with the board's test player (a busy
two-minute game of some 7,000 frames), starts one worker and sends it the
game --games times, one after another; prints the first job (the worker's
start included) apart, then the median, p90 and p99 of the others, with the
load average. Every report must say the game played to its end with the
score its file claims.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "board"))
import replay_forge as forge  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--player", required=True)
    parser.add_argument("--games", type=int, default=200)
    args = parser.parse_args()
    game = forge.played(args.player, "normal", 0x5EED)
    data = forge.encode(game)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    env.pop("DISPLAY", None)
    worker = subprocess.Popen([args.program, "--verify-worker"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              env=env)
    job = len(data).to_bytes(4, "little") + data
    times = []
    print("a NORMAL game of %d frames, score %d; load average %s" % (
        game.frames, game.score, " ".join(open("/proc/loadavg").read().split()[:3])))
    for _ in range(args.games):
        started = time.perf_counter()
        worker.stdin.write(job)
        worker.stdin.flush()
        report = json.loads(worker.stdout.readline())
        times.append((time.perf_counter() - started) * 1000)
        if not (report["finished"] and not report["diverged"] and report["score"] == game.score):
            print("the worker did not re-play the game: %s" % report)
            return 1
    worker.stdin.close()
    worker.wait()
    rest = sorted(times[1:])
    print("first job %.1f ms (the worker starting)" % times[0])
    print("verification ms over %d: median %.1f  p90 %.1f  p99 %.1f  min %.1f" % (
        len(rest), statistics.median(rest), rest[int(len(rest) * 0.9)], rest[int(len(rest) * 0.99)], rest[0]))
    print("load average after %s" % " ".join(open("/proc/loadavg").read().split()[:3]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
