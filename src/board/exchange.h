#pragma once
// What a handler is given and what it gives back: a request and an answer as
// plain values, free of the HTTP library, so handlers run in tests without a
// socket. The HTTP layer (http_server.h) fills a request from the wire and
// writes the answer back.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "board/refusals.h"

// Header names compare without regard to case, as HTTP has them.
struct HeaderNameLess {
  bool operator()(std::string_view a, std::string_view b) const;
  using is_transparent = void;
};

struct BoardRequest {
  std::string method;  // "GET", "POST", ...
  std::string path;    // without the query
  std::map<std::string, std::string> pathParams;  // filled by the route that matched
  std::multimap<std::string, std::string> query;
  std::map<std::string, std::string, HeaderNameLess> headers;
  std::string body;
  std::string clientAddress;  // the player's address (behind a trusted proxy, the one it names)
  std::int64_t nowMs = 0;     // when the request arrived, UTC milliseconds

  // The first value of a query parameter, or nullopt when absent.
  std::optional<std::string> Query(std::string_view name) const;
  // A header's value, or "" when absent.
  std::string Header(std::string_view name) const;
};

struct Answer {
  int status = 200;
  std::string contentType;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // The connection is closed after this answer: a refused body was left unread.
  bool closeConnection = false;

  // A header's value, or "" when the answer has none.
  std::string Header(std::string_view name) const;
};

Answer JsonAnswer(int status, const nlohmann::json& body);
// The refusal's status and {"error": name, "message": message}.
Answer Refuse(Refusal refusal);
