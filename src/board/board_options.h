#pragma once
// The command line of zelvora-board. Without a request it serves the board;
// --help answers on stdout; --migrate-to N moves the schema and ends;
// --verify-worker runs one verifier (the server starts its own). Anything not
// understood is a misuse: the problem and the help on stderr, exit 2.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct BoardOptions {
  enum class Request { Serve, Help, Misuse, MigrateTo, VerifyWorker };
  Request request = Request::Serve;
  std::string problem;  // for Misuse
  std::string host = "127.0.0.1";
  int port = 8080;
  std::string dataFolder = "board-data";  // holds board.sqlite
  std::string database;                   // postgresql://... ; empty: SQLite in dataFolder
  std::string siteFolder = "build-web/site";
  std::string pageFolder;                 // the board page; empty: the build's
  int verifiers = 0;                      // 0: one per core
  int threads = 256;
  int storeConnections = 8;
  std::int64_t lateMarginMs = -1;         // -1: kLateMarginMs
  int migrateTo = -1;
  std::vector<std::string> trustedProxies;
  // Serve reads only, from a database another server migrates and writes (a
  // PostgreSQL streaming replica): no migration, no daily secret made, every
  // POST refused.
  bool readOnly = false;
  std::int64_t answerKeepMs = 1000;  // board answers are kept this long; 0: none
  // Tests only, and only when ZELVORA_BOARD_TESTING=1 is set: the clock is
  // read, in UTC milliseconds, from this file at every request.
  std::string fakeClockFile;
};

BoardOptions ParseBoardOptions(std::span<const std::string_view> arguments, bool testing);
std::string BoardHelp();
