// What the HTTP layer decides without a socket: which file a path serves and
// as what, and whose address a request is counted against.

#include "board/http_server.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/board_world.h"

namespace {

namespace fs = std::filesystem;

// The tree is built on a real disk because links and missing files only show up there. Each case
// asks FindStaticFile for one path and expects either the resolved file with its content type or
// no result.
TEST(StaticFilesTest, APathServesAFileOfItsFolderOnlyAndTheRightType) {
  board_test::TempFolder temp;
  // The outside file lies beside the site folder, so "/../secret.txt" names a file that exists; an
  // empty result there comes from refusing the path, not from a missing file.
  const fs::path site = temp.Path() / "site", page = temp.Path() / "page", outside = temp.Path() / "secret.txt";
  fs::create_directories(site / "assets");
  fs::create_directories(page);
  for (const fs::path& file : {site / "index.html", site / "zelvora.wasm", site / "zelvora.js", site / "zelvora.data",
                               site / "assets" / "icon.png", site / ".hidden", page / "index.html", page / "board.js",
                               outside}) {
    // The stream is a temporary, so each file is closed and on disk before the first lookup.
    std::ofstream(file) << file.filename().string();
  }
  // One link leads to a file outside the site and the other to a folder above it, so
  // "/up/secret.txt" meets the link in mid-path.
  fs::create_symlink(outside, site / "leak.txt");
  fs::create_symlink(temp.Path(), site / "up");
  // Both prefixes fit "/board/board.js"; the expected file comes from the page folder, whose
  // longer prefix is listed first.
  const std::vector<StaticMount> mounts = {{"/board/", page.string()}, {"/", site.string()}};
  struct Case {
    const char* path;
    std::optional<fs::path> file;
    const char* type;
  };
  const Case cases[] = {
      {"/", site / "index.html", "text/html; charset=utf-8"},
      {"/index.html", site / "index.html", "text/html; charset=utf-8"},
      {"/zelvora.wasm", site / "zelvora.wasm", "application/wasm"},
      {"/zelvora.js", site / "zelvora.js", "text/javascript; charset=utf-8"},
      {"/zelvora.data", site / "zelvora.data", "application/octet-stream"},
      {"/assets/icon.png", site / "assets" / "icon.png", "image/png"},
      {"/board/", page / "index.html", "text/html; charset=utf-8"},
      {"/board/board.js", page / "board.js", "text/javascript; charset=utf-8"},
      {"/assets/", std::nullopt, ""},
      {"/missing.html", std::nullopt, ""},
      {"/.hidden", std::nullopt, ""},
      {"/../secret.txt", std::nullopt, ""},
      {"/assets/../index.html", std::nullopt, ""},
      {"/leak.txt", std::nullopt, ""},
      {"/up/secret.txt", std::nullopt, ""},
      {"/assets//icon.png", std::nullopt, ""},
      {"/assets\\icon.png", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const std::optional<StaticFile> found = FindStaticFile(mounts, c.path);
    // Stops the test on a mismatch, since the comparison below dereferences c.file whenever
    // something was found.
    ASSERT_EQ(found.has_value(), c.file.has_value()) << c.path;
    if (!found) continue;
    // The returned path has its links resolved, so the expected one is made canonical too; the
    // temporary folder may itself be reached through a link.
    EXPECT_EQ(fs::path(found->path), fs::canonical(*c.file)) << c.path;
    EXPECT_EQ(found->contentType, c.type) << c.path;
  }
  // A mount whose folder does not exist gives no file and must not throw.
  EXPECT_FALSE(FindStaticFile(std::vector<StaticMount>{{"/", (temp.Path() / "none").string()}}, "/").has_value());
}

// The header is read only when the peer equals an entry of the proxy list; then its last
// comma-separated part counts, with blanks trimmed. If that part is empty, as in " , ", the peer's
// own address is used.
TEST(ClientAddressTest, ForwardedForCountsOnlyFromATrustedProxyAndOnlyItsLastAddress) {
  const std::vector<std::string> proxies = {"127.0.0.1", "::1"};
  struct Case {
    const char* peer;
    const char* forwardedFor;
    const char* address;
  };
  const Case cases[] = {
      {"198.51.100.7", "", "198.51.100.7"},
      {"198.51.100.7", "203.0.113.5", "198.51.100.7"},  // a player cannot name another address
      {"127.0.0.1", "203.0.113.5", "203.0.113.5"},
      {"127.0.0.1", "10.0.0.1, 203.0.113.5", "203.0.113.5"},  // the player's own header comes first
      {"127.0.0.1", "10.0.0.1,203.0.113.5 ", "203.0.113.5"},
      {"::1", "2001:db8::7", "2001:db8::7"},
      {"127.0.0.1", "", "127.0.0.1"},
      {"127.0.0.1", " , ", "127.0.0.1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClientAddress(c.peer, c.forwardedFor, proxies), c.address) << c.peer << " / " << c.forwardedFor;
  }
  EXPECT_EQ(ClientAddress("127.0.0.1", "203.0.113.5", {}), "127.0.0.1") << "no proxy trusted";
}

}  // namespace
