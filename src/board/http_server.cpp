/*
 * Serves HTTP connections on top of cpp-httplib, answering each request from the route table or
 * from files on disk. A pool thread takes an accepted socket into process_and_close_socket, wraps
 * it in a ConnectionStream and lets the library parse requests from it one after another. The
 * library then calls back into CheckBody before the body is read, and into Handle once the request
 * is whole. The stream holds the time and byte limits of the current request, so BeginRequest must
 * run before the first read of each one. Its timed-out and close-after-answer flags are set along
 * the way and decide whether the loop goes on to another request.
 */
#include "board/http_server.h"

#include <httplib.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "board/routes.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

struct ContentTypeRow {
  std::string_view extension;
  std::string_view type;
};
// Extensions keep their leading dot, because ContentTypeOf compares them with the text from the
// last dot on. The comparison is exact, so ".PNG" does not match ".png" and gets the fallback
// type.
constexpr ContentTypeRow kContentTypes[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".data", "application/octet-stream"},
    {".json", "application/json"},
    {".webmanifest", "application/manifest+json"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},
    {".otf", "font/otf"},
    {".ttf", "font/ttf"},
    {".woff2", "font/woff2"},
    {".txt", "text/plain; charset=utf-8"},
    {".zrp", "application/x-zelvora-replay"},
};

// Longer listen queue than the library's own: a crowd connecting at once
// waits to be accepted instead of retrying its handshake a second later.
constexpr int kListenBacklog = 1024;
// Bytes read from a file per write of a static answer.
constexpr std::size_t kFileChunkBytes = 64u << 10;

class ConnectionStream;
// The connection this thread serves now, for the checks the library calls
// without it (the check before routing, the error handler).
thread_local ConnectionStream* currentConnection = nullptr;

// True when poll reports anything on the socket, a hang-up or an error included; the recv or send
// that follows tells which. A wait of zero or less is false without polling, which is how a passed
// deadline ends a read.
bool WaitFor(int fd, short events, int ms) {
  if (ms <= 0) return false;
  pollfd wait{fd, events, 0};
  int ready = 0;
  do {
    ready = ::poll(&wait, 1, ms);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

// One client connection as the library reads and writes it. Reads wait at
// most the read timeout for each piece and end at the request's deadline; a
// request may not send more than its headers' and body's caps together, so a
// body that goes on past its Content-Length, or a chunked one, is cut there.
class ConnectionStream final : public httplib::Stream {
 public:
  ConnectionStream(int fd, const HttpLimits& limits) : fd_(fd), limits_(limits) {}

  // Called when a request's first bytes are there, so idle time between requests does not count
  // against the deadline. Bytes already buffered from the previous read stay; only the count, the
  // flag and the deadline start anew. Before the first call the deadline is the clock's epoch, and
  // a read that needs the socket would time out at once.
  void BeginRequest() {
    deadline_ = SteadyClock::now() + std::chrono::milliseconds(limits_.requestDeadlineMs);
    readThisRequest_ = 0;
    timedOut_ = false;
  }
  bool HasBuffered() const { return at_ < end_; }
  bool TimedOut() const { return timedOut_; }
  // The answer being written leaves the rest of the request unread: the
  // connection ends after it.
  void CloseAfterAnswer() { closeAfter_ = true; }
  bool ClosingAfterAnswer() const { return closeAfter_; }

  // The buffer is asked first, since poll sees only what is still in the socket and would miss
  // bytes already taken from it.
  bool is_readable() const override { return HasBuffered() || WaitFor(fd_, POLLIN, ReadWaitMs()); }
  bool is_writable() const override { return WaitFor(fd_, POLLOUT, limits_.writeTimeoutMs); }

  // Returns what the buffer holds, up to the size asked, and goes to the socket only when it is
  // empty. The library reads header lines a byte at a time, so without the buffer each byte would
  // cost a system call. As usual for a stream, 0 means the client closed and -1 a failure, a
  // timeout or a reached cap.
  ssize_t read(char* ptr, size_t size) override {
    if (!HasBuffered()) {
      // With the default limits this is 65536 + 1048576 = 1114112 bytes. The recv below asks for
      // no more than what is left of it, so the count cannot pass the cap.
      const std::size_t cap = limits_.maxHeaderBytes + limits_.maxBodyBytes;
      if (readThisRequest_ >= cap) return -1;
      if (!WaitFor(fd_, POLLIN, ReadWaitMs())) {
        // Set only when the wait ran out, not for a reached cap or a socket error: the error
        // handler uses it to choose RequestTooSlow, and the connection loop to stop.
        timedOut_ = true;
        return -1;
      }
      ssize_t n = 0;
      do {
        n = ::recv(fd_, buffer_, std::min(sizeof buffer_, cap - readThisRequest_), MSG_DONTWAIT);
      } while (n < 0 && errno == EINTR);
      if (n <= 0) return n < 0 ? -1 : 0;
      readThisRequest_ += static_cast<std::size_t>(n);
      at_ = 0;
      end_ = static_cast<std::size_t>(n);
    }
    const std::size_t n = std::min(size, end_ - at_);
    std::memcpy(ptr, buffer_ + at_, n);
    at_ += n;
    return static_cast<ssize_t>(n);
  }

  // Sends everything or fails: send may take only part, so the loop goes on from where it stopped.
  // Each wait gets the full write timeout again, so a large file may take long as long as the
  // client keeps taking some of it.
  ssize_t write(const char* ptr, size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      if (!WaitFor(fd_, POLLOUT, limits_.writeTimeoutMs)) return -1;
      // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it SIGPIPE
      // would by default end the whole process.
      const ssize_t n = ::send(fd_, ptr + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        return -1;
      }
      done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(size);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { Name(true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { Name(false, ip, port); }
  socket_t socket() const override { return fd_; }

 private:
  // The shorter of the read timeout and the time left to the deadline. With the defaults of 5 s
  // and 10 s, a read 2 s into a request may wait 5000 ms, one at 8.5 s only 1500 ms, and one after
  // the deadline 0.
  int ReadWaitMs() const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - SteadyClock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, limits_.readTimeoutMs));
  }
  // Numeric forms only, so no name lookup delays a request. On failure ip and port keep what the
  // caller put in them.
  void Name(bool peer, std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    if ((peer ? ::getpeername(fd_, raw, &length) : ::getsockname(fd_, raw, &length)) != 0) return;
    char host[NI_MAXHOST], service[NI_MAXSERV];
    if (::getnameinfo(raw, length, host, sizeof host, service, sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
      return;
    }
    ip = host;
    port = std::atoi(service);
  }

  int fd_;
  // Refers to the server's own options, which outlive the connection.
  const HttpLimits& limits_;
  SteadyClock::time_point deadline_{};
  std::size_t readThisRequest_ = 0;
  bool timedOut_ = false;
  bool closeAfter_ = false;
  char buffer_[4096];
  // The unread bytes are buffer_[at_, end_); equal values mean empty.
  std::size_t at_ = 0, end_ = 0;
};

// Closing takes two steps: the header tells the client, and the flag on the stream makes the
// connection loop stop and linger. The body is left unset when both it and its type are empty.
void WriteAnswer(const Answer& answer, httplib::Response& response) {
  response.status = answer.status;
  for (const auto& [name, value] : answer.headers) response.set_header(name, value);
  if (!answer.body.empty() || !answer.contentType.empty()) response.set_content(answer.body, answer.contentType);
  if (answer.closeConnection) {
    response.set_header("Connection", "close");
    if (currentConnection != nullptr) currentConnection->CloseAfterAnswer();
  }
}

// True when a GET of the path is the API's, not a file's.
bool ApiPath(std::string_view path) {
  std::map<std::string, std::string> params;
  for (const Route& route : BoardRoutes()) {
    if (MatchPath(route.pattern, path, params)) return true;
  }
  return path.starts_with("/api/");
}

// stat follows links, but the caller passes a path that realpath has already resolved.
bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

// Only the last path segment is searched, so a dot in a folder's name does not count:
// "v1.2/readme" has no extension, while "app.min.js" gives ".js".
std::string_view ContentTypeOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    for (const ContentTypeRow& row : kContentTypes) {
      if (name.substr(dot) == row.extension) return row.type;
    }
  }
  return "application/octet-stream";
}

// A malformed path ends the search for all mounts, while a file missing from one mount lets the
// next matching one try. So with "/board/" listed before "/", a file absent from the board's
// folder is still looked for under the site's.
std::optional<StaticFile> FindStaticFile(std::span<const StaticMount> mounts, std::string_view urlPath) {
  if (urlPath.find('\\') != std::string_view::npos || urlPath.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  for (const StaticMount& mount : mounts) {
    if (!urlPath.starts_with(mount.prefix)) continue;
    std::string relative(urlPath.substr(mount.prefix.size()));
    // No hidden file, no step up: every segment is a plain name.
    std::string_view rest = relative;
    while (!rest.empty()) {
      const std::size_t slash = rest.find('/');
      const std::string_view segment = rest.substr(0, slash);
      // An empty segment is refused only when a slash follows it, as in "a//b". A trailing slash,
      // as in "css/", leaves nothing to check after "css" and gets index.html below.
      if (segment.starts_with('.') || (segment.empty() && slash != std::string_view::npos)) return std::nullopt;
      rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    if (relative.empty() || relative.back() == '/') relative += "index.html";
    char folder[PATH_MAX], file[PATH_MAX];
    // Resolved as well, so that both sides of the prefix check below are real paths; a mount
    // folder that is itself a link would otherwise never match.
    if (::realpath(mount.folder.c_str(), folder) == nullptr) continue;
    const std::string wanted = std::string(folder) + "/" + relative;
    if (::realpath(wanted.c_str(), file) == nullptr) continue;
    // A symbolic link out of the folder is not followed.
    const std::string real = file;
    // The added slash matters: without it a folder "/srv/site" would also accept a file in
    // "/srv/site-old".
    if (!real.starts_with(std::string(folder) + "/") || !IsRegularFile(real)) continue;
    return StaticFile{real, std::string(ContentTypeOf(real))};
  }
  return std::nullopt;
}

std::string ClientAddress(std::string_view peer, std::string_view forwardedFor,
                          std::span<const std::string> trustedProxies) {
  // Any client can send X-Forwarded-For, so it is ignored unless the peer is on the list, which is
  // compared as exact text.
  if (std::find(trustedProxies.begin(), trustedProxies.end(), peer) == trustedProxies.end()) return std::string(peer);
  const std::size_t comma = forwardedFor.rfind(',');
  std::string_view last = comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1);
  while (!last.empty() && (last.front() == ' ' || last.front() == '\t')) last.remove_prefix(1);
  while (!last.empty() && (last.back() == ' ' || last.back() == '\t')) last.remove_suffix(1);
  // With a trusted peer, "a, b" gives "b". A missing header, or one ending in a comma, gives the
  // peer's own address.
  return last.empty() ? std::string(peer) : std::string(last);
}

class BoardHttpServer::Server final : public httplib::Server {
 public:
  // The context is kept by reference and must outlive the server. Callbacks capture this, so they
  // read the moved-in options_, not the parameter.
  Server(BoardContext& context, HttpOptions options) : context_(context), options_(std::move(options)) {
    const int threads = std::max(options_.limits.threads, 1);
    // The library deletes the queue it gets from here. A configured count of zero or less still
    // gives one thread, without which no connection would be served.
    new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    set_payload_max_length(options_.limits.maxBodyBytes);
    // What the Keep-Alive header tells a client; process_and_close_socket keeps to it.
    set_keep_alive_max_count(static_cast<std::size_t>(options_.limits.keepAliveMaxRequests));
    set_keep_alive_timeout(options_.limits.keepAliveIdleMs / 1000);
    // Handled ends the request with the answer CheckBody has written; Unhandled lets the library
    // read the body and go on to Handle.
    set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
      return CheckBody(request, response) ? HandlerResponse::Unhandled : HandlerResponse::Handled;
    });
    // For a client that sends "Expect: 100-continue" and holds its body back: 100 asks for the
    // body, any other status is sent as the final answer.
    set_expect_100_continue_handler([this](const httplib::Request& request, httplib::Response& response) {
      return CheckBody(request, response) ? 100 : response.status;
    });
    set_error_handler(HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
      // An answer of the board's own stands; the library's bare ones get the board's form.
      if (!response.body.empty()) return HandlerResponse::Unhandled;
      Refusal refusal = Refusal::BadRequest;
      // The timeout is tested before the status, because the library itself only sees a failed
      // read and does not know that time ran out.
      if (currentConnection != nullptr && currentConnection->TimedOut()) {
        refusal = Refusal::RequestTooSlow;
      } else if (response.status == 413) {
        refusal = Refusal::BodyTooLarge;
      } else if (response.status == 404) {
        refusal = Refusal::NoSuchRoute;
      }
      Answer answer = Refuse(refusal);
      // After the other refusals part of the request may be unread, and the next one could not be
      // found in the stream. An unknown route leaves the connection usable.
      answer.closeConnection = refusal != Refusal::NoSuchRoute;
      WriteAnswer(answer, response);
      return HandlerResponse::Handled;
    }));
    set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
      WriteAnswer(Refuse(Refusal::ServerFailed), response);
    });
    const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
      Handle(request, response);
    };
    // The patterns match any path, so the library's router decides nothing and Handle sees each of
    // these methods. HEAD needs no line of its own, as the library runs it through the GET
    // handlers.
    Get(".*", handle);
    Post(".*", handle);
    Put(".*", handle);
    Patch(".*", handle);
    Delete(".*", handle);
    Options(".*", handle);
  }

  int BindTo(const std::string& host, int port) {
    const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    // The library already listens with its short queue; calling listen again on the same socket
    // only changes the queue's length.
    if (bound >= 0) ::listen(svr_sock_, kListenBacklog);
    return bound;
  }

 private:
  // Before the body is read: a body over the cap, or without a length, is
  // refused unread, and the connection ends after the answer.
  bool CheckBody(const httplib::Request& request, httplib::Response& response) {
    // Judges the headers alone. Transfer-Encoding is looked at first, so a request with both
    // headers is refused for it; one with neither, such as a plain GET, passes.
    std::optional<Refusal> refusal;
    if (request.has_header("Transfer-Encoding")) {
      refusal = Refusal::BodyWithoutLength;
    } else if (request.has_header("Content-Length")) {
      const std::string length = request.get_header_value("Content-Length");
      char* end = nullptr;
      errno = 0;
      const unsigned long long bytes = std::strtoull(length.c_str(), &end, 10);
      // The whole value must be a number: "12x" stops at the x, and a value too large for the type
      // sets errno, which is why errno is cleared before the call. With the default cap 1048576
      // passes and 1048577 does not.
      if (length.empty() || *end != '\0' || errno != 0 || bytes > options_.limits.maxBodyBytes) {
        refusal = Refusal::BodyTooLarge;
      }
    }
    if (!refusal) return true;
    Answer answer = Refuse(*refusal);
    answer.closeConnection = true;
    WriteAnswer(answer, response);
    return false;
  }

  void Handle(const httplib::Request& in, httplib::Response& response) {
    BoardRequest request;
    // Routes and files then need no case for HEAD; the library leaves the body out of the answer.
    request.method = in.method == "HEAD" ? "GET" : in.method;
    request.path = in.path;
    for (const auto& [name, value] : in.params) request.query.emplace(name, value);
    std::string forwardedFor;
    for (const auto& [name, value] : in.headers) {
      request.headers.emplace(name, value);
      if (strcasecmp(name.c_str(), "X-Forwarded-For") == 0) {
        // Repeated header lines are joined in order, so the last address over all of them is the
        // one ClientAddress takes.
        forwardedFor += (forwardedFor.empty() ? "" : ",") + value;
      }
    }
    request.body = in.body;
    request.clientAddress = ClientAddress(in.remote_addr, forwardedFor, options_.trustedProxies);
    request.nowMs = options_.clock();
    // API paths skip the disk, so no file can hide a route. A path with no file falls through to
    // Dispatch, which gives the answer for it.
    if (request.method == "GET" && !ApiPath(request.path)) {
      if (std::optional<StaticFile> file = FindStaticFile(options_.mounts, request.path)) {
        ServeFile(*file, response);
        return;
      }
    }
    WriteAnswer(Dispatch(BoardRoutes(), request, context_), response);
  }

  // Streams the file in chunks, so a large file costs no more memory than a small one.
  static void ServeFile(const StaticFile& file, httplib::Response& response) {
    // Shared, because the library calls the provider after this function has returned, and
    // std::function needs a copyable capture, which an ifstream is not.
    auto stream = std::make_shared<std::ifstream>(file.path, std::ios::binary);
    stream->seekg(0, std::ios::end);
    const auto size = static_cast<std::size_t>(std::max<std::streamoff>(stream->tellg(), 0));
    response.status = 200;
    response.set_content_provider(
        size, file.contentType, [stream](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          // Called again with the new offset until the whole size is sent: 150000 bytes go out as
          // 65536, 65536 and 18928.
          std::vector<char> chunk(std::min(length, kFileChunkBytes));
          // A read that hit the end leaves error bits set, and with them seekg would do nothing.
          stream->clear();
          stream->seekg(static_cast<std::streamoff>(offset));
          stream->read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
          const std::streamsize got = stream->gcount();
          // Nothing read although bytes are still due, as when the file has shrunk: false makes
          // the library give up the answer.
          if (got <= 0) return false;
          sink.write(chunk.data(), static_cast<std::size_t>(got));
          return true;
        });
  }

  bool process_and_close_socket(socket_t sock) override {
    const HttpLimits& limits = options_.limits;
    // An answer's head and body go out in separate writes: without this the
    // body would wait for the client's delayed acknowledgement of the head.
    const int noDelay = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    ConnectionStream stream(sock, limits);
    currentConnection = &stream;
    bool ok = true;
    // Stop makes svr_sock_ invalid, so a kept-alive connection ends after its current request.
    for (int served = 0; served < limits.keepAliveMaxRequests && svr_sock_ != INVALID_SOCKET; ++served) {
      const int idleMs = served == 0 ? limits.readTimeoutMs : limits.keepAliveIdleMs;
      // Buffered bytes are the start of a request sent together with the previous one; waiting on
      // the socket for them could last until the idle timeout.
      if (!stream.HasBuffered() && !WaitFor(sock, POLLIN, idleMs)) break;
      stream.BeginRequest();
      bool closed = false;
      // The second argument marks the last request allowed, the 100th by default, so that its
      // answer tells the client the connection closes.
      ok = process_request(stream, served + 1 == limits.keepAliveMaxRequests, closed, nullptr);
      if (!ok || closed || stream.ClosingAfterAnswer() || stream.TimedOut()) break;
    }
    // The pool reuses this thread, and the stream is gone once this function returns.
    currentConnection = nullptr;
    ::shutdown(sock, SHUT_WR);
    if (stream.ClosingAfterAnswer()) {
      // What the client still sends is dropped for a while, so the close does
      // not reset the connection before the client has read the refusal.
      const auto until = SteadyClock::now() + std::chrono::milliseconds(limits.lingerMs);
      char drop[16384];
      for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - SteadyClock::now()).count();
        // The time left shrinks with each round, so a client that keeps sending cannot stretch the
        // linger; at zero WaitFor is false. A client that closes ends it early.
        if (!WaitFor(sock, POLLIN, static_cast<int>(left)) || ::recv(sock, drop, sizeof drop, MSG_DONTWAIT) <= 0) {
          break;
        }
      }
    }
    ::close(sock);
    return ok;
  }

  BoardContext& context_;
  HttpOptions options_;
};

BoardHttpServer::BoardHttpServer(BoardContext& context, HttpOptions options)
    : server_(std::make_unique<Server>(context, std::move(options))) {}

// Defined here because the header only declares Server, and unique_ptr needs the complete type to
// delete it.
BoardHttpServer::~BoardHttpServer() = default;

int BoardHttpServer::Bind(const std::string& host, int port) { return server_->BindTo(host, port); }

// Needs a successful Bind first, and blocks the calling thread until the server stops.
bool BoardHttpServer::Serve() { return server_->listen_after_bind(); }

void BoardHttpServer::Stop() { server_->stop(); }
