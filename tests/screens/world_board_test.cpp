// Games on the world board, played on the fake kit whose network answers as
// each case scripts it: the seed asked for at START, the replay handed in at
// the end, the ranking's line about it, and a board that is slow, away or
// refuses. Without a board nothing is sent and nothing on screen changes.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/program.h"
#include "base/game_seed.h"
#include "base/language.h"
#include "game/world_board.h"
#include "records/replay_file.h"
#include "records/world_player.h"
#include "screens/language_switch.h"
#include "screens/prestart.h"
#include "screens/ranking.h"
#include "support/player_session.h"
#include "support/screens_helpers.h"
#include "support/world.h"

namespace {

using namespace screens_testing;
using nlohmann::json;
using player_session::Active;
using player_session::ClickWhatShows;

constexpr const char* kBoard = "http://board.test:8080";
constexpr std::int64_t kDayStart = 1797552000;  // 2026-12-18 00:00:00 UTC

// An answer that did arrive: the third field, the connection's error text, stays empty.
KitHttpAnswer Json(int status, const json& body) { return {status, body.dump(), {}}; }

// The board's answer to a request for a game. The seed travels as decimal text, because a 64-bit
// number can lose its low digits in a JSON reader that keeps numbers as doubles. `mode` says
// "normal" whatever was asked for, so a test can tell that the game keeps the mode it was started
// with.
KitHttpAnswer Token(std::uint64_t seed, std::optional<std::string> day = std::nullopt) {
  json token = {{"id", "g7Xq-2_b"}, {"seed", std::to_string(seed)}, {"mode", "normal"}, {"submit", "/api/games/g7Xq-2_b"}};
  if (day) token["day"] = *day;
  return Json(201, token);
}

// Handles count from 0 in the order of sending. at() throws on a request that was not made, so the
// test fails there and does not read past the end.
const fake::Kit::HttpExchange& Sent(int handle) { return fake::Get().http.at(static_cast<std::size_t>(handle)); }

// A hidden line gives an empty string, so comparing with "" covers both hidden and blank.
std::string WorldLine() {
  const SceneObject& line = FindObject(SceneOf(SceneId::Ranking), "world_place");
  return line.visible == 1 ? std::string(line.asset->content.View()) : std::string();
}

// The NORMAL ranking's world line in each language.
void ExpectWorldLines(const std::string& english, const std::string& japanese) {
  ShowLanguage("en");
  // The ranking is shown again after each switch, so the line is made anew in that language from
  // what the board last said. Japanese is left showing at the end.
  ShowRanking(GameMode::Normal, {});
  EXPECT_EQ(WorldLine(), english);
  ShowLanguage("ja");
  ShowRanking(GameMode::Normal, {});
  EXPECT_EQ(WorldLine(), japanese);
}

class WorldBoardTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // One hour into the day, well clear of midnight, where a few frames could change the date.
    fake::Get().utcSeconds = kDayStart + 3600;
  }
  // From the title: NORMAL's page and its START.
  void PressNormalStart() {
    ClickWhatShows(SceneId::Title, "menu1");
    ClickWhatShows(SceneId::Prestart, "skip");
  }
};

TEST_F(WorldBoardTest, WithoutABoardNothingIsSentAndTheRankingShowsNothingNew) {
  PressNormalStart();
  EXPECT_TRUE(Active(SceneId::Zelvora)) << "the game begins at once";
  EXPECT_EQ(Game().seedSource, SeedSource::Drawn);
  // Playing right through to the ranking covers the end of the game too, where a replay would be
  // handed in.
  player_session::PlayToTheRanking();
  ASSERT_TRUE(Active(SceneId::Ranking));
  EXPECT_TRUE(fake::Get().http.empty());
  EXPECT_FALSE(Visible(SceneId::Ranking, "world_place"));
  EXPECT_FALSE(Visible(SceneId::Ranking, "name_button"));
  EXPECT_FALSE(std::filesystem::exists(kPlayerKeyPath)) << "no key is made for a player who never used a board";
}

// Each case starts a game with a local seed of 1 and has the board answer with another, so the
// seed found in the game tells which was used.
TEST_F(WorldBoardTest, StartAsksTheBoardForEachModeAndPlaysTheSeedItHandsOut) {
  struct Case {
    const char* what;
    GameStart local;
    const char* mode;
    std::optional<std::string> tokenDay;
    SeedSource source;
    const char* day;
  };
  // The day's challenge is asked for as "daily" although its game mode is Normal, and its source
  // turns from DailyDate to DailyBoard. If the board names a day, that one wins over the local
  // day; if it names none, the local day stays.
  const Case cases[] = {
      {"normal", {GameMode::Normal, 1}, "normal", std::nullopt, SeedSource::Board, ""},
      {"hard", {GameMode::Hard, 1}, "hard", std::nullopt, SeedSource::Board, ""},
      {"endless", {GameMode::Endless, 1}, "endless", std::nullopt, SeedSource::Board, ""},
      {"the day's challenge takes the board's day", {GameMode::Normal, 1, SeedSource::DailyDate, Text("2026-12-18")},
       "daily", "2026-12-17", SeedSource::DailyBoard, "2026-12-17"},
      {"a day the board leaves out is the game's own", {GameMode::Normal, 1, SeedSource::DailyDate, Text("2026-12-18")},
       "daily", std::nullopt, SeedSource::DailyBoard, "2026-12-18"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_world::BuildTestGame();
    UseWorldBoard(kBoard);
    Scene& pages = SceneOf(SceneId::Prestart);
    HideScene(SceneOf(SceneId::Title));
    ShowScene(pages);
    // Called directly and not by a click on START, so that each case can pass its own GameStart,
    // day included.
    StartFromPages(pages, c.local);
    // Asserted, because the lines below read the first request.
    ASSERT_EQ(fake::Get().http.size(), 1u);
    const KitHttpRequest& asked = Sent(0).request;
    EXPECT_EQ(asked.method, "POST");
    EXPECT_EQ(asked.url, std::string(kBoard) + "/api/games");
    const json body = json::parse(asked.body);
    EXPECT_EQ(body["mode"], c.mode);
    EXPECT_EQ(body["player"], PlayerKey());
    EXPECT_EQ(body["name"], PlayerName());
    EXPECT_TRUE(Active(SceneId::Prestart)) << "the page stays while the seed is on its way";
    EXPECT_FALSE(Active(SceneId::Zelvora));

    // The top bit of this seed is set, so it would come out wrong if it passed through a signed
    // 64-bit number or a double on its way.
    fake::Get().AnswerHttp(0, Token(0xFEDCBA9876543210ull, c.tokenDay));
    // The answer is taken up during a frame; until one runs, the page stays.
    testing_world::StepFrame();
    EXPECT_TRUE(Active(SceneId::Zelvora));
    EXPECT_FALSE(Active(SceneId::Prestart));
    EXPECT_EQ(Game().mode, c.local.mode);
    EXPECT_EQ(Game().seed, 0xFEDCBA9876543210ull);
    EXPECT_EQ(Game().seedSource, c.source);
    EXPECT_EQ(Game().day.View(), c.day);
  }
}

// Whatever keeps the board's seed from coming, the game plays its own seed
// and the ranking says why at its end; a late seed changes nothing.
TEST_F(WorldBoardTest, ABoardThatIsAwaySlowOrRefusesLeavesTheGameToItsOwnSeed) {
  // `answer` is what the board sends, and the two texts are the ranking's line after the game in
  // each language.
  struct Case {
    const char* what;
    std::optional<KitHttpAnswer> answer;  // nullopt: none comes
    const char* english;
    const char* japanese;
  };
  // Status 0 with an error text means that no connection came about, and the text is shown in
  // brackets. A refusal shows the board's own message. A status of 201 is not enough by itself:
  // the last case has it, yet its body is turned down as no game.
  const Case cases[] = {
      {"unreachable", KitHttpAnswer{0, "", "Could not connect to server"},
       "The world board cannot be reached (Could not connect to server): the game is kept here.",
       "ボードに接続できません（Could not connect to server）。記録はこの端末に。"},
      {"no answer in time", std::nullopt, "The world board cannot be reached (no answer in time): the game is kept here.",
       "ボードに接続できません（時間内に応答がありません）。記録はこの端末に。"},
      {"refused", Json(409, {{"error", "name-taken"}, {"message", "that name belongs to another player"}}),
       "The world board refused the game: that name belongs to another player",
       "ボードが受け付けませんでした: that name belongs to another player"},
      {"an answer that is no token", Json(201, {{"id", "../../etc"}, {"seed", "12"}}),
       "The world board refused the game: the board's answer holds no game",
       "ボードが受け付けませんでした: ボードの応答にゲームがありません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_world::BuildTestGame();
    UseWorldBoard(kBoard);
    fake::Get().seedScript = {0x1234};  // the game's own seed, drawn at START
    // Read before the clicks, so the time measured below includes the frames they take.
    const std::int32_t beforeStart = fake::Get().nowMs;
    PressNormalStart();
    // START must have sent its request by now, since the answer is given to handle 0.
    ASSERT_EQ(fake::Get().http.size(), 1u);
    if (c.answer) {
      fake::Get().AnswerHttp(0, *c.answer);
      testing_world::StepFrame();
    } else {
      // Frames go on while nothing comes, the page up and the game not begun,
      // until the wait is over; the click itself took a few frames.
      int frames = 0;
      // The bound of 1000 frames ends the test if the page should stay up for good.
      while (Active(SceneId::Prestart) && frames < 1000) {
        testing_world::StepFrame();
        ++frames;
      }
      const std::int32_t waited = KitElapsedMs(beforeStart, fake::Get().nowMs);
      // The wait may not end early. At the other end five frames of 17 ms, 85 ms in all, leave
      // room for the clicks and for the frame that notices the time is up.
      EXPECT_GE(waited, kSeedWaitMs);
      EXPECT_LE(waited, kSeedWaitMs + 5 * 17);
      EXPECT_TRUE(Sent(0).forgotten) << "a seed too late is thrown away";
    }
    ASSERT_TRUE(Active(SceneId::Zelvora));
    // The local seed is in play although the board was asked first. In the last case the answer
    // carried a seed of 12, which must not be used either.
    EXPECT_EQ(Game().seed, 0x1234u);
    EXPECT_EQ(Game().seedSource, SeedSource::Drawn);
    player_session::PlayToTheRanking();
    ASSERT_TRUE(Active(SceneId::Ranking));
    EXPECT_EQ(fake::Get().http.size(), 1u) << "a game not begun from the board's seed is not handed in";
    ExpectWorldLines(c.english, c.japanese);
  }
}

// Plays a whole game on the board's seed, looks into the replay that was sent, and then lets the
// board give its verdict.
TEST_F(WorldBoardTest, TheFinishedGameIsHandedInAndTheRankingShowsWhatTheBoardSaid) {
  struct Case {
    const char* what;
    KitHttpAnswer answer;
    std::string english;
    std::string japanese;
  };
  // A label holds 127 bytes: a long reason is cut on a whole character (base/text.h).
  std::string longReason(60, 'a');
  for (int i = 0; i < 30; ++i) longReason += "\u00e9";
  // Builds the part of the reason that fits. The English words before it take 34 bytes: 34 + 60 +
  // 16 * 2 = 126, and a 17th accent would need 128. The Japanese words take 44: 44 + 60 + 11 * 2 =
  // 126.
  auto cut = [](int accents) {
    std::string reason(60, 'a');
    for (int i = 0; i < accents; ++i) reason += "\u00e9";
    return reason;
  };
  // Today's place is preferred when the board gives one, so 12 shows and not 40; without it the
  // overall place is used. A refusal whose body is no JSON falls back to the HTTP status.
  const Case cases[] = {
      {"a long reason", Json(400, {{"error", "x"}, {"message", longReason}}),
       "The world board refused the game: " + cut(16), "ボードが受け付けませんでした: " + cut(11)},
      {"placed", Json(201, {{"place", 40}, {"places", {{"day", 12}, {"week", 30}, {"all", 40}}}}), "World #12 today",
       "今日の世界 12 位"},
      {"placed with no day's place", Json(201, {{"place", 40}}), "World #40", "世界 40 位"},
      {"refused", Json(422, {{"error", "arrived-too-early"}, {"message", "the game arrived sooner than it can be played"}}),
       "The world board refused the game: the game arrived sooner than it can be played",
       "ボードが受け付けませんでした: the game arrived sooner than it can be played"},
      {"refused without words", {503, "busy", {}}, "The world board refused the game: HTTP 503",
       "ボードが受け付けませんでした: HTTP 503"},
      {"gone", {0, "", "Operation timed out"},
       "The world board cannot be reached (Operation timed out): the game is kept here.",
       "ボードに接続できません（Operation timed out）。記録はこの端末に。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_world::BuildTestGame();
    UseWorldBoard(kBoard);
    // Seed requests are answered as they are made. The replay gets nullopt and stays open, which
    // gives the test time to see the line shown while it is being sent.
    fake::Get().httpServer = [](const KitHttpRequest& request) -> std::optional<KitHttpAnswer> {
      if (request.url.ends_with("/api/games")) return Token(77);
      return std::nullopt;
    };
    PressNormalStart();
    testing_world::StepFrame();
    ASSERT_EQ(Game().seedSource, SeedSource::Board);
    player_session::PlayToTheRanking();
    ASSERT_TRUE(Active(SceneId::Ranking));
    // The first exchange is the request for the seed, the second the finished game.
    ASSERT_EQ(fake::Get().http.size(), 2u);
    const KitHttpRequest& handedIn = Sent(1).request;
    EXPECT_EQ(handedIn.method, "POST");
    // The path comes from the token's "submit" field, joined to the board's address.
    EXPECT_EQ(handedIn.url, std::string(kBoard) + "/api/games/g7Xq-2_b");
    EXPECT_EQ(handedIn.headers, std::vector<std::string>{"Content-Type: application/x-zelvora-replay"});
    Replay replay;
    // The body is a string used as a byte buffer. Pointer and size are passed together, so zero
    // bytes within the replay do not cut it short.
    ASSERT_TRUE(DecodeReplay(std::span(reinterpret_cast<const std::uint8_t*>(handedIn.body.data()), handedIn.body.size()),
                             replay));
    EXPECT_EQ(replay.header.seed, 77u);
    EXPECT_EQ(replay.header.seedSource, SeedSource::Board);
    EXPECT_EQ(replay.header.score, Game().score);
    // Copied because the replay is moved into the playback below, while its score and frame count
    // are needed afterwards.
    const ReplayHeader header = replay.header;
    EXPECT_EQ(WorldLine(), "ワールドボードに送信中...");

    fake::Get().AnswerHttp(1, c.answer);
    testing_world::StepFrame();
    // What was handed in plays back to the score it claims.
    const WatchOutcome watched = PlayReplayToEnd(App(), std::move(replay));
    EXPECT_TRUE(watched.finished && !watched.diverged);
    EXPECT_EQ(Game().score, header.score);
    EXPECT_EQ(watched.frames, header.frames);
    // The board's verdict has to outlast the playback and be there when the ranking is shown
    // again.
    ExpectWorldLines(c.english, c.japanese);
  }
}

// Probing sends one health request and takes the address into use only if the answer is good.
TEST_F(WorldBoardTest, APageServedByTheBoardFindsItThroughItsHealth) {
  struct Case {
    const char* what;
    KitHttpAnswer answer;
    bool used;
  };
  // Both a status of 200 and a true "ok" are needed: the 404 fails the first and the third case
  // the second.
  const Case cases[] = {
      {"the board's health", Json(200, {{"ok", true}, {"schema", 3}}), true},
      {"a server that is not ill but no board", {404, "not found", {}}, false},
      {"not ok", Json(200, {{"ok", false}}), false},
      {"no answer", {0, "", "refused"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_world::BuildTestGame();
    ProbeWorldBoard("http://127.0.0.1:8080");
    ASSERT_EQ(fake::Get().http.size(), 1u);
    EXPECT_EQ(Sent(0).request.url, "http://127.0.0.1:8080/api/health");
    // While the answer is out the address stays empty, so a game started now would be played
    // without a board.
    EXPECT_EQ(WorldBoardAddress(), "");
    fake::Get().AnswerHttp(0, c.answer);
    testing_world::StepFrame();
    EXPECT_EQ(WorldBoardAddress(), c.used ? "http://127.0.0.1:8080" : "");
  }
}

TEST(PlayerKeyTest, IsMadeOnceFromTheSeedSourceAndKeptInItsOwnFile) {
  ScratchFolder folder;
  testing_world::ResetWorld();
  // A key is two 64-bit seeds written as 16 hex digits each, one after the other, which makes 32.
  // The default name takes the first six of them.
  fake::Get().seedScript = {0x0123456789ABCDEFull, 0xFEDCBA9876543210ull};
  const std::string key = PlayerKey();
  EXPECT_EQ(key, "0123456789abcdeffedcba9876543210");
  EXPECT_TRUE(IsPlayerKey(key));
  EXPECT_EQ(PlayerName(), "player-012345") << "the name of a player who chose none";
  // Drops the key held in memory, so the next call has to go to the file.
  ForgetPlayerKeyForTesting();
  // Had the key been made again, it would now come from 1 and 2. These two stay unused until the
  // file is damaged below.
  fake::Get().seedScript = {1, 2};
  EXPECT_EQ(PlayerKey(), key) << "read back, not made again";

  // A damaged file gets a new key.
  std::filesystem::resize_file(kPlayerKeyPath, 10);
  ForgetPlayerKeyForTesting();
  // Small seeds are padded with zeros to 16 digits, so the key keeps its length.
  EXPECT_EQ(PlayerKey(), "00000000000000010000000000000002");
}

TEST(BoardAddressTest, TheFileOrTheCommandLineNamesAnHttpAddressOrNothing) {
  struct Case {
    const char* text;
    const char* address;
  };
  // Blanks around the address and slashes at its end are dropped, while a path within it is kept.
  // A missing host, another scheme or none, or a blank in the middle gives an empty address, which
  // means no board.
  const Case cases[] = {
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"  https://board.example.org/ \n", "https://board.example.org"},
      {"https://board.example.org/zelvora//", "https://board.example.org/zelvora"},
      {"http://", ""},
      {"ftp://board.example.org", ""},
      {"board.example.org", ""},
      {"http://board example.org", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    // The function is given a single line without its end. The blank before the newline stays, so
    // trimming is still put to the test.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    EXPECT_EQ(BoardAddressFrom(text), c.address);
  }
  ScratchFolder folder;
  EXPECT_EQ(LoadBoardAddress(), "") << "no file, no board";
  std::filesystem::create_directories("data");
  {
    // c_str() of a temporary string gives fopen the closing zero it needs; the temporary lives
    // until the call returns.
    std::FILE* file = std::fopen(std::string(kBoardAddressPath).c_str(), "w");
    std::fputs("http://127.0.0.1:9000/\nsecond line is not read\n", file);
    std::fclose(file);
  }
  EXPECT_EQ(LoadBoardAddress(), "http://127.0.0.1:9000");
}

}  // namespace

namespace {

using namespace screens_testing;
using player_session::Active;
using player_session::ClickWhatShows;

// The text of the entry line, with the caret "_" at its end: "Old" reads as "Old_".
std::string TypedName() {
  return std::string(FindObject(SceneOf(SceneId::Ranking), "name_typed").asset->content.View());
}

// Types `keys` into the open name screen, one frame each: text as the
// system hands it, '\b' a press of Backspace.
void TypeKeys(std::string_view keys) {
  fake::Kit& kit = fake::Get();
  std::string pending;
  // Hands over the text gathered so far and steps a frame for it. Empty text is skipped, so
  // backspaces in a row cost no extra frame here.
  auto flush = [&] {
    if (pending.empty()) return;
    kit.Type(pending);
    pending.clear();
    testing_world::StepFrame();
  };
  // Goes byte by byte, yet a letter of several bytes stays whole: no byte inside a UTF-8 sequence
  // equals '\b', so its bytes are gathered and handed over together.
  for (char c : keys) {
    if (c != '\b') {
      pending += c;
      continue;
    }
    // The text before a Backspace goes first, or the key would erase the wrong letter.
    flush();
    kit.TapKey(kKeyBackspace);
    testing_world::StepFrame(2);
  }
  flush();
}

using NameScreenTest = ScreenTest;

TEST_F(NameScreenTest, OnlyWithABoardDoesTheRankingOfferTheName) {
  ShowRanking(GameMode::Normal, {});
  testing_world::StepFrame();
  EXPECT_FALSE(Visible(SceneId::Ranking, "name_button"));
  UseWorldBoard("http://board.test");
  // Shown a second time because the button is decided when the ranking is set up.
  ShowRanking(GameMode::Normal, {});
  testing_world::StepFrame();
  EXPECT_TRUE(Visible(SceneId::Ranking, "name_button"));
}

TEST_F(NameScreenTest, TypedCharactersANameMayNotHoldAreNotEntered) {
  struct Case {
    const char* what;
    std::string keys;
    std::string shown;   // what the screen shows, the caret included
    std::string stored;  // what OK keeps; empty: OK keeps nothing and the screen stays
  };
  // Characters that are not allowed are dropped one by one and the rest is kept: the markup case
  // loses its brackets, quote, slash and semicolon and leaves "bONeilb". A space at the end still
  // shows, since a letter may follow, and is left out when the name is kept. Three backspaces on
  // "ab" empty it, the third doing nothing.
  const Case cases[] = {
      {"letters, digits, a space and . _ -", "Ab9 x._-", "Ab9 x._-_", "Ab9 x._-"},
      {"markup and quotes", "<b>O'Neil</b>;", "bONeilb_", "bONeilb"},
      {"letters of other scripts", "z\u00e9\u30bc\u30eb\u30dc", "z_", "z"},
      {"no space first, nor two in a row", "  a  b", "a b_", "a b"},
      {"a space last is left out", "ab ", "ab _", "ab"},
      {"at most sixteen", "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnop_", "abcdefghijklmnop"},
      {"backspace erases one, and on nothing does nothing", "ab\b\b\bc", "c_", "c"},
      {"nothing typed", "\u00e9", "_", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_world::BuildTestGame();
    // A name kept by an earlier case would stand in the entry line, and PlayerChoseName would be
    // true from the start.
    std::filesystem::remove(kPlayerNamePath);
    UseWorldBoard("http://board.test");
    ShowRanking(GameMode::Normal, {});
    testing_world::StepFrame();
    ClickWhatShows(SceneId::Ranking, "name_button");
    ASSERT_TRUE(Visible(SceneId::Ranking, "name_typed"));
    // The system's text input is on just while the name is typed, as the check after OK confirms.
    EXPECT_TRUE(fake::Get().textInputOn);
    EXPECT_FALSE(Visible(SceneId::Ranking, "backtotitle")) << "OK or CANCEL leave the screen";
    EXPECT_FALSE(Visible(SceneId::Ranking, "0")) << "the rows make room";
    TypeKeys(c.keys);
    EXPECT_EQ(TypedName(), c.shown);
    ClickWhatShows(SceneId::Ranking, "name_ok");
    if (c.stored.empty()) {
      EXPECT_TRUE(Visible(SceneId::Ranking, "name_typed"));
      EXPECT_FALSE(PlayerChoseName());
      // The screen is still open in this case, so the checks for a closed one do not apply.
      continue;
    }
    EXPECT_FALSE(Visible(SceneId::Ranking, "name_typed"));
    EXPECT_FALSE(fake::Get().textInputOn);
    EXPECT_TRUE(Visible(SceneId::Ranking, "backtotitle"));
    EXPECT_TRUE(Visible(SceneId::Ranking, "0"));
    EXPECT_EQ(PlayerName(), c.stored);
    EXPECT_EQ(FindObject(SceneOf(SceneId::Ranking), "name_button").asset->content.View(), "名前: " + c.stored);
  }
}

// Escape ends the game everywhere but while a name is typed: there it is
// CANCEL, and the press that cancelled, still held, ends nothing.
TEST_F(NameScreenTest, EscapeCancelsTheTypingAndEndsTheGameOnlyOnTheNextPress) {
  fake::Kit& kit = fake::Get();
  // A stored name to fall back on. Its three letters are what the three backspaces below erase.
  ASSERT_TRUE(StorePlayerName("Old"));
  UseWorldBoard("http://board.test");
  ShowRanking(GameMode::Normal, {});
  testing_world::StepFrame();
  ClickWhatShows(SceneId::Ranking, "name_button");
  TypeKeys("\b\b\bNew");
  kit.keysDown.insert(kKeyEscape);
  // StepFrame tells whether the program goes on. Ten frames with the key down cover the one that
  // cancels and those after it, when the ranking is back and Escape would end the game again.
  EXPECT_TRUE(testing_world::StepFrame(10)) << "the game goes on while Escape is held";
  EXPECT_FALSE(Visible(SceneId::Ranking, "name_typed"));
  EXPECT_FALSE(kit.textInputOn);
  EXPECT_EQ(PlayerName(), "Old");
  EXPECT_TRUE(Visible(SceneId::Ranking, "backtotitle"));
  kit.keysDown.erase(kKeyEscape);
  // One frame with the key up lets the game see the release; without it the next press would count
  // as the old one still held.
  EXPECT_TRUE(testing_world::StepFrame());
  kit.keysDown.insert(kKeyEscape);
  EXPECT_FALSE(testing_world::StepFrame()) << "a new press of Escape ends the game";
  kit.keysDown.erase(kKeyEscape);
}

TEST_F(NameScreenTest, EnterKeepsTheNameCancelKeepsTheOldOneInBothLanguages) {
  struct Case {
    const char* language;
    const char* prompt;
    const char* button;
  };
  const Case cases[] = {
      {"ja", "ワールドボードでの名前：", "名前: Old"},
      {"en", "Your name on the world board:", "NAME: Old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    testing_world::BuildTestGame();
    // Set after the build and before the ranking is shown, so that its labels are made in this
    // language.
    ShowLanguage(c.language);
    ASSERT_TRUE(StorePlayerName("Old"));
    UseWorldBoard("http://board.test");
    ShowRanking(GameMode::Normal, {});
    testing_world::StepFrame();
    EXPECT_EQ(FindObject(SceneOf(SceneId::Ranking), "name_button").asset->content.View(), c.button);
    ClickWhatShows(SceneId::Ranking, "name_button");
    EXPECT_EQ(FindObject(SceneOf(SceneId::Ranking), "name_prompt").asset->content.View(), c.prompt);
    EXPECT_EQ(TypedName(), "Old_") << "the screen opens on the name kept";
    // Erases the three letters of "Old" and types the new name, so the text to be thrown away
    // differs from the one kept.
    TypeKeys("\b\b\bNew");
    ClickWhatShows(SceneId::Ranking, "name_cancel");
    EXPECT_EQ(PlayerName(), "Old");
    EXPECT_FALSE(fake::Get().textInputOn);

    ClickWhatShows(SceneId::Ranking, "name_button");
    // The cancelled text is gone and the screen has opened on "Old" again, so the same three
    // backspaces clear it.
    TypeKeys("\b\b\bNew");
    fake::Get().TapKey(kKeyEnter);
    // Two frames, as for Backspace above, to take in a key that is tapped and let go.
    testing_world::StepFrame(2);
    EXPECT_EQ(PlayerName(), "New");
    EXPECT_FALSE(Visible(SceneId::Ranking, "name_typed"));
  }
}

}  // namespace
