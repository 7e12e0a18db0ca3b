#!/usr/bin/env python3
"""A verifier worker for the pool's tests: speaks the protocol of
src/board/verifier.h and answers each job with a report whose score is the
job's byte count, except for a job of POISON bytes, which it meets as told:

    fake_worker.py answer          answers every job
    fake_worker.py hang POISON     never answers that job
    fake_worker.py die POISON      ends without answering it
    fake_worker.py garbage POISON  answers it with a line that is no report
    fake_worker.py twice POISON    answers it with two reports
    fake_worker.py gate FILE       answers each job once FILE exists
"""
import json
import os
import struct
import sys
import time


def report(size):
    return json.dumps({"decoded": True, "languageKnown": True, "finished": True, "diverged": False, "mode": 0,
                       "score": size, "chain": 1, "frames": 60}) + "\n"


def main():
    how = sys.argv[1]
    poison = int(sys.argv[2]) if how in ("hang", "die", "garbage", "twice") else -1
    stdin, stdout = sys.stdin.buffer, sys.stdout
    while True:
        head = stdin.read(4)
        if len(head) < 4:
            return 0
        size = struct.unpack("<I", head)[0]
        if len(stdin.read(size)) != size:
            return 3
        if size == poison:
            if how == "hang":
                time.sleep(3600)
            if how == "die":
                return 1
            if how == "garbage":
                stdout.write("nonsense\n")
            if how == "twice":
                stdout.write(report(size) + report(size))
            stdout.flush()
            continue
        if how == "gate":
            while not os.path.exists(sys.argv[2]):
                time.sleep(0.01)
        stdout.write(report(size))
        stdout.flush()


if __name__ == "__main__":
    sys.exit(main())
