#!/usr/bin/env python3
"""Fills a board's database with many entries, fast, for the benchmarks.

    seed_board.py --program build/zelvora-board --data DIR --entries 1000000
    seed_board.py --program build/zelvora-board --database URL --entries 1000000

The schema is the server's own: --migrate-to 1 makes the tables players,
games and entries, which are filled here in bulk; migrating to the server's
latest version then builds the boards (the bests and their bands of scores)
from the entries with the server's own migrations. Every entry is a NORMAL game of a player of its own (the largest
all-time board N entries can make), played at a time spread evenly over the
90 days before now, with a score spread over -500000..499999. Replays are
16-byte stand-ins: reading a board never reads them.
"""
import argparse
import hashlib
import os
import re
import sqlite3
import subprocess
import time

DAY_MS = 86_400_000
PSQL = "/usr/lib/postgresql/15/bin/psql"


def latest_schema():
    """kSchemaVersion of the server's source."""
    header = os.path.join(os.path.dirname(__file__), "..", "..", "src", "board", "board_store.h")
    with open(header) as f:
        return int(re.search(r"kSchemaVersion = (\d+);", f.read()).group(1))


def migrate(program, store, version):
    subprocess.run([program, "--migrate-to", str(version)] + store, check=True, stdout=subprocess.DEVNULL)


def seed_sqlite(path, entries, now_ms):
    db = sqlite3.connect(path)
    db.execute("PRAGMA synchronous = OFF")
    batch = 100_000
    for first in range(1, entries + 1, batch):
        numbers = range(first, min(first + batch, entries + 1))
        db.executemany("INSERT INTO players (id, key_hash, name, name_fold, created_ms) VALUES (?, ?, ?, ?, 0)",
                       ((g, hashlib.sha256(b"key%d" % g).digest(), "P%d" % g, "p%d" % g) for g in numbers))
        rows = [(g, hashlib.md5(b"game%d" % g).hexdigest(), now_ms - (g * 7919 % (90 * DAY_MS)),
                 (g * 2654435761) % 1_000_000 - 500_000) for g in numbers]
        db.executemany("INSERT INTO games (id, player_id, mode, seed, day, address, issued_ms, expires_ms, used_ms) "
                       "VALUES (?, ?, 0, ?, NULL, '127.0.0.1', ?, ?, ?)",
                       ((game, g, g, played - 130_000, played + 3_600_000, played) for g, game, played, _ in rows))
        db.executemany("INSERT INTO entries (id, player_id, mode, day, score, chain, frames, played_ms, replay, "
                       "replay_sha256) VALUES (?, ?, 0, NULL, ?, ?, 6000, ?, ?, ?)",
                       ((game, g, score, g % 40, played, b"ZRPL-stand-in-16", hashlib.sha256(game.encode()).digest())
                        for g, game, played, score in rows))
        db.commit()
    db.close()


def seed_postgres(url, entries, now_ms):
    sql = f"""
    SET synchronous_commit = off;
    INSERT INTO players (key_hash, name, name_fold, created_ms) OVERRIDING SYSTEM VALUE
      SELECT sha256(('key' || g)::bytea), 'P' || g, 'p' || g, 0 FROM generate_series(1, {entries}) g;
    CREATE TEMP TABLE seed AS
      SELECT g, md5('game' || g) AS id, {now_ms} - (g::bigint * 7919 % (90 * {DAY_MS}::bigint)) AS played,
             ((g::bigint * 2654435761) % 1000000 - 500000)::integer AS score
      FROM generate_series(1, {entries}) g;
    INSERT INTO games (id, player_id, mode, seed, day, address, issued_ms, expires_ms, used_ms)
      SELECT id, g, 0, g, NULL, '127.0.0.1', played - 130000, played + 3600000, played FROM seed;
    INSERT INTO entries (id, player_id, mode, day, score, chain, frames, played_ms, replay, replay_sha256)
      SELECT id, g, 0, NULL, score, g % 40, 6000, played, 'ZRPL-stand-in-16'::bytea, sha256(id::bytea) FROM seed;
    """
    subprocess.run([PSQL, "-q", "-v", "ON_ERROR_STOP=1", "-d", url, "-c", sql], check=True)
    subprocess.run([PSQL, "-q", "-d", url, "-c", "VACUUM ANALYZE"], check=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--data")
    parser.add_argument("--database")
    parser.add_argument("--entries", type=int, default=1_000_000)
    args = parser.parse_args()
    store = ["--database", args.database] if args.database else ["--data", args.data]
    now_ms = int(time.time() * 1000)
    started = time.monotonic()
    migrate(args.program, store, 0)
    migrate(args.program, store, 1)
    if args.database:
        seed_postgres(args.database, args.entries, now_ms)
    else:
        seed_sqlite(os.path.join(args.data, "board.sqlite"), args.entries, now_ms)
    seeded = time.monotonic()
    migrate(args.program, store, latest_schema())
    if args.database:
        subprocess.run([PSQL, "-q", "-d", args.database, "-c", "VACUUM ANALYZE"], check=True)
    print("seeded %d entries in %.0f s, built the boards in %.0f s" % (args.entries, seeded - started,
                                                                         time.monotonic() - seeded))


if __name__ == "__main__":
    main()
