/*
 * Sends made-up HTTP requests to the board's handlers in-process and builds the replay files those
 * tests upload. Requests go through Send, which turns a target string into a BoardRequest,
 * dispatches it against the shared context and parses a JSON answer; Issue, Token and Submit are
 * thin layers over it. A test usually issues a game first, because HeaderFor looks the game up in
 * the store to copy its seed and day. FileFor joins that header to an EvenStream, and
 * ScriptPlayedAsHeader makes the scripted verifier agree with such a file.
 */
#include "support/board_world.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "board/board_time.h"
#include "engine/readings.h"

namespace board_test {

// mkdtemp replaces the X's in place, so the name must be a writable array and not a pointer to a
// literal. Each call gets a folder of its own, which keeps tests running at once apart.
TempFolder::TempFolder() {
  char name[] = "/tmp/zelvora-board-test-XXXXXX";
  if (::mkdtemp(name) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  path_ = name;
}

TempFolder::~TempFolder() {
  std::error_code error;
  // The error_code overload reports failure without throwing; an exception leaving a destructor
  // would end the whole test program.
  std::filesystem::remove_all(path_, error);
}

// The members are built in the order the class declares them: the folder must exist before the
// store opens a file in it, and as destruction runs backwards, the store is gone before its folder
// is removed. The schema is brought up to date here so that the first request finds its tables.
BoardWorld::BoardWorld()
    : store((folder.Path() / "board.sqlite").string(), 2),
      context{store, verifier, BoardSettings{}, std::vector<std::uint8_t>(32, 7)} {
  store.MigrateTo(kSchemaVersion);
}

Sent BoardWorld::Send(const std::string& method, const std::string& target, const std::string& body,
                      const std::string& contentType, std::int64_t nowMs, const std::string& address) {
  BoardRequest request;
  request.method = method;
  const std::size_t question = target.find('?');
  request.path = target.substr(0, question);
  if (question != std::string::npos) {
    std::string_view rest = std::string_view(target).substr(question + 1);
    while (!rest.empty()) {
      const std::string_view pair = rest.substr(0, rest.find('&'));
      const std::size_t equals = pair.find('=');
      // A pair without '=' becomes a key with an empty value. Nothing is percent-decoded, so a
      // test's target has to hold the values as the handler should see them.
      request.query.emplace(std::string(pair.substr(0, equals)),
                            equals == std::string_view::npos ? "" : std::string(pair.substr(equals + 1)));
      // The extra 1 takes the '&', which the last pair lacks, hence the min. With "a=1&b" the
      // first turn removes 4 of 5 characters and leaves "b"; the second removes min(1, 2) = 1 and
      // the loop ends.
      rest.remove_prefix(std::min(rest.size(), pair.size() + 1));
    }
  }
  if (!contentType.empty()) request.headers.emplace("Content-Type", contentType);
  request.body = body;
  request.clientAddress = address;
  request.nowMs = nowMs;
  Sent sent;
  sent.answer = Dispatch(BoardRoutes(), request, context);
  // The content type must match exactly; otherwise json stays null and Error() gives an empty
  // string. A body that claims to be JSON but does not parse throws out of Send.
  if (sent.answer.contentType == "application/json") sent.json = nlohmann::json::parse(sent.answer.body);
  return sent;
}

Sent BoardWorld::Issue(const std::string& mode, const std::string& key, const std::string& name, std::int64_t nowMs,
                       const std::string& address) {
  return Send("POST", "/api/games", nlohmann::json{{"mode", mode}, {"player", key}, {"name", name}}.dump(),
              "application/json", nowMs, address);
}

nlohmann::json BoardWorld::Token(const std::string& mode, const std::string& key, const std::string& name,
                                 std::int64_t nowMs) {
  const Sent sent = Issue(mode, key, name, nowMs);
  // EXPECT and not ASSERT, since ASSERT can only return from a void function. After a refusal the
  // error body is still returned, and the test goes on with it.
  EXPECT_EQ(sent.answer.status, 201) << sent.answer.body;
  return sent.json;
}

Sent BoardWorld::Submit(const std::string& id, const std::vector<std::uint8_t>& file, std::int64_t nowMs,
                        const std::string& contentType) {
  return Send("POST", "/api/games/" + id, std::string(file.begin(), file.end()), contentType, nowMs);
}

// A failed ASSERT leaves only this function, not the test that called it. The script stays in
// force for every later Verify until `next` is changed.
void BoardWorld::ScriptPlayedAsHeader(const std::vector<std::uint8_t>& file) {
  ReplayFileHead head;
  ASSERT_TRUE(ReadReplayHead(file, head));
  WorkerReport& report = verifier.next.report;
  verifier.next.status = Verification::Status::Replayed;
  // Clears what an earlier script left in the report before the fields are filled in.
  report = {};
  report.decoded = true;
  report.languageKnown = true;
  report.finished = true;
  report.diverged = false;
  report.mode = head.header.mode;
  report.score = head.header.score;
  report.chain = head.header.bestChain;
  report.frames = head.header.frames;
}

std::string KeyOf(int player) {
  // Two halves of 16 digits and the closing NUL make 33. Player 1 gives
  // 0000000000000abc0000000000000001.
  char key[33];
  std::snprintf(key, sizeof key, "%016x%016x", 0xabc, player);
  return key;
}

ReplayHeader BoardWorld::HeaderFor(const std::string& id, GameMode mode, std::int32_t score, std::int32_t chain,
                                   std::uint32_t frames, std::int64_t date) {
  const std::optional<GameRecord> game = store.FindGame(id);
  // An unknown id marks the test as failed but does not stop it: the header comes back with its
  // default seed, source and day.
  EXPECT_TRUE(game.has_value()) << id;
  ReplayHeader header;
  header.mode = mode;
  header.score = score;
  header.bestChain = chain;
  header.frames = frames;
  header.date = date;
  if (game) {
    header.seed = game->seed;
    // A stored day is what marks a daily game, so the source and the day text are chosen by the
    // same test and cannot disagree.
    header.seedSource = game->day ? SeedSource::DailyBoard : SeedSource::Board;
    header.day = game->day ? DayText(*game->day) : std::string();
  }
  return header;
}

std::vector<std::uint8_t> BoardWorld::FileFor(const std::string& id, GameMode mode, std::int32_t score,
                                              std::int32_t chain, std::uint32_t frames, std::int64_t date,
                                              std::int64_t spanMs) {
  // The same frame count goes into the header and the stream, so the two match.
  return EncodeReplay(HeaderFor(id, mode, score, chain, frames, date), EvenStream(frames, spanMs));
}

// Seven bits go out at a time, lowest first, with the high bit set on each byte but the last. 300
// becomes 0xAC 0x02: the low seven bits 0x2C with 0x80 added, then 300 >> 7 = 2.
void AppendVarint(std::vector<std::uint8_t>& stream, std::uint32_t value) {
  while (value >= 0x80) {
    stream.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  stream.push_back(static_cast<std::uint8_t>(value));
}

std::vector<std::uint8_t> EvenStream(std::uint32_t frames, std::int64_t spanMs) {
  std::vector<std::uint8_t> stream = {static_cast<std::uint8_t>(ReadingKind::Start)};
  // One frame has no step after it; the 1 keeps the divisor below from being zero.
  const std::int64_t steps = frames > 1 ? frames - 1 : 1;
  for (std::uint32_t frame = 0; frame < frames; ++frame) {
    stream.push_back(static_cast<std::uint8_t>(ReadingKind::Frame));
    if (frame == 0) stream.insert(stream.end(), {0, 0});  // the latches
    stream.push_back(static_cast<std::uint8_t>(ReadingKind::Clock));
    // The clock's value after this frame's step, less the one before; zigzag.
    const std::int64_t step = frame == 0 ? 0 : spanMs * frame / steps - spanMs * (frame - 1) / steps;
    // Each step is the difference of two rounded-down running totals, so the rounding never adds
    // up: 4 frames over 100 ms step 0, 33, 33, 34. Doubling is the zigzag form of a value that is
    // not negative, so spanMs must not be negative; the step 34 is stored as 68.
    AppendVarint(stream, static_cast<std::uint32_t>(step * 2));
  }
  return stream;
}

}  // namespace board_test
