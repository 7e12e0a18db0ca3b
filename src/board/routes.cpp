#include "board/routes.h"

#include <cstdio>
#include <exception>

#include "board/board_store.h"
#include "board/handlers.h"

namespace {

constexpr Route kRoutes[] = {
    {"POST", "/api/games", IssueGameHandler},
    {"POST", "/api/games/{id}", SubmitGameHandler},
    {"GET", "/api/board", BoardHandler},
    {"GET", "/api/replays/{id}.zrp", ReplayHandler},
    {"GET", "/api/daily", DailyHandler},
    {"GET", "/api/health", HealthHandler},
    {"GET", "/board", BoardPageHandler},
};

// The next segment of a path or pattern after a '/', and the rest.
bool NextSegment(std::string_view& rest, std::string_view& segment) {
  if (rest.empty() || rest.front() != '/') return false;
  rest.remove_prefix(1);
  const std::size_t end = rest.find('/');
  segment = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  return true;
}

}  // namespace

std::span<const Route> BoardRoutes() { return kRoutes; }

bool MatchPath(std::string_view pattern, std::string_view path, std::map<std::string, std::string>& params) {
  std::map<std::string, std::string> found;
  std::string_view patternSegment, pathSegment;
  for (;;) {
    const bool morePattern = NextSegment(pattern, patternSegment);
    const bool morePath = NextSegment(path, pathSegment);
    if (!morePattern || !morePath) {
      if (morePattern != morePath || !pattern.empty() || !path.empty()) return false;
      break;
    }
    const std::size_t open = patternSegment.find('{');
    if (open == std::string_view::npos) {
      if (patternSegment != pathSegment) return false;
      continue;
    }
    const std::size_t close = patternSegment.find('}', open);
    const std::string_view before = patternSegment.substr(0, open);
    const std::string_view after = patternSegment.substr(close + 1);
    if (pathSegment.size() <= before.size() + after.size() || !pathSegment.starts_with(before) ||
        !pathSegment.ends_with(after)) {
      return false;
    }
    found[std::string(patternSegment.substr(open + 1, close - open - 1))] =
        pathSegment.substr(before.size(), pathSegment.size() - before.size() - after.size());
  }
  params = std::move(found);
  return true;
}

Answer Dispatch(std::span<const Route> routes, BoardRequest& request, BoardContext& context) {
  std::string allowed;
  for (const Route& route : routes) {
    std::map<std::string, std::string> params;
    if (!MatchPath(route.pattern, request.path, params)) continue;
    if (route.method != request.method) {
      allowed += (allowed.empty() ? "" : ", ") + std::string(route.method);
      continue;
    }
    if (context.readOnly && route.method != "GET") return Refuse(Refusal::ReadOnlyServer);
    request.pathParams = std::move(params);
    try {
      return route.handle(request, context);
    } catch (const StoreError& error) {
      std::fprintf(stderr, "zelvora-board: %s %s: %s\n", request.method.c_str(), request.path.c_str(), error.what());
      return Refuse(Refusal::StoreFailed);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "zelvora-board: %s %s: %s\n", request.method.c_str(), request.path.c_str(), error.what());
      return Refuse(Refusal::ServerFailed);
    }
  }
  if (allowed.empty()) return Refuse(Refusal::NoSuchRoute);
  Answer answer = Refuse(Refusal::MethodNotAllowed);
  answer.headers.emplace_back("Allow", allowed);
  return answer;
}
