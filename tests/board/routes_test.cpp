// The route table's path patterns.

#include "board/routes.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A parameter takes at least one character and no slash. Text after it must match at the path's
// end, so "a.b.zrp" against "{id}.zrp" gives "a.b", while ".zrp" leaves nothing for the id and
// fails.
TEST(RoutesTest, APatternTakesItsParametersFromWholeSegmentsOnly) {
  struct Case {
    const char* pattern;
    const char* path;
    bool fits;
    std::map<std::string, std::string> params;
  };
  const Case cases[] = {
      {"/api/games", "/api/games", true, {}},
      {"/api/games", "/api/games/", false, {}},
      {"/api/games", "/api/game", false, {}},
      {"/api/games", "/api/gamesx", false, {}},
      {"/api/games", "api/games", false, {}},
      {"/api/games/{id}", "/api/games/abc", true, {{"id", "abc"}}},
      {"/api/games/{id}", "/api/games/", false, {}},
      {"/api/games/{id}", "/api/games/a/b", false, {}},
      {"/api/games/{id}", "/api/games", false, {}},
      {"/api/replays/{id}.zrp", "/api/replays/abc.zrp", true, {{"id", "abc"}}},
      {"/api/replays/{id}.zrp", "/api/replays/a.b.zrp", true, {{"id", "a.b"}}},
      {"/api/replays/{id}.zrp", "/api/replays/.zrp", false, {}},
      {"/api/replays/{id}.zrp", "/api/replays/abc.zr", false, {}},
      {"/api/replays/{id}.zrp", "/api/replays/abc", false, {}},
      {"/board", "/board", true, {}},
      {"/board", "/board/", false, {}},
  };
  for (const Case& c : cases) {
    // A new map for each case keeps captures of an earlier path out of the comparison.
    std::map<std::string, std::string> params;
    EXPECT_EQ(MatchPath(c.pattern, c.path, params), c.fits) << c.pattern << " " << c.path;
    // The map is compared only after a match; its contents after a failed one are left open.
    if (c.fits) {
      EXPECT_EQ(params, c.params) << c.pattern << " " << c.path;
    }
  }
}

TEST(RoutesTest, EveryRowOfTheTableIsOneMethodAndPatternOfItsOwn) {
  // The set holds views, so the table's text must outlive it.
  std::set<std::pair<std::string_view, std::string_view>> seen;
  for (const Route& route : BoardRoutes()) {
    // The insert reports false for a pair already present; the same pattern may still appear once
    // under GET and once under POST.
    EXPECT_TRUE(seen.insert({route.method, route.pattern}).second) << route.pattern;
    EXPECT_TRUE(route.method == "GET" || route.method == "POST") << route.method;
    EXPECT_NE(route.handle, nullptr);
    EXPECT_TRUE(route.pattern.starts_with("/api/") || route.pattern == "/board") << route.pattern;
  }
}

}  // namespace
