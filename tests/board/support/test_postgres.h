#pragma once
// A PostgreSQL 15 server of a test's own: Debian's binaries, a data folder in
// a new temporary folder, reached only through a Unix socket there, fsync
// off. Run as the user "postgres" when the test runs as root (PostgreSQL
// refuses root). The data folder is copied from a template made once per
// build (initdb is slow), under a lock, so tests running at once make it once.

#include <memory>
#include <string>

class TestPostgres {
 public:
  // True when Debian's PostgreSQL 15 binaries are installed; a test that
  // needs the server skips without them, and only then.
  static bool Available();
  // Starts a server; throws std::runtime_error (with the server's log) when it cannot.
  TestPostgres();
  // Stops the server at once and removes its folder.
  ~TestPostgres();
  TestPostgres(const TestPostgres&) = delete;
  TestPostgres& operator=(const TestPostgres&) = delete;

  // Makes a new, empty database; its libpq connection string.
  std::string NewDatabase();
  std::string ConnectionString(const std::string& database) const;

 private:
  std::string folder_;
  int databases_ = 0;
};
