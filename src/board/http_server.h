#pragma once
// The board on the wire: cpp-httplib parses HTTP and runs a thread per
// connection; this layer feeds it each connection through a stream of its own
// that holds a slow or greedy client to its limits, turns requests into
// BoardRequests for the route table, and serves the game's site and the board
// page as static files.
//
// cpp-httplib because Debian ships it (libcpp-httplib-dev), it is small, and
// it has the thread pool, the read and write timeouts, keep-alive limits and a
// payload limit built in; what it lacks (a deadline for a whole request, a cap
// on the bytes of one request, headers included) the stream adds.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board/handlers.h"

struct HttpLimits {
  int readTimeoutMs = 5000;       // a client sends something at least this often
  int writeTimeoutMs = 5000;      // and takes something at least this often
  int requestDeadlineMs = 10000;  // from a request's first byte to its body's last
  int keepAliveIdleMs = 5000;     // an idle connection is closed after this
  int keepAliveMaxRequests = 100; // and after this many requests
  std::size_t maxHeaderBytes = 64u << 10;  // the request line and headers
  std::size_t maxBodyBytes = kMaxBodyBytes;
  int threads = 256;   // connections served at once; more wait to be accepted
  int lingerMs = 1000; // after refusing a body, what the client still sends is read and dropped this long
};

// Where the static files come from: a URL prefix and a folder.
struct StaticMount {
  std::string prefix;  // "/board/", or "/" for the game's site
  std::string folder;
};

struct StaticFile {
  std::string path;  // on disk
  std::string contentType;
};
// The file a GET of `urlPath` (already percent-decoded) serves, from the first
// mount whose prefix starts it: a folder's index.html for a path ending in
// '/'. Nullopt for a path with a "." or ".." segment, a backslash or a NUL, or
// one that leaves its folder through a symbolic link, and for what is not a
// regular file.
std::optional<StaticFile> FindStaticFile(std::span<const StaticMount> mounts, std::string_view urlPath);
// By the file's extension; application/octet-stream for any other.
std::string_view ContentTypeOf(std::string_view path);

// The player's address: the peer's, or, when the peer is a trusted proxy, the
// last address in X-Forwarded-For (the one the proxy itself appended).
std::string ClientAddress(std::string_view peer, std::string_view forwardedFor,
                          std::span<const std::string> trustedProxies);

struct HttpOptions {
  HttpLimits limits;
  std::vector<StaticMount> mounts;
  std::vector<std::string> trustedProxies;
  // UTC milliseconds now: the time a request is stamped with.
  std::function<std::int64_t()> clock;
};

class BoardHttpServer {
 public:
  BoardHttpServer(BoardContext& context, HttpOptions options);
  ~BoardHttpServer();
  // Binds the listening socket; port 0 takes a free one. The port, or -1.
  int Bind(const std::string& host, int port);
  // Serves until Stop; false when it could not.
  bool Serve();
  // From any thread: stops accepting, lets requests in progress end.
  void Stop();

 private:
  class Server;
  std::unique_ptr<Server> server_;
};
