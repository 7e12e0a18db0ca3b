#pragma once
// The composition of a board server: its store, its verifiers, its handlers'
// context and its HTTP server, made from the command line and run until
// SIGTERM or SIGINT.

#include <memory>
#include <string>

#include "board/board_options.h"
#include "board/board_store.h"

// The store the options name: PostgreSQL for --database, else SQLite in the
// data folder (made when missing). Throws StoreError.
std::unique_ptr<BoardStore> OpenStore(const BoardOptions& options);

// Serves until SIGTERM or SIGINT: migrates the schema up first, starts the
// verifiers (`workerProgram` --verify-worker), then prints one line,
// "zelvora-board: serving http://HOST:PORT/", on stdout. The exit code:
// 0 after a stop, 1 when the store or the address cannot be had.
int RunBoard(const BoardOptions& options, const std::string& workerProgram);

// --migrate-to: 0 when the schema is at the version asked, 1 when not.
int MigrateBoard(const BoardOptions& options);
