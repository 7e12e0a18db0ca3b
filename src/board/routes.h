#pragma once
// The board's HTTP API as one table of (method, path, handler) rows, and the
// one function that picks the row for a request. The HTTP layer and the tests
// both call Dispatch, so a handler answers the same with or without a socket.
//
// A path pattern is a list of segments; a segment is a literal, or holds one
// {name} between an optional literal start and end ("{id}.zrp"). A {name}
// takes one segment's worth of characters, at least one, never '/'.

#include <map>
#include <span>
#include <string>
#include <string_view>

#include "board/exchange.h"

struct BoardContext;

using Handler = Answer (*)(const BoardRequest& request, BoardContext& context);

struct Route {
  std::string_view method;
  std::string_view pattern;
  Handler handle;
};

std::span<const Route> BoardRoutes();

// True when the path fits the pattern; the {name}s' values are put in `params`.
bool MatchPath(std::string_view pattern, std::string_view path, std::map<std::string, std::string>& params);

// The answer of the row whose pattern fits the path and whose method is the
// request's: NoSuchRoute when no pattern fits, MethodNotAllowed (with an Allow
// header) when only other methods do. A handler that throws is answered
// StoreFailed (StoreError) or ServerFailed, and the cause goes to stderr.
Answer Dispatch(std::span<const Route> routes, BoardRequest& request, BoardContext& context);
