#include "game/world_board.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <optional>
#include <utility>

#include "base/game_seed.h"
#include "base/language.h"
#include "kit/kit.h"
#include "records/world_player.h"

namespace {

using nlohmann::json;

constexpr std::string_view kReplayType = "application/x-zelvora-replay";

// Reasons of our own, shown through the catalogues; the board's come in its words.
// Translators: why a game is not on the world board: it did not answer START in time.
constexpr std::string_view kNoAnswerInTime = Msg("no answer in time");
// Translators: why a game is not on the world board: its answer made no sense to the game.
constexpr std::string_view kNoGameInAnswer = Msg("the board's answer holds no game");
// Translators: why a game is not on the world board: its answer to the finished game named no place.
constexpr std::string_view kNoPlaceInAnswer = Msg("the board's answer holds no place");
// Translators: why a game is not on the world board: this copy of the game cannot use the network.
constexpr std::string_view kNoNetwork = Msg("this copy has no network");
// Translators: why a game is not on the world board: it was too long to record whole.
constexpr std::string_view kTooLong = Msg("the game outgrew what a replay holds");

// One request in flight of each kind, -1 when none.
struct Board {
  std::string address;
  std::string probed;  // the address ProbeWorldBoard waits to hear from
  int probe = -1;
  int seedAsked = -1;
  int handIn = -1;
  // The question for a game's seed, and what came of it until it is taken.
  std::int32_t askedAtMs = 0;
  bool dailyAsked = false;
  SeedAnswer seedAnswer = SeedAnswer::None;
  BoardSeed given;
  // The game begun from the board's seed, until it is handed in.
  std::string gameId;
  std::uint64_t gameSeed = 0;
  bool gameOpen = false;
  WorldStanding standing;
};
Board board;

void Forget(int& handle) {
  if (handle >= 0) KitHttpForget(handle);
  handle = -1;
}

void SetStanding(WorldState state, std::string reason = {}, std::int64_t place = 0, std::int64_t placeToday = 0) {
  const int changes = board.standing.changes + 1;
  board.standing = {state, place, placeToday, std::move(reason), changes};
}

std::string_view BoardModeName(GameMode mode, bool daily) {
  if (daily) return "daily";
  switch (mode) {
    case GameMode::Hard:
      return "hard";
    case GameMode::Endless:
      return "endless";
    default:
      return "normal";
  }
}

// An answer's JSON object, or nullopt for anything else.
std::optional<json> ObjectOf(const KitHttpAnswer& answer) {
  json body = json::parse(answer.body, nullptr, false);
  if (!body.is_object()) return std::nullopt;
  return body;
}

std::string StringField(const json& body, const char* name) {
  auto found = body.find(name);
  return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::int64_t NumberField(const json& body, const char* name) {
  auto found = body.find(name);
  return found != body.end() && found->is_number_integer() ? found->get<std::int64_t>() : 0;
}

// Why an answer is not what was asked for, in the board's own words when it gave some.
std::string RefusalOf(const KitHttpAnswer& answer) {
  if (std::optional<json> body = ObjectOf(answer)) {
    if (std::string message = StringField(*body, "message"); !message.empty()) return message;
    if (std::string error = StringField(*body, "error"); !error.empty()) return error;
  }
  return "HTTP " + std::to_string(answer.status);
}

// A game id goes into a URL's path: letters, digits, '-' and '_' only.
bool IsGameId(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!plain) return false;
  }
  return true;
}

// A seed written in decimal, as the board writes it (JSON's numbers hold no 64 bits).
bool ReadDecimalSeed(std::string_view text, std::uint64_t& seed) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The board's seed did not come: the game plays its own and is kept here only.
void PlayLocally(WorldState why, std::string reason) {
  Forget(board.seedAsked);
  board.gameOpen = false;
  SetStanding(why, std::move(reason));
  board.seedAnswer = SeedAnswer::PlayAlone;
}

void TakeSeed(const KitHttpAnswer& answer) {
  if (answer.status == 0) return PlayLocally(WorldState::Unreachable, answer.error);
  if (answer.status < 200 || answer.status > 299) return PlayLocally(WorldState::Refused, RefusalOf(answer));
  const std::optional<json> body = ObjectOf(answer);
  std::uint64_t seed = 0;
  const std::string id = body ? StringField(*body, "id") : std::string();
  if (!body || !IsGameId(id) || !ReadDecimalSeed(StringField(*body, "seed"), seed)) {
    return PlayLocally(WorldState::Refused, std::string(kNoGameInAnswer));
  }
  board.given = {seed, board.dailyAsked ? SeedSource::DailyBoard : SeedSource::Board, {}};
  // The board's day is the one the challenge counts for, however the player's clock is set.
  if (const std::string day = StringField(*body, "day"); board.dailyAsked && IsDay(day)) board.given.day = day;
  board.gameId = id;
  board.gameSeed = seed;
  board.gameOpen = false;  // until the seed is taken for a game
  SetStanding(WorldState::None);
  board.seedAnswer = SeedAnswer::Given;
}

void TakeHandInAnswer(const KitHttpAnswer& answer) {
  if (answer.status == 0) return SetStanding(WorldState::Unreachable, answer.error);
  if (answer.status < 200 || answer.status > 299) return SetStanding(WorldState::Refused, RefusalOf(answer));
  const std::optional<json> body = ObjectOf(answer);
  const std::int64_t place = body ? NumberField(*body, "place") : 0;
  if (place <= 0) return SetStanding(WorldState::Refused, std::string(kNoPlaceInAnswer));
  std::int64_t today = 0;
  if (auto places = body->find("places"); places != body->end() && places->is_object()) today = NumberField(*places, "day");
  SetStanding(WorldState::Placed, {}, place, today);
}

void TakeProbeAnswer(const KitHttpAnswer& answer) {
  std::optional<json> body = answer.status == 200 ? ObjectOf(answer) : std::nullopt;
  if (!body) return;
  auto ok = body->find("ok");
  if (ok != body->end() && ok->is_boolean() && ok->get<bool>()) UseWorldBoard(board.probed);
}

// Polls `handle`; true with the answer once it came (the handle is then -1).
bool Answered(int& handle, KitHttpAnswer& answer) {
  if (handle < 0) return false;
  const int polled = KitHttpPoll(handle, answer);
  if (polled == 0) return false;
  handle = -1;
  if (polled < 0) answer = {0, {}, "the answer was lost"};
  return true;
}

}  // namespace

void UseWorldBoard(std::string_view address) {
  std::string kept(address);  // it may be the probed address, which the reset forgets
  Forget(board.probe);
  Forget(board.seedAsked);
  Forget(board.handIn);
  board = Board{};
  board.address = std::move(kept);
}

const std::string& WorldBoardAddress() { return board.address; }

void ProbeWorldBoard(std::string_view address) {
  Forget(board.probe);
  board.probed = address;
  KitHttpRequest request;
  request.url = board.probed + "/api/health";
  request.timeoutMs = kSeedWaitMs;
  board.probe = KitHttpSend(request);
}

void AskBoardSeed(GameMode mode, bool daily) {
  ForgetBoardSeed();
  board.dailyAsked = daily;
  if (board.address.empty()) return PlayLocally(WorldState::None, {});
  const json body = {{"mode", BoardModeName(mode, daily)}, {"player", PlayerKey()}, {"name", PlayerName()}};
  KitHttpRequest request;
  request.method = "POST";
  request.url = board.address + "/api/games";
  request.headers = {"Content-Type: application/json"};
  request.body = body.dump();
  request.timeoutMs = kSeedWaitMs;
  board.askedAtMs = KitNowMs();
  board.seedAsked = KitHttpSend(request);
  board.seedAnswer = SeedAnswer::Waiting;
  if (board.seedAsked < 0) PlayLocally(WorldState::Unreachable, std::string(kNoNetwork));
}

SeedAnswer TakeBoardSeed(BoardSeed& seed) {
  const SeedAnswer answer = board.seedAnswer;
  if (answer == SeedAnswer::Waiting || answer == SeedAnswer::None) return answer;
  board.seedAnswer = SeedAnswer::None;
  if (answer == SeedAnswer::Given) {
    seed = board.given;
    board.gameOpen = true;
  }
  return answer;
}

void ForgetBoardSeed() {
  Forget(board.seedAsked);
  board.seedAnswer = SeedAnswer::None;
}

void HandInToBoard(const Zelvora& game, std::span<const std::uint8_t> file) {
  const bool fromBoard = game.seedSource == SeedSource::Board || game.seedSource == SeedSource::DailyBoard;
  if (!board.gameOpen || !fromBoard || game.seed != board.gameSeed || board.address.empty()) return;
  board.gameOpen = false;
  if (file.empty()) return SetStanding(WorldState::Refused, std::string(kTooLong));
  KitHttpRequest request;
  request.method = "POST";
  request.url = board.address + "/api/games/" + board.gameId;
  request.headers = {"Content-Type: " + std::string(kReplayType)};
  request.body.assign(reinterpret_cast<const char*>(file.data()), file.size());
  request.timeoutMs = kHandInTimeoutMs;
  Forget(board.handIn);
  board.handIn = KitHttpSend(request);
  if (board.handIn < 0) return SetStanding(WorldState::Unreachable, std::string(kNoNetwork));
  SetStanding(WorldState::Sending);
}

void WorldBoardFrame() {
  KitHttpAnswer answer;
  if (Answered(board.probe, answer)) TakeProbeAnswer(answer);
  if (Answered(board.seedAsked, answer)) {
    TakeSeed(answer);
  } else if (board.seedAsked >= 0 && KitElapsedMs(board.askedAtMs, KitNowMs()) >= kSeedWaitMs) {
    PlayLocally(WorldState::Unreachable, std::string(kNoAnswerInTime));
  }
  if (Answered(board.handIn, answer)) TakeHandInAnswer(answer);
}

const WorldStanding& TheWorldStanding() { return board.standing; }
