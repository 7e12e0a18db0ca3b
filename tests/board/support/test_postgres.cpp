/*
 * Runs throwaway PostgreSQL servers for tests by calling the installed command-line tools through
 * the shell. The first server to be made runs initdb into a shared template folder; each one then
 * copies that data folder into its own temporary folder and starts on the copy. NewDatabase
 * connects over the server's socket and hands out numbered databases, so one server can serve
 * several tests in turn. Every command that must not run as root passes through AsServerUser, and
 * the files it touches are handed over first by GiveToServerUser.
 */
#include "support/test_postgres.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifndef ZELVORA_TEST_PG_TEMPLATE
#error "the build names the folder of the PostgreSQL template (ZELVORA_TEST_PG_TEMPLATE)"
#endif

namespace {

namespace fs = std::filesystem;

constexpr const char* kBin = "/usr/lib/postgresql/15/bin";

// The command run as the server's user: postgres when this process is root.
std::string AsServerUser(const std::string& command) {
  // A redirection at the end of the command is carried out by the calling shell, outside runuser,
  // so log files named that way are opened by this process's own user.
  return geteuid() == 0 ? "runuser -u postgres -- " + command : command;
}

int Run(const std::string& command) { return std::system(command.c_str()); }

std::string ReadFile(const fs::path& path) {
  // A file that cannot be opened gives empty text, so a failure message can be built even when no
  // log was written.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void GiveToServerUser(const fs::path& path) {
  // mkdtemp makes a folder only its owner can enter, and PostgreSQL insists on owning its data
  // folder, so as root both have to change hands before the server's user starts.
  if (geteuid() == 0) Run("chown -R postgres: '" + path.string() + "'");
}

// The template data folder, made by initdb the first time under a lock.
fs::path Template() {
  const fs::path folder = ZELVORA_TEST_PG_TEMPLATE;
  fs::create_directories(folder.parent_path());
  // The lock file lies beside the folder, not in it, because the folder may be removed below while
  // the lock is held. O_CLOEXEC keeps the commands run meanwhile from inheriting the descriptor
  // and with it the lock.
  const int lock = ::open((folder.string() + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
  if (lock < 0 || ::flock(lock, LOCK_EX) != 0) throw std::runtime_error("cannot lock the PostgreSQL template");
  const fs::path ready = folder / "ready";
  if (!fs::exists(ready)) {
    // A folder without the marker is what an interrupted or failed initdb left behind, and initdb
    // refuses a data folder that is not empty.
    fs::remove_all(folder);
    fs::create_directories(folder);
    GiveToServerUser(folder);
    const std::string log = (folder / "initdb.log").string();
    if (Run(AsServerUser(std::string(kBin) + "/initdb -D '" + (folder / "data").string() +
                         "' --auth=trust -U postgres -N -E UTF8 --locale=C.UTF-8 > '" + log + "' 2>&1")) != 0) {
      ::close(lock);
      throw std::runtime_error("initdb failed:\n" + ReadFile(log));
    }
    // Written last, after initdb succeeded; from then on this function leaves the folder alone, so
    // copying from it needs no lock.
    std::ofstream(ready) << "made by initdb\n";
  }
  ::close(lock);
  return folder / "data";
}

}  // namespace

bool TestPostgres::Available() {
  return fs::exists(std::string(kBin) + "/initdb") && fs::exists(std::string(kBin) + "/pg_ctl");
}

TestPostgres::TestPostgres() {
  const fs::path data = Template();
  char name[] = "/tmp/zelvora-pg-XXXXXX";
  if (::mkdtemp(name) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  folder_ = name;
  Run("cp -a '" + data.string() + "' '" + folder_ + "/data'");
  GiveToServerUser(folder_);
  const std::string log = folder_ + "/server.log";
  // -w waits until the server takes connections, for 60 seconds at most. With no listen address
  // the port only names the socket file in the server's own folder, so many servers can use 5432
  // at once.
  const std::string start = std::string(kBin) + "/pg_ctl -D '" + folder_ + "/data' -l '" + log + "' -w -t 60 -o \"-k " +
                            folder_ + " -c listen_addresses= -p 5432 -F\" start > /dev/null 2>&1";
  if (Run(AsServerUser(start)) != 0) {
    // The log is read before its folder goes. The cleanup has to be here because a constructor
    // that throws never reaches the destructor.
    const std::string text = ReadFile(log);
    fs::remove_all(folder_);
    throw std::runtime_error("PostgreSQL did not start:\n" + text);
  }
}

TestPostgres::~TestPostgres() {
  // An immediate stop skips the orderly shutdown, which is no loss as the data is deleted next.
  // The server must be down before its files are removed.
  Run(AsServerUser(std::string(kBin) + "/pg_ctl -D '" + folder_ + "/data' -m immediate stop > /dev/null 2>&1"));
  std::error_code error;
  fs::remove_all(folder_, error);
}

std::string TestPostgres::ConnectionString(const std::string& database) const {
  // libpq takes a host that begins with a slash as the folder of a Unix socket.
  return "host=" + folder_ + " port=5432 user=postgres dbname=" + database;
}

std::string TestPostgres::NewDatabase() {
  const std::string name = "board" + std::to_string(++databases_);
  // CREATE DATABASE needs a connection to a database that exists already; initdb always makes
  // "postgres".
  PGconn* conn = PQconnectdb(ConnectionString("postgres").c_str());
  const bool connected = PQstatus(conn) == CONNECTION_OK;
  PGresult* result = connected ? PQexec(conn, ("CREATE DATABASE " + name).c_str()) : nullptr;
  const bool made = result != nullptr && PQresultStatus(result) == PGRES_COMMAND_OK;
  // Copied before PQfinish, which frees the connection and its message. PQclear accepts the null
  // result of a failed connection.
  const std::string problem = PQerrorMessage(conn);
  PQclear(result);
  PQfinish(conn);
  if (!made) throw std::runtime_error("cannot make a database: " + problem);
  return ConnectionString(name);
}
