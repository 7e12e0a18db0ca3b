// The server's command line.

#include "board/board_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The testing flag defaults to false, as on a real command line, so a case that needs a test-only
// option has to pass true. The arguments are views of string literals and outlive the call.
BoardOptions Parse(std::vector<std::string_view> arguments, bool testing = false) {
  return ParseBoardOptions(arguments, testing);
}

TEST(BoardOptionsTest, OptionsSetWhatTheySayAndAnythingElseIsAMisuse) {
  const BoardOptions plain = Parse({});
  EXPECT_EQ(plain.request, BoardOptions::Request::Serve);
  EXPECT_EQ(plain.host, "127.0.0.1");
  EXPECT_EQ(plain.port, 8080);
  EXPECT_EQ(plain.dataFolder, "board-data");

  // Both spellings are mixed on purpose: a value may follow as the next argument or after an
  // equals sign. Repeating --trust-proxy adds to the list in the order given.
  const BoardOptions full = Parse({"--listen", "0.0.0.0:9000", "--data=/srv/board", "--database",
                                   "postgresql://board@db/board", "--site", "site", "--verifiers", "3",
                                   "--late-margin-ms=45000", "--trust-proxy", "127.0.0.1", "--trust-proxy=::1",
                                   "--threads", "64", "--store-connections", "4", "--read-only"});
  EXPECT_EQ(full.request, BoardOptions::Request::Serve);
  EXPECT_EQ(full.host, "0.0.0.0");
  EXPECT_EQ(full.port, 9000);
  EXPECT_EQ(full.dataFolder, "/srv/board");
  EXPECT_EQ(full.database, "postgresql://board@db/board");
  EXPECT_EQ(full.siteFolder, "site");
  EXPECT_EQ(full.verifiers, 3);
  EXPECT_EQ(full.lateMarginMs, 45000);
  EXPECT_EQ(full.trustedProxies, (std::vector<std::string>{"127.0.0.1", "::1"}));
  EXPECT_EQ(full.threads, 64);
  EXPECT_EQ(full.storeConnections, 4);
  EXPECT_TRUE(full.readOnly);
  EXPECT_FALSE(plain.readOnly);
  // The brackets keep the colons of an IPv6 address apart from the port's and are stripped from
  // host. Port 0 is accepted here.
  EXPECT_EQ(Parse({"--listen", "[::1]:0"}).host, "::1");
  EXPECT_EQ(Parse({"--migrate-to", "1"}).request, BoardOptions::Request::MigrateTo);
  EXPECT_EQ(Parse({"--migrate-to", "1"}).migrateTo, 1);
  EXPECT_EQ(Parse({"--verify-worker"}).request, BoardOptions::Request::VerifyWorker);
  // One bad argument spoils the whole line, even after a --help that would be a good request
  // alone.
  EXPECT_EQ(Parse({"--help", "--bogus"}).request, BoardOptions::Request::Misuse);
  EXPECT_EQ(Parse({"--fake-clock", "f"}, true).fakeClockFile, "f");

  // The cases cover stray words, missing or empty values, numbers out of range or with letters in
  // them, and flags given a value. --fake-clock is among them because Parse leaves testing false
  // here.
  for (const std::vector<std::string_view>& misuse :
       std::vector<std::vector<std::string_view>>{{"--bogus"}, {"serve"}, {"--port"}, {"--port", "70000"},
                                                  {"--port", "8o"}, {"--listen", "8080"}, {"--listen", ":80"},
                                                  {"--verifiers", "0"}, {"--late-margin-ms", "-1"}, {"--data="},
                                                  {"--help=yes"}, {"--fake-clock", "f"}, {"--migrate-to", "x"},
                                                  {"--read-only=yes"}}) {
    const BoardOptions options = Parse(misuse);
    EXPECT_EQ(options.request, BoardOptions::Request::Misuse) << misuse[0];
    EXPECT_FALSE(options.problem.empty()) << misuse[0];
  }
  EXPECT_EQ(BoardHelp().find("--fake-clock"), std::string::npos) << "the tests' option is not offered";
}

}  // namespace
