// The board's handlers, called through the route table without a socket, on
// an SQLite store, with a scripted verifier and a clock the tests set: what
// each request gets, what each refusal leaves stored (nothing), and what the
// boards list.

#include "board/handlers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "board/board_time.h"
#include "board/crypto.h"
#include "board/daily.h"
#include "board/routes.h"
#include "records/replay_fairness.h"
#include "support/board_world.h"

namespace {

using board_test::BoardWorld;
using board_test::AppendVarint;
using board_test::EvenStream;
using board_test::KeyOf;
using board_test::kNowMs;
using board_test::kSpanMs;
using board_test::Sent;
using nlohmann::json;

std::string ErrorOf(Refusal refusal) { return std::string(RowOf(refusal).name); }

// Status, name and message are all read from the refusal's table row, so a reworded message needs
// no change in the tests. The body is printed when the status differs, which shows what the server
// answered instead.
void ExpectRefused(const Sent& sent, Refusal refusal, const std::string& what) {
  EXPECT_EQ(sent.answer.status, RowOf(refusal).status) << what << ": " << sent.answer.body;
  EXPECT_EQ(sent.Error(), ErrorOf(refusal)) << what;
  EXPECT_EQ(sent.json["message"], RowOf(refusal).message) << what;
}

// Writes the value low byte first: Patched(file, 4, 9, 2) puts 09 00 at offsets 4 and 5. The file
// is taken by value, so the caller's copy stays whole. The range is not checked, so at + bytes
// must lie within the file, and no other byte, such as a checksum, is brought into line.
std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> file, std::size_t at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  return file;
}

// Every refusal once, each a status of its kind and a name of its own.
TEST(RefusalTableTest, EveryRefusalHasItsOwnNameAnErrorStatusAndAMessage) {
  std::set<std::string_view> names;
  for (const RefusalRow& row : kRefusals) {
    EXPECT_TRUE(names.insert(row.name).second) << row.name << " twice";
    EXPECT_GE(row.status, 400) << row.name;
    EXPECT_LT(row.status, 600) << row.name;
    EXPECT_FALSE(row.message.empty()) << row.name;
    // Clients compare this name as a fixed word, so it keeps to lower-case letters, digits and
    // hyphens; npos means that no other character was found.
    EXPECT_EQ(row.name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"), std::string_view::npos) << row.name;
    const Answer answer = Refuse(row.refusal);
    EXPECT_EQ(answer.status, row.status);
    // The whole object is compared, so a third field in a plain refusal would fail here.
    EXPECT_EQ(json::parse(answer.body), (json{{"error", row.name}, {"message", row.message}})) << row.name;
  }
}

TEST(IssueGameTest, ARequestNotNamingAModeAKeyAndAGoodNameIsRefusedAndKeepsNothing) {
  BoardWorld world;
  const std::string key = KeyOf(1);
  struct Case {
    const char* what;
    std::string body;
    Refusal refusal;
  };
  // The parameters are json rather than strings so that a case can send a number as the mode or
  // the name. Cases that lack a field build their object by hand.
  auto body = [](json mode, json player, json name) {
    return json{{"mode", mode}, {"player", player}, {"name", name}}.dump();
  };
  // Each body is wrong in one way and good otherwise, so the refusal can have just one cause. The
  // name with a NUL is built with an explicit length of 4: without it the string would end at the
  // NUL and become "A", which is a good name.
  const Case cases[] = {
      {"not JSON", "mode=normal", Refusal::BadJson},
      {"a JSON array", "[1, 2]", Refusal::BadJson},
      {"empty", "", Refusal::BadJson},
      {"no mode", json{{"player", key}, {"name", "Ann"}}.dump(), Refusal::BadMode},
      {"a mode of no board", body("insane", key, "Ann"), Refusal::BadMode},
      {"a mode in capitals", body("NORMAL", key, "Ann"), Refusal::BadMode},
      {"a mode that is a number", body(0, key, "Ann"), Refusal::BadMode},
      {"no key", json{{"mode", "normal"}, {"name", "Ann"}}.dump(), Refusal::BadPlayerKey},
      {"a key too short", body("normal", key.substr(1), "Ann"), Refusal::BadPlayerKey},
      {"a key in capitals", body("normal", "0123456789ABCDEF0123456789ABCDEF", "Ann"), Refusal::BadPlayerKey},
      {"a key that is not hex", body("normal", "0123456789abcdefg123456789abcdef", "Ann"), Refusal::BadPlayerKey},
      {"no name", json{{"mode", "normal"}, {"player", key}}.dump(), Refusal::BadName},
      {"an empty name", body("normal", key, ""), Refusal::BadName},
      {"a name of 17 characters", body("normal", key, "ABCDEFGHIJKLMNOPQ"), Refusal::BadName},
      {"a name with HTML", body("normal", key, "<b>Ann</b>"), Refusal::BadName},
      {"a name with a script", body("normal", key, "<script>x</script>"), Refusal::BadName},
      {"a name with an ampersand", body("normal", key, "A&amp;B"), Refusal::BadName},
      {"a name with SQL", body("normal", key, "x'; DROP TABLE--"), Refusal::BadName},
      {"a name with a quote", body("normal", key, "O\"Neil"), Refusal::BadName},
      {"a name with a letter outside ASCII", body("normal", key, "J\xc3\xb6rg"), Refusal::BadName},
      {"a name starting with a space", body("normal", key, " Ann"), Refusal::BadName},
      {"a name ending with a space", body("normal", key, "Ann "), Refusal::BadName},
      {"a name with two spaces in a row", body("normal", key, "A  nn"), Refusal::BadName},
      {"a name with a tab", body("normal", key, "A\tnn"), Refusal::BadName},
      {"a name with a NUL", body("normal", key, std::string("A\0nn", 4)), Refusal::BadName},
      {"a name that is a number", body("normal", key, 7), Refusal::BadName},
  };
  for (const Case& c : cases) {
    ExpectRefused(world.Send("POST", "/api/games", c.body, "application/json"), c.refusal, c.what);
  }
  // The store is searched by the hash of the key, so the test hashes it as well. A player found
  // here would mean that a refused request had left something behind.
  EXPECT_FALSE(world.store.PlayerWithKey(HashPlayerKey(key)).has_value()) << "no player was kept";
  // These are the edges of a good name: 1 and 16 characters, a dot, underscore and hyphen, and
  // single spaces inside. All use one key, so each request after the first renames the same
  // player, and the limit per player must allow at least five games.
  for (const char* name : {"A", "Ann", "ann.b_c-d 9", "ABCDEFGHIJKLMNOP", "x y z"}) {
    EXPECT_EQ(world.Issue("normal", key, name).answer.status, 201) << name;
  }
}

TEST(IssueGameTest, ATokenNamesItsGameSeedAndTimesAndIsNeverTheSameTwice) {
  BoardWorld world;
  // Inserting into a set reports whether the value was new. The mode normal comes three times for
  // the same player at the same instant, so neither mode, player nor time can be what tells the
  // ids and seeds apart.
  std::set<std::string> ids, seeds;
  for (const char* mode : {"normal", "hard", "endless", "normal", "normal"}) {
    const json token = world.Token(mode, KeyOf(1), "Ann");
    EXPECT_EQ(token["mode"], mode);
    EXPECT_TRUE(IsGameId(token["id"].get<std::string>())) << token;
    EXPECT_TRUE(ids.insert(token["id"]).second);
    // The seed is a decimal string (a JavaScript number cannot hold 64 bits), and its hex agrees.
    const std::string seed = token["seed"];
    EXPECT_EQ(std::stoull(seed), std::stoull(token["seedHex"].get<std::string>(), nullptr, 16));
    EXPECT_TRUE(seeds.insert(seed).second);
    EXPECT_EQ(token["issuedMs"], kNowMs);
    EXPECT_EQ(token["issued"], "2027-01-15T08:00:00.000Z");
    const BoardMode board = *BoardModeNamed(mode);
    // A token lasts as long as the mode's longest game clock plus the margin for a late arrival,
    // counted from its issue. A game of full length can thus still be sent in.
    EXPECT_EQ(token["expiresMs"], kNowMs + RowOf(board).maxClockMs + kLateMarginMs);
    EXPECT_FALSE(token.contains("day"));
    const std::optional<GameRecord> game = world.store.FindGame(token["id"]);
    // This must be an ASSERT, because the next lines dereference the optional.
    ASSERT_TRUE(game.has_value());
    EXPECT_EQ(game->seed, std::stoull(seed));
    EXPECT_EQ(game->mode, board);
  }
}

TEST(IssueGameTest, EveryDailyTokenOfADayHasTheDaysSeedAndTheNextDayAnother) {
  BoardWorld world;
  const json first = world.Token("daily", KeyOf(1), "Ann");
  // kNowMs is 08:00 UTC, so three hours later is still the same day, while kDayMs later is 08:00
  // on the next one. A different player and hour must not change the seed; a different day must.
  const json second = world.Token("daily", KeyOf(2), "Bob", kNowMs + 3 * kHourMs);
  const json tomorrow = world.Token("daily", KeyOf(1), "Ann", kNowMs + kDayMs);
  const json today = world.Send("GET", "/api/daily").json;
  EXPECT_EQ(first["day"], "2027-01-15");
  EXPECT_EQ(today["day"], "2027-01-15");
  EXPECT_EQ(first["seed"], second["seed"]);
  EXPECT_EQ(first["seed"], today["seed"]);
  // The seed is computed again from the server's secret and the day number alone, which shows that
  // nothing about the player or the request goes into it.
  EXPECT_EQ(first["seed"], std::to_string(DailySeed(world.context.dailySecret, DayOfMs(kNowMs))));
  EXPECT_EQ(tomorrow["day"], "2027-01-16");
  EXPECT_NE(tomorrow["seed"], first["seed"]);
  // The challenge ends at the first instant of the next UTC day. For 2027-01-15, day 20833, that
  // is 20834 * 86'400'000 = 1'800'057'600'000.
  EXPECT_EQ(today["endsMs"], (DayOfMs(kNowMs) + 1) * kDayMs);
  // Another secret, another board: the seed cannot be told without it.
  EXPECT_NE(DailySeed(std::vector<std::uint8_t>(32, 8), DayOfMs(kNowMs)), std::stoull(first["seed"].get<std::string>()));
}

TEST(IssueGameTest, ANameBelongsToTheFirstKeyAndFollowsItsRenames) {
  BoardWorld world;
  world.Token("normal", KeyOf(1), "Ann");
  // Names are compared without regard to capitals, so all three spellings collide with the first
  // player's.
  for (const char* taken : {"Ann", "ann", "ANN"}) {
    ExpectRefused(world.Issue("normal", KeyOf(2), taken), Refusal::NameTaken, taken);
  }
  // The second key was new, and being refused a name must not register it.
  EXPECT_FALSE(world.store.PlayerWithKey(HashPlayerKey(KeyOf(2))).has_value());
  // Its own name in other capitals is the same name; a new one frees the old.
  world.Token("normal", KeyOf(1), "ANN");
  // The order matters: the rename to Anna has to come first, as it is what frees Ann for the
  // second key on the next line. After that the first player cannot go back to the old name.
  world.Token("normal", KeyOf(1), "Anna");
  world.Token("normal", KeyOf(2), "Ann");
  ExpectRefused(world.Issue("normal", KeyOf(1), "ann"), Refusal::NameTaken, "the old name, now another's");
  // Both lookups lead to the same player, so a rename keeps the player behind the key instead of
  // making another. The name is looked up in lower case although it was stored as Anna.
  EXPECT_EQ(world.store.PlayerNamed("anna"), world.store.PlayerWithKey(HashPlayerKey(KeyOf(1))));
}

TEST(IssueGameTest, TokensAreLimitedPerPlayerAndPerAddressOverTenMinutes) {
  BoardWorld world;
  const IssueLimits limits = world.context.settings.limits;
  // The games are issued one millisecond apart, so that later just the first of them drops out of
  // the window.
  for (int i = 0; i < limits.perPlayer; ++i) {
    ASSERT_EQ(world.Issue("normal", KeyOf(1), "Ann", kNowMs + i).answer.status, 201) << i;
  }
  Sent refused = world.Issue("normal", KeyOf(1), "Ann", kNowMs + limits.perPlayer);
  ExpectRefused(refused, Refusal::PlayerTooManyGames, "one game more");
  EXPECT_EQ(refused.answer.Header("Retry-After"), std::to_string(kRateRetrySeconds));
  // From another address, too: the player is counted, not the address.
  ExpectRefused(world.Issue("normal", KeyOf(1), "Ann", kNowMs + 40, "198.51.100.7"), Refusal::PlayerTooManyGames,
                "from another address");
  // The window moves on: the first game leaves it.
  EXPECT_EQ(world.Issue("normal", KeyOf(1), "Ann", kNowMs + limits.windowMs).answer.status, 201);

  // Other players from one address: the address is counted.
  BoardWorld crowd;
  // Every game has a key and a name of its own, so no player comes near the player's limit, and
  // the shared default address is what fills up.
  for (int i = 0; i < limits.perAddress; ++i) {
    ASSERT_EQ(crowd.Issue("hard", KeyOf(100 + i), "P" + std::to_string(i), kNowMs).answer.status, 201) << i;
  }
  ExpectRefused(crowd.Issue("hard", KeyOf(999), "Late", kNowMs), Refusal::AddressTooManyGames, "one address");
  // The same key, name and instant pass from another address, so the refusal before was about the
  // address alone.
  EXPECT_EQ(crowd.Issue("hard", KeyOf(999), "Late", kNowMs, "203.0.113.9").answer.status, 201);
  // The player exists now, because the second request was accepted.
  EXPECT_FALSE(crowd.store.PlayerNamed("Late") == std::nullopt);
}

// A submission goes through; each case then breaks one thing about it.
struct SubmissionCase {
  const char* what;
  Refusal refusal;
  bool replayed;  // whether the verifier was asked before the refusal
  // Changes the prepared submission through these references, or the world around it. It is a
  // plain function pointer, so the lambdas in the table cannot capture anything; parameters a case
  // does not use are left as auto&, and their types are deduced from this signature.
  void (*setUp)(BoardWorld& world, std::string& id, std::vector<std::uint8_t>& file, std::int64_t& at,
                std::string& contentType);
};

// Rows marked false must be refused without the costly replay; rows marked true are those where
// the verifier's answer is the reason. When adding a row, break just one thing, or change the
// other parts to fit, since an earlier check could otherwise give a different refusal.
const SubmissionCase kSubmissionCases[] = {
    {"an id no game has", Refusal::NoSuchGame, false,
     [](BoardWorld&, std::string& id, auto&, auto&, auto&) { id = "0123456789abcdef0123456789abcdef"; }},
    {"an id that is no id", Refusal::NoSuchGame, false, [](BoardWorld&, std::string& id, auto&, auto&, auto&) {
       // A text that does not have the form of an id gets the same answer as a well-formed id that
       // no game has.
       id = "passwd%00";
     }},
    {"sent as another type", Refusal::WrongContentType, false,
     [](BoardWorld&, auto&, auto&, auto&, std::string& type) { type = "application/octet-stream"; }},
    {"sent without a type", Refusal::WrongContentType, false,
     [](BoardWorld&, auto&, auto&, auto&, std::string& type) { type = ""; }},
    {"a body over 1 MiB", Refusal::BodyTooLarge, false,
     [](BoardWorld&, auto&, std::vector<std::uint8_t>& file, auto&, auto&) { file.resize(kMaxBodyBytes + 1); }},
    {"after the token expired", Refusal::TokenExpired, false,
     [](BoardWorld& world, std::string& id, auto&, std::int64_t& at, auto&) {
       // This instant is also past the late margin for the game's own clock, so the row fixes the
       // order too: expiry has to be judged before lateness. The id is still the issued one, so
       // the lookup finds a game.
       at = world.store.FindGame(id)->expiresMs + 1;
     }},
    {"a file of format 2", Refusal::NotFormat3, false,
     [](BoardWorld& world, std::string& id, std::vector<std::uint8_t>& file, auto&, auto&) {
       // Format 2 is encoded as a whole file, while the formats 1 and 9 in the next rows are made
       // by overwriting the two bytes at offset 4.
       ReplayHeader header = world.HeaderFor(id, GameMode::Normal, -4000, 3, 6000);
       header.format = 2;
       file = EncodeReplay(header, EvenStream(6000, kSpanMs));
     }},
    {"a file of format 1", Refusal::NotFormat3, false,
     [](BoardWorld&, auto&, std::vector<std::uint8_t>& file, auto&, auto&) { file = Patched(file, 4, 1, 2); }},
    {"a file of a later format", Refusal::NotFormat3, false,
     [](BoardWorld&, auto&, std::vector<std::uint8_t>& file, auto&, auto&) { file = Patched(file, 4, 9, 2); }},
    {"no replay at all", Refusal::NotFormat3, false,
     [](BoardWorld&, auto&, std::vector<std::uint8_t>& file, auto&, auto&) { file = {'<', 'h', 't', 'm', 'l'}; }},
    {"a file cut short", Refusal::DamagedReplay, false,
     [](BoardWorld&, auto&, std::vector<std::uint8_t>& file, auto&, auto&) { file.resize(file.size() - 3); }},
    {"a file cut inside its header", Refusal::DamagedReplay, false,
     [](BoardWorld&, auto&, std::vector<std::uint8_t>& file, auto&, auto&) { file.resize(30); }},
    {"a header claiming more than 64 MiB of stream", Refusal::DamagedReplay, false,
     [](BoardWorld&, auto&, std::vector<std::uint8_t>& file, auto&, auto&) {
       // The four bytes at offset 31 hold the claimed length of the stream. One byte above the
       // maximum is damage; the next row claims exactly the maximum, which is a possible length
       // but more than this board takes.
       file = Patched(file, 31, kMaxReplayStreamBytes + 1, 4);
     }},
    {"a header claiming 64 MiB of stream", Refusal::LongerThanBoardAllows, false,
     [](BoardWorld&, auto&, std::vector<std::uint8_t>& file, auto&, auto&) {
       // The stream in the file is far shorter than claimed, so the board's limit has to be
       // applied to the claim before that mismatch can be reported as damage.
       file = Patched(file, 31, kMaxReplayStreamBytes, 4);
     }},
    {"another game version", Refusal::OtherGameVersion, false,
     [](BoardWorld&, auto&, std::vector<std::uint8_t>& file, auto&, auto&) {
       // The game version is four bytes at offset 6, directly after the two bytes of the format.
       file = Patched(file, 6, kGameVersion + 1, 4);
     }},
    {"another mode than the token's", Refusal::ModeMismatch, false,
     [](BoardWorld& world, std::string& id, std::vector<std::uint8_t>& file, auto&, auto&) {
       file = world.FileFor(id, GameMode::Hard, -4000, 3, 6000);
     }},
    {"another seed than the token's", Refusal::SeedMismatch, false,
     [](BoardWorld& world, std::string& id, std::vector<std::uint8_t>& file, auto&, auto&) {
       ReplayHeader header = world.HeaderFor(id, GameMode::Normal, -4000, 3, 6000);
       // One flipped bit is enough. The file is encoded again afterwards, so the seed is the one
       // thing wrong with it.
       header.seed ^= 1;
       file = EncodeReplay(header, EvenStream(6000, kSpanMs));
     }},
    {"the token's seed, told as chosen", Refusal::SeedSourceMismatch, false,
     [](BoardWorld& world, std::string& id, std::vector<std::uint8_t>& file, auto&, auto&) {
       ReplayHeader header = world.HeaderFor(id, GameMode::Normal, -4000, 3, 6000);
       // The seed is the token's own, so comparing seeds would let this through; the header's
       // statement of where the seed came from is checked separately.
       header.seedSource = SeedSource::Chosen;
       file = EncodeReplay(header, EvenStream(6000, kSpanMs));
     }},
    {"a day's challenge sent for a game's token", Refusal::SeedSourceMismatch, false,
     [](BoardWorld& world, std::string& id, std::vector<std::uint8_t>& file, auto&, auto&) {
       ReplayHeader header = world.HeaderFor(id, GameMode::Normal, -4000, 3, 6000);
       header.seedSource = SeedSource::DailyBoard;
       // The day is filled in so that the header is complete for a daily challenge, and its source
       // is what disagrees with the token.
       header.day = "2027-01-15";
       file = EncodeReplay(header, EvenStream(6000, kSpanMs));
     }},
    {"more frames than the board takes", Refusal::LongerThanBoardAllows, false,
     [](BoardWorld& world, std::string& id, std::vector<std::uint8_t>& file, auto&, auto&) {
       // One frame over the mode's limit, which is the smallest excess.
       file = world.FileFor(id, GameMode::Normal, -4000, 3, MaxFrames(BoardMode::Normal) + 1);
     }},
    {"a stream no recording makes", Refusal::DamagedReplay, false,
     [](BoardWorld& world, std::string& id, std::vector<std::uint8_t>& file, auto&, auto&) {
       std::vector<std::uint8_t> stream = EvenStream(6000, kSpanMs);
       // The byte is spoiled before the file is encoded, so the error lies in the readings
       // themselves. A wrong checksum over good readings is the next row.
       stream[stream.size() / 2] = 0x63;
       file = EncodeReplay(world.HeaderFor(id, GameMode::Normal, -4000, 3, 6000), stream);
     }},
    {"a file whose CRC is wrong", Refusal::DamagedReplay, false,
     [](BoardWorld&, auto&, std::vector<std::uint8_t>& file, auto&, auto&) { file.back() ^= 1; }},
    {"drawn numbers inserted into the stream", Refusal::NotFair, false,
     [](BoardWorld& world, std::string& id, std::vector<std::uint8_t>& file, auto&, auto&) {
       // The extra reading is written in the stream's own form, a kind byte and two varints, so
       // the file still decodes. The refusal must therefore come from the fairness check, and the
       // test decodes the file again to compare the reason.
       std::vector<std::uint8_t> stream = EvenStream(6000, kSpanMs);
       stream.push_back(static_cast<std::uint8_t>(ReadingKind::Random));
       AppendVarint(stream, 5);
       AppendVarint(stream, 2);
       file = EncodeReplay(world.HeaderFor(id, GameMode::Normal, -4000, 3, 6000), stream);
     }},
    {"a squeezed clock", Refusal::NotFair, false,
     [](BoardWorld& world, std::string& id, std::vector<std::uint8_t>& file, std::int64_t& at, auto&) {
       // The clock covers 6,000 ms for 6,000 frames, which is 1 ms a frame. The arrival is moved
       // to suit the shorter clock, so that timing does not refuse the game first.
       file = world.FileFor(id, GameMode::Normal, -4000, 3, 6000, 1765800000, 6000);
       at = kNowMs + 6000 + 2000;
     }},
    {"a clock longer than the board takes", Refusal::LongerThanBoardAllows, false,
     [](BoardWorld& world, std::string& id, std::vector<std::uint8_t>& file, std::int64_t& at, auto&) {
       file = world.FileFor(id, GameMode::Normal, -4000, 3, 6000, 1765800000, RowOf(BoardMode::Normal).maxClockMs + 1);
       // The arrival moves with the longer clock; at the default time the game would also have
       // come too early.
       at = kNowMs + RowOf(BoardMode::Normal).maxClockMs + 1;
     }},
    {"sooner after the token than the game's clock ran", Refusal::ArrivedTooEarly, false,
     [](BoardWorld&, auto&, auto&, std::int64_t& at, auto&) {
       // Clocks may differ a little, so a game may arrive early by its span divided by the
       // tolerance divisor. This is one millisecond before that earliest moment, and the edge
       // itself is taken in ArrivalsAtTheEdgesOfTheWindowAreTaken.
       at = kNowMs + kSpanMs - kSpanMs / kClockRateToleranceDivisor - 1;
     }},
    {"at once after the token", Refusal::ArrivedTooEarly, false,
     [](BoardWorld&, auto&, auto&, std::int64_t& at, auto&) { at = kNowMs; }},
    {"later than the game's clock and the margin", Refusal::ArrivedTooLate, false,
     [](BoardWorld&, auto&, auto&, std::int64_t& at, auto&) { at = kNowMs + kSpanMs + kLateMarginMs + 1; }},
    {"while every verifier is busy", Refusal::VerifiersBusy, true,
     [](BoardWorld& world, auto&, auto&, auto&, auto&) {
       // The row is marked as replayed because the handler learns that the verifier is busy by
       // asking it.
       world.verifier.next = {Verification::Status::Busy, {}};
     }},
    {"when the verifier fails", Refusal::VerifierFailed, true,
     [](BoardWorld& world, auto&, auto&, auto&, auto&) {
       world.verifier.next = {Verification::Status::Failed, {}};
     }},
    {"a body the game's worker cannot decode", Refusal::DamagedReplay, true,
     [](BoardWorld& world, auto&, auto&, auto&, auto&) { world.verifier.next.report.decoded = false; }},
    {"a language the board's game lacks", Refusal::UnknownLanguage, true,
     [](BoardWorld& world, auto&, auto&, auto&, auto&) { world.verifier.next.report.languageKnown = false; }},
    {"a replay that diverges", Refusal::DoesNotPlayToEnd, true,
     [](BoardWorld& world, auto&, auto&, auto&, auto&) { world.verifier.next.report.diverged = true; }},
    {"a replay that stops before the game's end", Refusal::DoesNotPlayToEnd, true,
     [](BoardWorld& world, auto&, auto&, auto&, auto&) { world.verifier.next.report.finished = false; }},
    {"a header with a score the game did not reach", Refusal::HeaderDisagrees, true,
     [](BoardWorld& world, auto&, auto&, auto&, auto&) { world.verifier.next.report.score += 50; }},
    {"a header with a chain the game did not reach", Refusal::HeaderDisagrees, true,
     [](BoardWorld& world, auto&, auto&, auto&, auto&) { world.verifier.next.report.chain += 1; }},
    {"a header with other frames than the game ran", Refusal::HeaderDisagrees, true,
     [](BoardWorld& world, auto&, auto&, auto&, auto&) { world.verifier.next.report.frames -= 1; }},
    {"a header of another mode than the game played", Refusal::HeaderDisagrees, true,
     [](BoardWorld& world, auto&, auto&, auto&, auto&) { world.verifier.next.report.mode = GameMode::Hard; }},
};

TEST(SubmitGameTest, EachForgedOrHostileSubmissionIsRefusedWithItsReasonAndNeverListed) {
  for (const SubmissionCase& c : kSubmissionCases) {
    // Each case gets a fresh world, so neither a spent token nor a verifier's count carries over
    // to the next.
    BoardWorld world;
    const json token = world.Token("normal", KeyOf(1), "Ann");
    std::string id = token["id"];
    std::vector<std::uint8_t> file = world.FileFor(id, GameMode::Normal, -4000, 3, 6000);
    // The verifier is scripted from the good file before the case changes anything. The rows that
    // alter its report therefore make it disagree with an unchanged header.
    world.ScriptPlayedAsHeader(file);
    std::int64_t at = kNowMs + kSpanMs + 2000;
    std::string contentType = "application/x-zelvora-replay";
    c.setUp(world, id, file, at, contentType);
    // A fatal failure inside a helper ends just that helper, so the test has to stop by itself
    // before it uses a half-prepared submission.
    if (::testing::Test::HasFatalFailure()) return;
    const std::size_t listedBefore = world.Send("GET", "/api/board?mode=normal").json["rows"].size();
    const Sent sent = world.Submit(id, file, at, contentType);
    ExpectRefused(sent, c.refusal, c.what);
    // A game not fair says why, in the words --verify-replay prints.
    if (c.refusal == Refusal::NotFair) {
      Replay replay;
      // The file as sent is decoded and judged here too, so the expected words come from the same
      // fairness rules and are not written out in the test.
      ASSERT_TRUE(DecodeReplay(file, replay)) << c.what;
      EXPECT_EQ(sent.json["fair"], FairnessLine(JudgeFairness(replay))) << c.what;
      // Searching backwards from position 0 can match just at the start, so this asks whether the
      // text begins with these words.
      EXPECT_EQ(sent.json["fair"].get<std::string>().rfind("fair: no (", 0), 0u) << c.what;
    }
    EXPECT_EQ(world.verifier.calls > 0, c.replayed) << c.what;
    EXPECT_EQ(world.Send("GET", "/api/board?mode=normal").json["rows"].size(), listedBefore) << c.what;
    // The token's own id is used and not the variable id, which two of the cases have replaced. An
    // unused token means the player can still send a good file.
    EXPECT_FALSE(world.store.FindGame(token["id"])->usedMs.has_value()) << c.what << ": the token stays unused";
  }
}

// The day's challenge: every player of a day shares its seed, so its file
// names the day, and the same bytes sent by another player are a copy.
TEST(SubmitGameTest, ADaysChallengeIsHeldToItsDayAndACopyOfAnotherPlayersGameIsRefused) {
  BoardWorld world;
  const json ann = world.Token("daily", KeyOf(1), "Ann");
  const json bob = world.Token("daily", KeyOf(2), "Bob");
  ASSERT_EQ(ann["day"], "2027-01-15");
  ASSERT_EQ(ann["seed"], bob["seed"]);
  const std::int64_t at = kNowMs + kSpanMs + 2000;
  const std::vector<std::uint8_t> file = world.FileFor(ann["id"], GameMode::Normal, 700, 4, 6000);
  world.ScriptPlayedAsHeader(file);
  const Sent taken = world.Submit(ann["id"], file, at);
  ASSERT_EQ(taken.answer.status, 201) << taken.answer.body;
  EXPECT_EQ(taken.json["day"], "2027-01-15");
  // A daily game is placed on its day alone, while a normal game also gets a place for the week
  // and for all time.
  EXPECT_EQ(taken.json["places"], (json{{"day", 1}}));

  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    Refusal refusal;
  };
  // The three headers all keep Bob's seed, which is right, and each gets the day or the source
  // wrong.
  ReplayHeader otherDay = world.HeaderFor(bob["id"], GameMode::Normal, 700, 4, 6000);
  otherDay.day = "2027-01-14";
  ReplayHeader asGame = world.HeaderFor(bob["id"], GameMode::Normal, 700, 4, 6000);
  asGame.seedSource = SeedSource::Board;
  asGame.day.clear();
  // Copied from the header with the wrong day, so the day must be set back to the 15th; otherwise
  // two things would be wrong at once.
  ReplayHeader fromDate = otherDay;
  fromDate.seedSource = SeedSource::DailyDate;
  fromDate.day = "2027-01-15";
  // Ann's bytes fit Bob's token in mode, seed, source and day, so a comparison with games already
  // taken is what can refuse them. The HARD game fails because the daily challenge is played by
  // the NORMAL rules.
  const Case cases[] = {
      {"Ann's bytes sent by Bob", file, Refusal::AlreadySubmitted},
      {"another day's challenge", EncodeReplay(otherDay, EvenStream(6000, kSpanMs)), Refusal::DayMismatch},
      {"a board's game of the day's seed", EncodeReplay(asGame, EvenStream(6000, kSpanMs)),
       Refusal::SeedSourceMismatch},
      {"the day's challenge from its date", EncodeReplay(fromDate, EvenStream(6000, kSpanMs)),
       Refusal::SeedSourceMismatch},
      {"a HARD game", world.FileFor(bob["id"], GameMode::Hard, 700, 4, 6000), Refusal::ModeMismatch},
  };
  // Ann's accepted game has already used the verifier, so the count starts again to show that none
  // of these cases reaches it.
  world.verifier.calls = 0;
  for (const Case& c : cases) ExpectRefused(world.Submit(bob["id"], c.file, at), c.refusal, c.what);
  EXPECT_EQ(world.verifier.calls, 0);
  EXPECT_EQ(world.Send("GET", "/api/board?mode=daily").json["rows"].size(), 1u);
  // Bob's own game of the day is taken.
  const std::vector<std::uint8_t> own = world.FileFor(bob["id"], GameMode::Normal, 900, 5, 6000, 1765800001);
  world.ScriptPlayedAsHeader(own);
  // 900 beats Ann's 700, hence first place. It also shows that five refusals have left Bob's token
  // usable.
  EXPECT_EQ(world.Submit(bob["id"], own, at).json["place"], 1);
}

TEST(SubmitGameTest, ArrivalsAtTheEdgesOfTheWindowAreTaken) {
  // Both ends of the window are inclusive: the earliest arrival the tolerance permits and the last
  // millisecond of the margin are taken.
  for (const std::int64_t elapsed :
       {kSpanMs - kSpanMs / kClockRateToleranceDivisor, kSpanMs, kSpanMs + kLateMarginMs}) {
    BoardWorld world;
    const json token = world.Token("normal", KeyOf(1), "Ann");
    const std::vector<std::uint8_t> file = world.FileFor(token["id"], GameMode::Normal, -4000, 3, 6000);
    world.ScriptPlayedAsHeader(file);
    EXPECT_EQ(world.Submit(token["id"], file, kNowMs + elapsed).answer.status, 201) << elapsed;
  }
  // The margin is the server's setting.
  BoardWorld world;
  // The margin has to be set before the token is issued, because it is part of the expiry time the
  // token is given.
  world.context.settings.lateMarginMs = 1000;
  const json token = world.Token("normal", KeyOf(1), "Ann");
  const std::vector<std::uint8_t> file = world.FileFor(token["id"], GameMode::Normal, -4000, 3, 6000);
  world.ScriptPlayedAsHeader(file);
  EXPECT_EQ(token["expiresMs"], kNowMs + RowOf(BoardMode::Normal).maxClockMs + 1000);
  // The refused attempt comes first on purpose. It leaves the token unspent, so the same file can
  // then be taken at exactly 1,000 ms; the other way round the token would already be used.
  ExpectRefused(world.Submit(token["id"], file, kNowMs + kSpanMs + 1001), Refusal::ArrivedTooLate, "margin 1 s");
  EXPECT_EQ(world.Submit(token["id"], file, kNowMs + kSpanMs + 1000).answer.status, 201);
}

TEST(SubmitGameTest, AnAcceptedGameIsListedWithTheRulesScoreAndItsTokenIsSpent) {
  BoardWorld world;
  const json token = world.Token("normal", KeyOf(1), "Ann");
  const std::vector<std::uint8_t> file = world.FileFor(token["id"], GameMode::Normal, -4000, 3, 6000);
  world.ScriptPlayedAsHeader(file);
  const std::int64_t at = kNowMs + kSpanMs + 5000;
  const Sent sent = world.Submit(token["id"], file, at);
  ASSERT_EQ(sent.answer.status, 201) << sent.answer.body;
  EXPECT_EQ(world.verifier.lastFile, file) << "the verifier re-played the bytes sent";
  // The time allowed for the replay is worked out from the 6,000 frames of the game.
  EXPECT_EQ(world.verifier.lastDeadlineMs, VerifyDeadlineMs(6000));
  EXPECT_EQ(sent.json["score"], -4000);
  EXPECT_EQ(sent.json["chain"], 3);
  EXPECT_EQ(sent.json["frames"], 6000);
  EXPECT_EQ(sent.json["place"], 1);
  EXPECT_EQ(sent.json["places"], (json{{"day", 1}, {"week", 1}, {"all", 1}}));
  // A game counts from the moment it arrived, not from when its token was issued; this is the time
  // that decides its day and week on the boards.
  EXPECT_EQ(sent.json["playedMs"], at);
  EXPECT_EQ(sent.json["replay"], "/api/replays/" + token["id"].get<std::string>() + ".zrp");

  const json board = world.Send("GET", "/api/board?mode=normal&period=day").json;
  ASSERT_EQ(board["rows"].size(), 1u);
  // The row is compared as a whole, so a field added to the answer, such as anything about the
  // player's key, would fail here.
  EXPECT_EQ(board["rows"][0],
            (json{{"place", 1}, {"name", "Ann"}, {"score", -4000}, {"chain", 3}, {"id", token["id"]},
                  {"played", IsoTime(at)}, {"playedMs", at}}));
  EXPECT_EQ(board["from"], "2027-01-15");

  const Sent replay = world.Send("GET", "/api/replays/" + token["id"].get<std::string>() + ".zrp");
  EXPECT_EQ(replay.answer.status, 200);
  EXPECT_EQ(replay.answer.contentType, "application/x-zelvora-replay");
  EXPECT_EQ(replay.answer.body, std::string(file.begin(), file.end()));
  // The file of an accepted game does not change, so caches may keep it without asking again.
  EXPECT_NE(replay.answer.Header("Cache-Control").find("immutable"), std::string::npos);

  world.verifier.calls = 0;
  // The second file differs from the first, so it is refused for the spent token and not as a copy
  // of a game already sent.
  ExpectRefused(world.Submit(token["id"], world.FileFor(token["id"], GameMode::Normal, 9, 1, 6000, 2), at + 1), Refusal::TokenUsed,
                "the token again");
  EXPECT_EQ(world.verifier.calls, 0);
  ExpectRefused(world.Send("GET", "/api/replays/0123456789abcdef0123456789abcdef.zrp"), Refusal::NoSuchReplay,
                "no entry");
  // A text that is no id gets the same answer as an id without an entry.
  ExpectRefused(world.Send("GET", "/api/replays/x.zrp"), Refusal::NoSuchReplay, "no id");
}

// Submits a game of `score` for a player at a time; the entry's id.
std::string Play(BoardWorld& world, int player, std::int32_t score, std::int64_t issuedMs,
                 const std::string& mode = "normal") {
  // The name is made from the number, so the same number is the same player with the same name in
  // every call, and tests can expect "P1" for player 1.
  const json token = world.Token(mode, KeyOf(player), "P" + std::to_string(player), issuedMs);
  // The board's mode and the game's rules differ for the daily, so the rules are taken from the
  // mode's row.
  const GameMode rules = RowOf(*BoardModeNamed(mode)).rules;
  const std::vector<std::uint8_t> file = world.FileFor(token["id"], rules, score, 2, 6000, issuedMs + player);
  world.ScriptPlayedAsHeader(file);
  // Arrives kSpanMs + 1,000 ms after the issue. DaysAndWeeksAreUtcAndAWeekStartsOnMonday subtracts
  // the same sum to hit exact instants, so the two must change together.
  const Sent sent = world.Submit(token["id"], file, issuedMs + kSpanMs + 1000);
  // An EXPECT is needed here because gtest's ASSERT macros work just in functions that return
  // nothing.
  EXPECT_EQ(sent.answer.status, 201) << sent.answer.body;
  return token["id"];
}

// Gives the names in the order the board lists them. nowMs matters for queries without a day,
// where the server takes today's.
std::vector<std::string> NamesOn(BoardWorld& world, const std::string& query, std::int64_t nowMs = kNowMs) {
  const Sent sent = world.Send("GET", "/api/board?" + query, {}, {}, nowMs);
  EXPECT_EQ(sent.answer.status, 200) << query << ": " << sent.answer.body;
  std::vector<std::string> names;
  for (const json& row : sent.json["rows"]) names.push_back(row["name"]);
  return names;
}

TEST(BoardTest, APlayerIsListedOnceWithTheBestGameTiesGoingToTheEarlier) {
  BoardWorld world;
  Play(world, 1, 500, kNowMs);
  Play(world, 2, 700, kNowMs);
  Play(world, 1, 300, kNowMs + kMinuteMs);  // worse: P1 keeps 500
  Play(world, 3, 500, kNowMs + kMinuteMs);  // a tie, later than P1's
  // The order is 700, then the two games of 500 with the earlier one first. P1's 300 neither
  // replaces the better game nor adds a second row.
  EXPECT_EQ(NamesOn(world, "mode=normal"), (std::vector<std::string>{"P2", "P1", "P3"}));
  Play(world, 1, 900, kNowMs + 2 * kMinuteMs);  // better: P1 rises
  const json board = world.Send("GET", "/api/board?mode=normal").json;
  EXPECT_EQ(board["rows"][0]["name"], "P1");
  EXPECT_EQ(board["rows"][0]["score"], 900);
  EXPECT_EQ(board["rows"][2]["place"], 3);
  // Other modes have boards of their own.
  EXPECT_TRUE(NamesOn(world, "mode=hard").empty());
  Play(world, 4, 1, kNowMs, "hard");
  EXPECT_EQ(NamesOn(world, "mode=hard"), (std::vector<std::string>{"P4"}));
  EXPECT_EQ(NamesOn(world, "mode=normal").size(), 3u);
}

TEST(BoardTest, DaysAndWeeksAreUtcAndAWeekStartsOnMonday) {
  BoardWorld world;
  // kNowMs is Friday 2027-01-15 at 08:00 UTC; taking away four days and eight hours gives Monday's
  // midnight. The ASSERT below guards this sum, as all the other times rest on it.
  const std::int64_t monday = 1'800'000'000'000 - 4 * kDayMs - 8 * kHourMs;  // 2027-01-11 00:00 UTC
  ASSERT_EQ(IsoTime(monday), "2027-01-11T00:00:00.000Z");
  // Each game arrives kSpanMs + 1 s after its token: the times are those of the arrivals.
  const std::int64_t late = kSpanMs + 1000;
  // Taking late off the issue time puts the arrival itself on the edge: one millisecond before
  // midnight is still Sunday and the old week, and exactly midnight is Monday and the new one.
  Play(world, 1, 100, monday - late - 1);                 // Sunday 23:59:59.999, the week before
  Play(world, 2, 200, monday - late);                     // Monday 00:00:00.000
  Play(world, 3, 300, monday + 3 * kDayMs - late);        // Thursday
  Play(world, 4, 400, monday + 7 * kDayMs - late - 1);    // Sunday 23:59:59.999
  Play(world, 5, 500, monday + 7 * kDayMs - late);        // the next Monday
  struct Case {
    std::string query;
    std::vector<std::string> names;
  };
  // Any day of a week names the whole week, so the 11th and the 17th give the same list. A day
  // without games is an empty list and not an error, since NamesOn expects status 200.
  const Case cases[] = {
      {"mode=normal&period=all", {"P5", "P4", "P3", "P2", "P1"}},
      {"mode=normal&period=week&day=2027-01-11", {"P4", "P3", "P2"}},
      {"mode=normal&period=week&day=2027-01-17", {"P4", "P3", "P2"}},
      {"mode=normal&period=week&day=2027-01-10", {"P1"}},
      {"mode=normal&period=week&day=2027-01-18", {"P5"}},
      {"mode=normal&period=day&day=2027-01-11", {"P2"}},
      {"mode=normal&period=day&day=2027-01-10", {"P1"}},
      {"mode=normal&period=day&day=2027-01-14", {"P3"}},
      {"mode=normal&period=day&day=2027-01-12", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(NamesOn(world, c.query), c.names) << c.query;
  // Without a day, today's: the day and week of "now".
  EXPECT_EQ(NamesOn(world, "mode=normal&period=week", monday + 2 * kDayMs), (std::vector<std::string>{"P4", "P3", "P2"}));
  EXPECT_EQ(NamesOn(world, "mode=normal&period=day", monday + 12 * kHourMs), (std::vector<std::string>{"P2"}));
}

TEST(BoardTest, TheDailyBoardListsTheChallengesDayAlone) {
  BoardWorld world;
  Play(world, 1, 100, kNowMs, "daily");
  Play(world, 2, 900, kNowMs, "normal");
  // Issued at 23:57, it arrives after midnight and counts on the day it was issued for.
  const std::int64_t beforeMidnight = (DayOfMs(kNowMs) + 1) * kDayMs - 3 * kMinuteMs;
  Play(world, 3, 50, beforeMidnight, "daily");
  Play(world, 4, 70, beforeMidnight + 4 * kMinuteMs, "daily");
  EXPECT_EQ(NamesOn(world, "mode=daily"), (std::vector<std::string>{"P1", "P3"}));
  EXPECT_EQ(NamesOn(world, "mode=daily&day=2027-01-16"), (std::vector<std::string>{"P4"}));
  EXPECT_EQ(NamesOn(world, "mode=normal"), (std::vector<std::string>{"P2"}));
  ExpectRefused(world.Send("GET", "/api/board?mode=daily&period=all"), Refusal::BadQuery, "the daily's all time");
}

TEST(BoardTest, AroundAPlayerAreTenPlacesEachSideAndTheKeyIsNeverShown) {
  BoardWorld world;
  // Player n scores 1000 - n, so the place equals the number in the name and the expected ranges
  // can be read off directly.
  for (int player = 1; player <= 30; ++player) Play(world, player, 1000 - player, kNowMs);
  struct Case {
    std::string around;
    std::int64_t first, last;
    const char* player;
  };
  // Ten places to each side of P15 are 5 to 25. At the ends the range is cut and not filled up
  // from the other side: P3 gets 1 to 13, and P25 gets 15 to 30. A player can be named in other
  // capitals or by key.
  const Case cases[] = {{"P15", 5, 25, "P15"},  {"p15", 5, 25, "P15"}, {KeyOf(15), 5, 25, "P15"}, {"P1", 1, 11, "P1"},
                        {"P3", 1, 13, "P3"},    {"P30", 20, 30, "P30"}, {"P25", 15, 30, "P25"}};
  for (const Case& c : cases) {
    const Sent sent = world.Send("GET", "/api/board?mode=normal&around=" + c.around);
    ASSERT_EQ(sent.answer.status, 200) << c.around;
    const json& rows = sent.json["rows"];
    // Must stop here when there are no rows, because front() and back() need at least one.
    ASSERT_FALSE(rows.empty()) << c.around;
    EXPECT_EQ(rows.front()["place"], c.first) << c.around;
    EXPECT_EQ(rows.back()["place"], c.last) << c.around;
    EXPECT_EQ(sent.json["player"]["name"], c.player) << c.around;
    EXPECT_EQ(sent.answer.body.find(KeyOf(15)), std::string::npos) << "the key is not echoed";
  }
  // An unknown name and an unknown key are answered alike, with no rows and a null player, so a
  // search without a result is not an error.
  for (const char* nobody : {"Nobody", "0123456789abcdef0123456789abcdef"}) {
    const Sent sent = world.Send("GET", std::string("/api/board?mode=normal&around=") + nobody);
    EXPECT_EQ(sent.answer.status, 200) << nobody;
    EXPECT_TRUE(sent.json["rows"].empty()) << nobody;
    EXPECT_TRUE(sent.json["player"].is_null()) << nobody;
  }
  // A player with entries on another board only has no row on this one.
  Play(world, 40, 5, kNowMs, "hard");
  EXPECT_TRUE(world.Send("GET", "/api/board?mode=normal&around=P40").json["rows"].empty());
}

// With answers kept: an entry committed through this server shows at once;
// one committed through another server of the database shows once the
// kept answer is keepMs old. A board around a player is never kept.
TEST(BoardTest, AKeptBoardShowsThisServersEntriesAtOnceAndOthersAfterKeepMs) {
  BoardWorld world;
  std::int64_t steadyMs = 0;
  // The cache reads its time from steadyMs by reference, so the test moves the time itself; 1,000
  // ms is how long an answer is kept.
  AnswerCache answers(1000, [&] { return steadyMs; });
  world.context.answers = &answers;
  Play(world, 1, 500, kNowMs);
  EXPECT_EQ(NamesOn(world, "mode=normal"), (std::vector<std::string>{"P1"}));
  Play(world, 2, 700, kNowMs);
  // The answer listing P1 alone was kept two lines above at the same steady time. That P2 shows
  // now means that accepting a game here discards it.
  EXPECT_EQ(NamesOn(world, "mode=normal"), (std::vector<std::string>{"P2", "P1"}));

  // The copy shares the store and the verifier, but without the cache pointer a game accepted
  // through it cannot discard the answers kept by the first server.
  BoardContext other = world.context;  // another server on the same database
  other.answers = nullptr;
  const json token = world.Token("normal", KeyOf(3), "P3");
  const std::vector<std::uint8_t> file = world.FileFor(token["id"], GameMode::Normal, 900, 2, 6000);
  world.ScriptPlayedAsHeader(file);
  // The request is built by hand and dispatched directly because it has to run with the other
  // context, while the world's helpers use their own.
  BoardRequest request;
  request.method = "POST";
  request.path = "/api/games/" + token["id"].get<std::string>();
  request.headers = {{"Content-Type", "application/x-zelvora-replay"}};
  request.body.assign(file.begin(), file.end());
  request.nowMs = kNowMs + kSpanMs + 1000;
  request.clientAddress = "192.0.2.1";
  ASSERT_EQ(Dispatch(BoardRoutes(), request, other).status, 201);

  EXPECT_EQ(NamesOn(world, "mode=normal"), (std::vector<std::string>{"P2", "P1"})) << "kept";
  // The full query is what an answer is kept under, so this one is worked out fresh and already
  // shows P3, although the plain query still gives the old list.
  EXPECT_EQ(NamesOn(world, "mode=normal&limit=3"), (std::vector<std::string>{"P3", "P2", "P1"}))
      << "another limit is another answer";
  EXPECT_EQ(world.Send("GET", "/api/board?mode=normal&around=P1").json["rows"].size(), 3u) << "never kept";
  // At an age of 999 ms the kept answer is still served, and at 1,000 ms it is worked out anew.
  // Being read in between does not make it young again.
  steadyMs += 999;
  EXPECT_EQ(NamesOn(world, "mode=normal").size(), 2u);
  steadyMs += 1;
  EXPECT_EQ(NamesOn(world, "mode=normal"), (std::vector<std::string>{"P3", "P2", "P1"}));
}

TEST(BoardTest, AQueryOutsideWhatTheBoardKnowsIsRefused) {
  BoardWorld world;
  for (int player = 1; player <= 3; ++player) Play(world, player, player, kNowMs);
  // An empty query is good, as mode and period have defaults. Limits from 1 to 100 are taken, and
  // a limit above the number of players just lists them all.
  const std::pair<const char*, std::size_t> good[] = {
      {"", 3}, {"limit=1", 1}, {"limit=100", 3}, {"mode=normal&period=day&limit=2", 2}};
  for (const auto& [query, rows] : good) {
    EXPECT_EQ(NamesOn(world, query).size(), rows) << query;
  }
  // The refused limits lie just outside that range or are not whole numbers. Words are matched
  // exactly, so DAY is not day, and the text after around is decoded first and then has to be a
  // possible name or key.
  for (const char* query : {"mode=insane", "mode=", "period=month", "period=DAY", "limit=0", "limit=101",
                            "limit=-1", "limit=abc", "limit=5x", "day=2027-02-30", "day=2027-1-5", "day=today",
                            "around=", "around=%3Cscript%3E", "around=a%20%20b", "mode=daily&period=week"}) {
    ExpectRefused(world.Send("GET", std::string("/api/board?") + query), Refusal::BadQuery, query);
  }
}

TEST(RouteTest, AddressesAndMethodsOutsideTheTableAreRefused) {
  BoardWorld world;
  ExpectRefused(world.Send("GET", "/api/nothing"), Refusal::NoSuchRoute, "no route");
  ExpectRefused(world.Send("GET", "/api/games/"), Refusal::NoSuchRoute, "an empty id");
  ExpectRefused(world.Send("GET", "/api/games/a/b"), Refusal::NoSuchRoute, "a segment more");
  // The address exists and the method does not fit, which is a different refusal from an unknown
  // address. The Allow header names what would work.
  const Sent wrongMethod = world.Send("DELETE", "/api/board");
  ExpectRefused(wrongMethod, Refusal::MethodNotAllowed, "DELETE");
  EXPECT_EQ(wrongMethod.answer.Header("Allow"), "GET");
  ExpectRefused(world.Send("GET", "/api/games"), Refusal::MethodNotAllowed, "GET of the tokens");
  const Sent page = world.Send("GET", "/board");
  EXPECT_EQ(page.answer.status, 301);
  EXPECT_EQ(page.answer.Header("Location"), "/board/");
  EXPECT_EQ(world.Send("GET", "/api/health").json, (json{{"ok", true}, {"schema", kSchemaVersion}}));
}

// A server on a replica serves every read and refuses every POST before its
// handler runs, so nothing is issued, re-played or kept.
TEST(RouteTest, AReadOnlyServerServesReadsAndRefusesEveryPost) {
  BoardWorld world;
  // The listed game and the unused token have to be made before the server is set to read-only,
  // because both need a POST.
  const std::string listed = Play(world, 1, 500, kNowMs);
  const json token = world.Token("normal", KeyOf(2), "P2");
  const std::vector<std::uint8_t> file = world.FileFor(token["id"], GameMode::Normal, 900, 2, 6000);
  world.ScriptPlayedAsHeader(file);
  const json before = world.Send("GET", "/api/board?mode=normal").json;
  world.context.readOnly = true;
  world.verifier.calls = 0;

  ExpectRefused(world.Issue("normal", KeyOf(3), "P3"), Refusal::ReadOnlyServer, "a new token");
  ExpectRefused(world.Submit(token["id"], file, kNowMs + kSpanMs + 1000), Refusal::ReadOnlyServer, "a game");
  EXPECT_EQ(world.verifier.calls, 0);
  // A method no route takes is refused as such even here, so the read-only refusal is kept for
  // requests that would otherwise have reached a handler.
  ExpectRefused(world.Send("DELETE", "/api/board"), Refusal::MethodNotAllowed, "a method no route takes");
  EXPECT_EQ(world.Send("GET", "/api/board?mode=normal").json, before);
  EXPECT_EQ(world.Send("GET", "/api/board?mode=normal&around=P1").json["player"]["id"], listed);
  EXPECT_EQ(world.Send("GET", "/api/replays/" + listed + ".zrp").answer.status, 200);
  EXPECT_EQ(world.Send("GET", "/api/daily").answer.status, 200);
  EXPECT_EQ(world.Send("GET", "/api/health").answer.status, 200);

  // Writing is allowed again to prove the earlier refusals left no trace: the same token and file
  // that were refused are now taken.
  world.context.readOnly = false;
  EXPECT_FALSE(world.store.FindGame(token["id"])->usedMs.has_value()) << "the token was not spent";
  EXPECT_FALSE(world.store.PlayerWithKey(HashPlayerKey(KeyOf(3))).has_value()) << "no player was made";
  EXPECT_EQ(world.Submit(token["id"], file, kNowMs + kSpanMs + 1000).answer.status, 201);
}

}  // namespace
