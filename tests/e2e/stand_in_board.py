#!/usr/bin/env python3
"""A stand-in for the world board, for the desktop game's end-to-end test.

Answers as the board's API does for one player: POST /api/games hands out
a game of a fixed seed; POST /api/games/<id> keeps the replay's bytes in
FOLDER/<id>.zrp and answers a place. Writes the port it took to FOLDER/port.

    stand_in_board.py FOLDER
"""
import json
import os
import sys
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

SEED = 12345
GAME_ID = "e2e-game-1"
folder = sys.argv[1]


class Board(BaseHTTPRequestHandler):
    def answer(self, status, body):
        data = json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        if self.path == "/api/health":
            return self.answer(200, {"ok": True})
        self.answer(404, {"error": "no-such-route", "message": "no such route"})

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if self.path == "/api/games":
            asked = json.loads(body)
            with open(os.path.join(folder, "asked.json"), "w") as out:
                json.dump(asked, out)
            return self.answer(201, {"id": GAME_ID, "seed": str(SEED), "seedHex": "%016x" % SEED,
                                     "mode": asked.get("mode"), "name": asked.get("name"),
                                     "submit": "/api/games/" + GAME_ID})
        if self.path == "/api/games/" + GAME_ID:
            if self.headers.get("Content-Type") != "application/x-zelvora-replay":
                return self.answer(415, {"error": "wrong-content-type", "message": "not a replay"})
            with open(os.path.join(folder, GAME_ID + ".zrp.part"), "wb") as out:
                out.write(body)
            os.rename(os.path.join(folder, GAME_ID + ".zrp.part"), os.path.join(folder, GAME_ID + ".zrp"))
            return self.answer(201, {"id": GAME_ID, "place": 3, "places": {"day": 1, "week": 2, "all": 3}})
        self.answer(404, {"error": "no-such-game", "message": "no such game"})

    def log_message(self, *args):
        pass


server = ThreadingHTTPServer(("127.0.0.1", 0), Board)
with open(os.path.join(folder, "port.part"), "w") as out:
    out.write(str(server.server_address[1]))
os.rename(os.path.join(folder, "port.part"), os.path.join(folder, "port"))
server.serve_forever()
