#include "board/handlers.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "board/answer_cache.h"
#include "board/board_time.h"
#include "board/crypto.h"
#include "board/daily.h"
#include "board/players.h"
#include "engine/readings.h"
#include "records/replay_fairness.h"
#include "records/replay_file.h"

namespace {

using nlohmann::json;

constexpr std::string_view kReplayType = "application/x-zelvora-replay";
constexpr int kDefaultRows = 50;
constexpr int kMaxRows = 100;
// Around a player: this many places above and below.
constexpr int kAroundPlaces = 10;

Answer WithRetryAfter(Answer answer, int seconds) {
  answer.headers.emplace_back("Retry-After", std::to_string(seconds));
  return answer;
}

std::string DecimalSeed(std::uint64_t seed) { return std::to_string(seed); }
std::string HexSeed(std::uint64_t seed) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(seed));
  return text;
}

// A string field of a JSON object, or "" when it is missing or not a string.
std::string StringField(const json& object, const char* name) {
  auto found = object.find(name);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// A submission as far as it was checked: what its token says, what its
// header and stream say and, after the re-play, what the rules reached.
struct Submission {
  const GameRecord& game;
  const ReplayFileHead& head;
  std::int64_t clockSpanMs;  // the stream's clock time, pauses included (StreamClockSpanMs)
  const WorkerReport& report;
  std::int64_t arrivalMs;
  std::int64_t lateMarginMs;
};
struct SubmissionCheck {
  Refusal refusal;
  bool (*passes)(const Submission& s);
};

// The time from the token's issue to the replay's arrival.
std::int64_t Elapsed(const Submission& s) { return s.arrivalMs - s.game.issuedMs; }

// The seed source a game of the token's board records.
SeedSource SourceOf(BoardMode mode) { return RowOf(mode).daily ? SeedSource::DailyBoard : SeedSource::Board; }

// What the header must agree with, in this order, before anything is
// inflated or re-played.
constexpr SubmissionCheck kHeaderChecks[] = {
    {Refusal::OtherGameVersion, [](const Submission& s) { return s.head.header.gameVersion == kGameVersion; }},
    {Refusal::ModeMismatch, [](const Submission& s) { return s.head.header.mode == RowOf(s.game.mode).rules; }},
    {Refusal::SeedSourceMismatch,
     [](const Submission& s) { return s.head.header.seedSource == SourceOf(s.game.mode); }},
    {Refusal::SeedMismatch, [](const Submission& s) { return s.head.header.seed == s.game.seed; }},
    {Refusal::DayMismatch,
     [](const Submission& s) { return s.head.header.day == (s.game.day ? DayText(*s.game.day) : std::string()); }},
    {Refusal::LongerThanBoardAllows, [](const Submission& s) { return s.head.header.frames <= MaxFrames(s.game.mode); }},
    {Refusal::LongerThanBoardAllows,
     [](const Submission& s) { return s.head.streamLength <= MaxStreamBytes(s.game.mode); }},
};

// What the stream's clock must agree with, in this order, before the re-play.
// A game's clock is the time its player lived through from its first frame
// to its last, pauses included: the token came before it, the replay after.
constexpr SubmissionCheck kClockChecks[] = {
    {Refusal::LongerThanBoardAllows, [](const Submission& s) { return s.clockSpanMs <= RowOf(s.game.mode).maxClockMs; }},
    {Refusal::ArrivedTooEarly,
     [](const Submission& s) {
       return Elapsed(s) >= s.clockSpanMs - s.clockSpanMs / kClockRateToleranceDivisor;
     }},
    {Refusal::ArrivedTooLate, [](const Submission& s) { return Elapsed(s) <= s.clockSpanMs + s.lateMarginMs; }},
};

// What the re-play must show, in this order.
constexpr SubmissionCheck kReplayChecks[] = {
    {Refusal::DamagedReplay, [](const Submission& s) { return s.report.decoded; }},
    {Refusal::UnknownLanguage, [](const Submission& s) { return s.report.languageKnown; }},
    {Refusal::DoesNotPlayToEnd, [](const Submission& s) { return s.report.finished && !s.report.diverged; }},
    {Refusal::HeaderDisagrees,
     [](const Submission& s) {
       const ReplayHeader& h = s.head.header;
       return s.report.mode == h.mode && s.report.score == h.score && s.report.chain == h.bestChain &&
              s.report.frames == h.frames;
     }},
};

template <std::size_t N>
std::optional<Refusal> FirstFailed(const SubmissionCheck (&checks)[N], const Submission& submission) {
  for (const SubmissionCheck& check : checks) {
    if (!check.passes(submission)) return check.refusal;
  }
  return std::nullopt;
}

// Content-Type without its parameters, in lower case.
std::string MediaType(std::string value) {
  value = value.substr(0, value.find(';'));
  while (!value.empty() && value.back() == ' ') value.pop_back();
  for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return value;
}

json RowJson(const BoardRow& row) {
  return {{"place", row.place},
          {"name", row.name},
          {"score", row.score},
          {"chain", row.chain},
          {"id", row.entryId},
          {"played", IsoTime(row.playedMs)},
          {"playedMs", row.playedMs}};
}

std::optional<int> ParseCount(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

// Checks, in order: the body is a JSON object (BadJson) with a known mode
// (BadMode), a player key (BadPlayerKey) and a name (BadName); the store then
// ties the name to the key (NameTaken) and counts the player's and the
// address's games of the last window (PlayerTooManyGames, AddressTooManyGames).
Answer IssueGameHandler(const BoardRequest& request, BoardContext& context) {
  const json body = json::parse(request.body, nullptr, false);
  if (!body.is_object()) return Refuse(Refusal::BadJson);
  const std::optional<BoardMode> mode = BoardModeNamed(StringField(body, "mode"));
  if (!mode) return Refuse(Refusal::BadMode);
  const std::string key = StringField(body, "player");
  if (!IsPlayerKey(key)) return Refuse(Refusal::BadPlayerKey);
  const std::string name = StringField(body, "name");
  if (!IsPlayerName(name)) return Refuse(Refusal::BadName);

  NewGame game;
  game.id = RandomId();
  game.playerKey = HashPlayerKey(key);
  game.name = name;
  game.mode = *mode;
  const std::int32_t today = DayOfMs(request.nowMs);
  if (RowOf(*mode).daily) {
    game.day = today;
    game.seed = DailySeed(context.dailySecret, today);
  } else {
    game.seed = RandomSeed();
  }
  game.address = request.clientAddress;
  game.issuedMs = request.nowMs;
  // No replay arriving later could pass the arrival check.
  game.expiresMs = request.nowMs + RowOf(*mode).maxClockMs + context.settings.lateMarginMs;
  switch (context.store.IssueGame(game, context.settings.limits)) {
    case IssueOutcome::Issued:
      break;
    case IssueOutcome::NameTaken:
      return Refuse(Refusal::NameTaken);
    case IssueOutcome::PlayerTooManyGames:
      return WithRetryAfter(Refuse(Refusal::PlayerTooManyGames), kRateRetrySeconds);
    case IssueOutcome::AddressTooManyGames:
      return WithRetryAfter(Refuse(Refusal::AddressTooManyGames), kRateRetrySeconds);
  }
  json answer = {{"id", game.id},
                 {"seed", DecimalSeed(game.seed)},
                 {"seedHex", HexSeed(game.seed)},
                 {"mode", RowOf(*mode).name},
                 {"name", name},
                 {"issued", IsoTime(game.issuedMs)},
                 {"issuedMs", game.issuedMs},
                 {"expires", IsoTime(game.expiresMs)},
                 {"expiresMs", game.expiresMs},
                 {"submit", "/api/games/" + game.id}};
  if (game.day) answer["day"] = DayText(*game.day);
  return JsonAnswer(201, answer);
}

// Checks, in order, each refusal answered at the first that fails: the id
// names a game (NoSuchGame); the body is a replay (WrongContentType,
// BodyTooLarge); the token is unused (TokenUsed) and alive (TokenExpired);
// the file is of format 3 (NotFormat3) and its header whole (DamagedReplay);
// kHeaderChecks; the bytes are new (AlreadySubmitted); the stream inflates
// (DamagedReplay) and the game is fair (NotFair, with the judge's line);
// kClockChecks; the re-play (VerifiersBusy, VerifierFailed); kReplayChecks;
// then the commit, which makes the token used and the entry durable in one
// transaction (TokenUsed, AlreadySubmitted when another server was quicker).
Answer SubmitGameHandler(const BoardRequest& request, BoardContext& context) {
  const std::string& id = request.pathParams.at("id");
  if (!IsGameId(id)) return Refuse(Refusal::NoSuchGame);
  if (MediaType(request.Header("Content-Type")) != kReplayType) return Refuse(Refusal::WrongContentType);
  if (request.body.size() > kMaxBodyBytes) return Refuse(Refusal::BodyTooLarge);
  const std::optional<GameRecord> game = context.store.FindGame(id);
  if (!game) return Refuse(Refusal::NoSuchGame);
  if (game->usedMs) return Refuse(Refusal::TokenUsed);
  if (request.nowMs > game->expiresMs) return Refuse(Refusal::TokenExpired);

  const std::span bytes(reinterpret_cast<const std::uint8_t*>(request.body.data()), request.body.size());
  ReplayFileHead head;
  const bool headRead = ReadReplayHead(bytes, head);
  if (head.formatVersion != kReplayFormat) return Refuse(Refusal::NotFormat3);
  if (!headRead) return Refuse(Refusal::DamagedReplay);
  WorkerReport report;
  Submission submission{*game, head, 0, report, request.nowMs, context.settings.lateMarginMs};
  if (std::optional<Refusal> refusal = FirstFailed(kHeaderChecks, submission)) return Refuse(*refusal);
  const Digest sha = Sha256(bytes);
  if (context.store.ReplayKnown(sha)) return Refuse(Refusal::AlreadySubmitted);

  // The stream is at most MaxStreamBytes by now: inflated here, it is judged
  // before a verifier is spent on it.
  Replay replay;
  if (!DecodeReplay(bytes, replay)) return Refuse(Refusal::DamagedReplay);
  const std::optional<std::uint64_t> span = StreamClockSpanMs(replay.stream);
  if (!span) return Refuse(Refusal::DamagedReplay);
  const Fairness fairness = JudgeFairness(replay);
  if (fairness.why != Unfairness::None) {
    Answer answer = Refuse(Refusal::NotFair);
    json body = json::parse(answer.body);
    body["fair"] = FairnessLine(fairness);
    answer.body = body.dump();
    return answer;
  }
  submission.clockSpanMs = static_cast<std::int64_t>(*span);
  if (std::optional<Refusal> refusal = FirstFailed(kClockChecks, submission)) return Refuse(*refusal);

  const Verification verification = context.verifier.Verify(bytes, VerifyDeadlineMs(head.header.frames));
  switch (verification.status) {
    case Verification::Status::Replayed:
      break;
    case Verification::Status::Busy:
      return WithRetryAfter(Refuse(Refusal::VerifiersBusy), kBusyRetrySeconds);
    case Verification::Status::Failed:
      return Refuse(Refusal::VerifierFailed);
  }
  report = verification.report;
  if (std::optional<Refusal> refusal = FirstFailed(kReplayChecks, submission)) return Refuse(*refusal);

  NewEntry entry;
  entry.gameId = id;
  entry.playerId = game->playerId;
  entry.mode = game->mode;
  entry.day = game->day;
  entry.score = report.score;
  entry.chain = report.chain;
  entry.frames = report.frames;
  entry.playedMs = request.nowMs;
  entry.replay = bytes;
  entry.replaySha256 = sha;
  switch (context.store.CommitEntry(entry)) {
    case CommitOutcome::Committed:
      if (context.answers != nullptr) context.answers->DropAll();
      break;
    case CommitOutcome::TokenUsed:
      return Refuse(Refusal::TokenUsed);
    case CommitOutcome::AlreadySubmitted:
      return Refuse(Refusal::AlreadySubmitted);
  }
  json places = json::object();
  std::int64_t place = 0;
  for (const BoardKey& board : BoardsOf(entry.mode, entry.day, entry.playedMs)) {
    const std::optional<BoardRow> row = context.store.PlayerRow(board, entry.playerId);
    if (!row) continue;
    places[std::string(kPeriods[static_cast<std::size_t>(board.period)].name)] = row->place;
    place = row->place;  // the last board is all time, or the daily's day
  }
  json answer = {{"id", id},
                 {"mode", RowOf(entry.mode).name},
                 {"score", entry.score},
                 {"chain", entry.chain},
                 {"frames", entry.frames},
                 {"place", place},
                 {"places", places},
                 {"played", IsoTime(entry.playedMs)},
                 {"playedMs", entry.playedMs},
                 {"replay", "/api/replays/" + id + ".zrp"},
                 {"lateMs", Elapsed(submission) - submission.clockSpanMs}};
  if (entry.day) answer["day"] = DayText(*entry.day);
  // How late real games arrive is what the late margin is set from.
  std::fprintf(stderr, "zelvora-board: listed %s (%s, score %lld), %lld ms after its own clock time\n", id.c_str(),
               std::string(RowOf(entry.mode).name).c_str(), static_cast<long long>(entry.score),
               static_cast<long long>(Elapsed(submission) - submission.clockSpanMs));
  return JsonAnswer(201, answer);
}

// mode (default normal), period (default all; the daily's is its day), day
// (default today: which day, week or daily challenge), limit (1..100, default
// 50) and around (a player's name, or the player's own key): with around,
// the rows are that player's place and kAroundPlaces either side, and
// "player" gives the player's row. A player without a row there gets no rows.
Answer BoardHandler(const BoardRequest& request, BoardContext& context) {
  const std::optional<BoardMode> mode = BoardModeNamed(request.Query("mode").value_or("normal"));
  if (!mode) return Refuse(Refusal::BadQuery);
  const bool daily = RowOf(*mode).daily;
  const std::optional<Period> period = PeriodNamed(request.Query("period").value_or(daily ? "day" : "all"));
  if (!period || (daily && *period != Period::Day)) return Refuse(Refusal::BadQuery);
  std::optional<std::int32_t> day = DayOfMs(request.nowMs);
  if (std::optional<std::string> text = request.Query("day")) day = ParseDay(*text);
  if (!day) return Refuse(Refusal::BadQuery);
  std::optional<int> limit = kDefaultRows;
  if (std::optional<std::string> text = request.Query("limit")) limit = ParseCount(*text);
  if (!limit || *limit < 1 || *limit > kMaxRows) return Refuse(Refusal::BadQuery);
  const BoardKey board{*mode, *period, PeriodStart(*period, *day)};

  json answer = {{"mode", RowOf(*mode).name},
                 {"period", kPeriods[static_cast<std::size_t>(*period)].name},
                 {"from", *period == Period::All ? json(nullptr) : json(DayText(board.start))}};
  auto withRows = [&answer](const std::vector<BoardRow>& rows) {
    json list = json::array();
    for (const BoardRow& row : rows) list.push_back(RowJson(row));
    answer["rows"] = std::move(list);
    return JsonAnswer(200, answer);
  };
  if (std::optional<std::string> around = request.Query("around")) {
    std::optional<std::int64_t> player;
    if (IsPlayerKey(*around)) {
      player = context.store.PlayerWithKey(HashPlayerKey(*around));
    } else if (IsPlayerName(*around)) {
      player = context.store.PlayerNamed(*around);
    } else {
      return Refuse(Refusal::BadQuery);
    }
    const std::optional<BoardAround> near =
        player ? context.store.Around(board, *player, kAroundPlaces) : std::nullopt;
    answer["player"] = near ? RowJson(near->player) : json(nullptr);
    return withRows(near ? near->rows : std::vector<BoardRow>());
  }
  if (context.answers == nullptr) return withRows(context.store.ReadBoard(board, 0, *limit));
  // The top of a board is the same for every reader: kept a moment (answer_cache.h).
  const std::string key = std::to_string(static_cast<int>(*mode)) + "/" + std::to_string(static_cast<int>(*period)) +
                          "/" + std::to_string(board.start) + "/" + std::to_string(*limit);
  Answer kept = JsonAnswer(200, json::object());
  kept.body = context.answers->Get(key, [&] { return withRows(context.store.ReadBoard(board, 0, *limit)).body; });
  return kept;
}

Answer ReplayHandler(const BoardRequest& request, BoardContext& context) {
  const std::string& id = request.pathParams.at("id");
  if (!IsGameId(id)) return Refuse(Refusal::NoSuchReplay);
  std::optional<std::vector<std::uint8_t>> replay = context.store.Replay(id);
  if (!replay) return Refuse(Refusal::NoSuchReplay);
  Answer answer;
  answer.contentType = kReplayType;
  answer.body.assign(replay->begin(), replay->end());
  // An entry's replay never changes.
  answer.headers.emplace_back("Cache-Control", "public, max-age=31536000, immutable");
  return answer;
}

Answer DailyHandler(const BoardRequest& request, BoardContext& context) {
  const std::int32_t today = DayOfMs(request.nowMs);
  const std::uint64_t seed = DailySeed(context.dailySecret, today);
  const std::int64_t endsMs = (static_cast<std::int64_t>(today) + 1) * kDayMs;
  return JsonAnswer(200, {{"day", DayText(today)},
                          {"seed", DecimalSeed(seed)},
                          {"seedHex", HexSeed(seed)},
                          {"ends", IsoTime(endsMs)},
                          {"endsMs", endsMs}});
}

Answer HealthHandler(const BoardRequest&, BoardContext& context) {
  return JsonAnswer(200, {{"ok", true}, {"schema", context.store.SchemaVersion()}});
}

Answer BoardPageHandler(const BoardRequest&, BoardContext&) {
  Answer answer;
  answer.status = 301;
  answer.headers.emplace_back("Location", "/board/");
  return answer;
}
