#include "screens/ranking.h"

#include <array>
#include <optional>
#include <string>

#include "assets/asset.h"
#include "audio/sound_scenes.h"
#include "base/game_seed.h"
#include "base/language.h"
#include "game/world_board.h"
#include "kit/kit.h"
#include "records/daily_results.h"
#include "records/save_record.h"
#include "records/world_player.h"
#include "screens/back_to_title.h"
#include "screens/overlays.h"
#include "screens/placement.h"
#include "state/game_app.h"

namespace {

constexpr std::array<Placement, 3> kHeader = {{
    {"back", Shows::Image, "gameback1", 0, 0},
    {"rank_title", Shows::Label, "rank_title", 100, 20},
    {"this_score", Shows::Label, "this_score", 100, 50},
}};
constexpr Placement kBackButton = {"backtotitle", Shows::Image, "backtotitle", 600, 550, ReturnToTitle};

// The DAILY ranking's rows follow the button in the pool, each on its own
// local label: kDailyDays of them in two columns, the latest day first.
constexpr int kDailyRowPool = kRankingPlaces + 4;
constexpr int kDailyRowsPerColumn = (kDailyDays + 1) / 2;
constexpr float kDailyColumnX[] = {100.0f, 430.0f};
constexpr std::string_view kDailyTitle = "ZELVORA(DAILY-CHALLENGE)";
// Translators: the line under the DAILY ranking's title: %s is today's date, as 2026-12-18.
constexpr std::string_view kToday = Msg("TODAY %s");
// Translators: the DAILY ranking's line when today's challenge has not been played yet.
constexpr std::string_view kNotToday = Msg("Today's challenge is not played yet.");

// The world board's objects follow the DAILY rows: the line that tells where
// the last game stands there, the button to the name, and the name's editor.
// All stay hidden while no board is in use.
constexpr int kWorldPool = kDailyRowPool + kDailyDays;
constexpr Placement kWorldLine = {"world_place", Shows::OwnText, "", 100, 75};
constexpr Placement kNameButton = {"name_button", Shows::OwnText, "", 100, 560};
// Translators: the words of the name screen reached from the ranking: its
// question, the rule a name follows, and its two buttons.
constexpr std::array<Placement, 5> kNameEditor = {{
    {"name_prompt", Shows::Words, Msg("Your name on the world board:"), 100, 200},
    {"name_rule", Shows::Words, Msg("1 to 16 letters, digits, spaces and . _ -"), 100, 225},
    {"name_typed", Shows::OwnText, "", 100, 260},
    {"name_ok", Shows::Words, Msg("OK"), 100, 300},
    {"name_cancel", Shows::Words, Msg("CANCEL"), 200, 300},
}};
constexpr int kNameButtonPool = kWorldPool + 1;
constexpr int kNameEditorPool = kWorldPool + 2;
// Translators: the ranking's button to the name the world board shows; %s is the name.
constexpr std::string_view kNameButtonWords = Msg("NAME: %s");
// Translators: the ranking's line while a finished game is on its way to the world board.
constexpr std::string_view kSendingWords = Msg("World board: sending the game...");
// Translators: the game's place on today's world board; %d is the place.
constexpr std::string_view kPlacedTodayWords = Msg("World #%d today");
// Translators: the game's place on the world board when the board named no day's place; %d is the place.
constexpr std::string_view kPlacedWords = Msg("World #%d");
// Translators: the ranking's line when the world board did not answer; %s says why.
constexpr std::string_view kUnreachableWords = Msg("The world board cannot be reached (%s): the game is kept here.");
// Translators: the ranking's line when the world board would not list the game; %s is its reason.
constexpr std::string_view kRefusedWords = Msg("The world board refused the game: %s");

// The name being typed, and what the editor remembers between frames.
struct NameEditor {
  bool open = false;
  std::string name;
  bool backspaceHeld = false;
  bool enterHeld = false;
};
NameEditor editor;
int worldLineChanges = -1;  // TheWorldStanding().changes the line shows; -1 forces a refresh

enum class Board { Mode, Daily };
Board shownBoard = Board::Mode;

RankingReplays replays;

// The ranking on screen, and what each mode's ranking showed last in this
// run: a return from a watch shows that again.
GameMode shownMode = GameMode::Normal;
std::array<std::optional<RankedGame>, kModeCount> lastShown;
std::int32_t lastMarkedDay = -1;  // the DAILY ranking's marked day, as it showed last

constexpr std::array<std::string_view, kRankingPlaces> kPlaceNames = {
    Msg("1st"), Msg("2nd"), Msg("3rd"), Msg("4th"), Msg("5th"),
    Msg("6th"), Msg("7th"), Msg("8th"), Msg("9th"), Msg("10th")};

// A row answers only a press a person makes on purpose: every mouse button
// was up, without a break, for the kQuietBeforeRowMs before it, all of it
// while the ranking showed. Any frame that reads a button held starts that
// time again, and the kit reads a tap between two frames as held in the next
// one (kit.h), so a mash through a game's end and into the ranking, at any
// pace quicker than that, never lands in a replay however long it goes on;
// a click after a pause does.
constexpr std::int32_t kQuietBeforeRowMs = 500;
struct RowGuard {
  bool firstFrame = true;         // the ranking was shown and has not been dispatched yet
  std::int32_t quietSinceMs = 0;  // the ranking's first frame, or the last one that read a button held
  bool armed = false;             // a press this frame may start a replay
};
RowGuard rowGuard;

void RefreshWorldLine(Scene& scene);
void EditName(Scene& scene);

// RANKING's frame callback, before the frame's clicks are dispatched.
void GuardRows(Scene& scene) {
  RefreshWorldLine(scene);
  EditName(scene);
  const std::int32_t now = KitNowMs();
  if (rowGuard.firstFrame) rowGuard = {false, now, false};
  rowGuard.armed = KitElapsedMs(rowGuard.quietSinceMs, now) >= kQuietBeforeRowMs;
  if (KitMouseButtons() != 0) rowGuard.quietSinceMs = now;
}

bool Offered(GameMode mode, int place) { return replays.offered != nullptr && replays.offered(mode, place); }
bool Unplayable(GameMode mode, int place) { return replays.unplayable != nullptr && replays.unplayable(mode, place); }

std::string DayText(std::int32_t day) { return DayOf(static_cast<std::int64_t>(day) * 86400); }

// The DAILY ranking's first row: the latest day's, which offers the day's replay.
void WatchDailyRow(Scene&, SceneObject&) {
  if (!rowGuard.armed || replays.watchDaily == nullptr) return;
  if (!replays.watchDaily()) ShowDailyRanking(lastMarkedDay);
}

// The world line as TheWorldStanding says: hidden with no board or no game on it.
void RefreshWorldLine(Scene& scene) {
  const WorldStanding& standing = TheWorldStanding();
  if (standing.changes == worldLineChanges) return;
  worldLineChanges = standing.changes;
  SceneObject& line = scene.objectPool[kWorldPool];
  Text words;
  switch (standing.state) {
    case WorldState::None:
      break;
    case WorldState::Sending:
      words = Text(Tr(kSendingWords));
      break;
    case WorldState::Placed:
      words = standing.placeToday > 0 ? TrNumber(kPlacedTodayWords, standing.placeToday)
                                      : TrNumber(kPlacedWords, standing.place);
      break;
    case WorldState::Unreachable:
      words = TrText(kUnreachableWords, Tr(standing.reason));
      break;
    case WorldState::Refused:
      words = TrText(kRefusedWords, Tr(standing.reason));
      break;
  }
  MakeTextAsset(scene.localAssets[kWorldPool], words.View());
  if (words.View().empty() || editor.open) {
    HideObject(line);
  } else {
    line.visible = 1;
  }
}

void ShowNameButton(Scene& scene) {
  SceneObject& button = scene.objectPool[kNameButtonPool];
  if (WorldBoardAddress().empty() || editor.open) {
    HideObject(button);
    return;
  }
  MakeTextAsset(scene.localAssets[kNameButtonPool], TrText(kNameButtonWords, PlayerName()).View());
  button.visible = 1;
}

void ShowTypedName(Scene& scene) {
  MakeTextAsset(scene.localAssets[kNameEditorPool + 2], (editor.name + "_").c_str());
}

// Shows or hides the editor with what it covers: the rows, the world line,
// the back button (the editor is left by OK or CANCEL only) and the name button.
void ShowNameEditor(Scene& scene, bool open) {
  editor.open = open;
  for (int i = 0; i < static_cast<int>(kNameEditor.size()); ++i) {
    SceneObject& object = scene.objectPool[kNameEditorPool + i];
    if (open) {
      object.visible = 1;
    } else {
      HideObject(object);
    }
  }
  if (open) {
    for (int i = 0; i < kRankingPlaces; ++i) HideObject(scene.objectPool[i]);
    for (int i = 0; i < kDailyDays; ++i) HideObject(scene.objectPool[kDailyRowPool + i]);
    HideObject(FindObject(scene, "backtotitle"));
    HideObject(scene.objectPool[kWorldPool]);
    ShowTypedName(scene);
    KitStartTextInput();
  } else {
    KitStopTextInput();
  }
  ShowNameButton(scene);
}

void OpenNameEditor(Scene& scene, SceneObject&) {
  PlaySoundEffect("btn_click");
  editor = {};
  editor.open = true;
  if (PlayerChoseName()) editor.name = PlayerName();
  ShowNameEditor(scene, true);
}

void CloseNameEditor(Scene& scene) {
  ShowNameEditor(scene, false);
  // The rows come back as the ranking showed them.
  if (shownBoard == Board::Daily || !lastShown[ModeIndex(shownMode)].has_value()) {
    ShowDailyRanking(lastMarkedDay);
  } else {
    ShowRanking(shownMode, *lastShown[ModeIndex(shownMode)]);
  }
}

void ConfirmName(Scene& scene) {
  while (!editor.name.empty() && editor.name.back() == ' ') editor.name.pop_back();
  if (!IsPlayerName(editor.name)) return;
  PlaySoundEffect("btn_click");
  StorePlayerName(editor.name);
  CloseNameEditor(scene);
}

void ConfirmNameClicked(Scene& scene, SceneObject&) { ConfirmName(scene); }
void CancelNameClicked(Scene& scene, SceneObject&) {
  PlaySoundEffect("btn_click");
  CloseNameEditor(scene);
}

// Whether `c` may follow the name typed so far: a character of a name, within
// kMaxNameChars, and no space first or after another.
bool Accepts(const std::string& name, char c) {
  if (!IsNameCharacter(c) || name.size() >= kMaxNameChars) return false;
  return c != ' ' || (!name.empty() && name.back() != ' ');
}

// Takes what was typed this frame; a character a name may not hold is not entered.
void EditName(Scene& scene) {
  if (!editor.open) return;
  bool changed = false;
  for (char c : KitTakeTypedText()) {
    if (!Accepts(editor.name, c)) continue;
    editor.name += c;
    changed = true;
  }
  const bool backspace = KitKeyDown(kKeyBackspace) == 1;
  if (backspace && !editor.backspaceHeld && !editor.name.empty()) {
    editor.name.pop_back();
    changed = true;
  }
  editor.backspaceHeld = backspace;
  const bool enter = KitKeyDown(kKeyEnter) == 1;
  const bool pressedEnter = enter && !editor.enterHeld;
  editor.enterHeld = enter;
  if (changed) ShowTypedName(scene);
  if (pressedEnter) return ConfirmName(scene);
  // Escape is CANCEL here (the game ends on it only outside the typing).
  if (KitKeyDown(kKeyEscape) == 1) {
    PlaySoundEffect("btn_click");
    CloseNameEditor(scene);
  }
}

// Shows one board's rows and hides the other's.
void ShowBoard(Scene& scene, Board board) {
  shownBoard = board;
  for (int i = 0; i < kRankingPlaces; ++i) {
    if (board == Board::Mode) {
      scene.objectPool[i].visible = 1;
    } else {
      HideObject(scene.objectPool[i]);
    }
  }
  for (int i = 0; i < kDailyDays; ++i) HideObject(scene.objectPool[kDailyRowPool + i]);
  if (editor.open) ShowNameEditor(scene, false);
  for (int i = 0; i < static_cast<int>(kNameEditor.size()); ++i) HideObject(scene.objectPool[kNameEditorPool + i]);
  worldLineChanges = -1;
  RefreshWorldLine(scene);
  ShowNameButton(scene);
}

// Row i is place i + 1.
void WatchRow(Scene& scene, SceneObject& object) {
  auto row = static_cast<int>(&object - scene.objectPool.data());
  if (row < 0 || row >= kRankingPlaces || !rowGuard.armed || replays.watch == nullptr) return;
  // A file that changed since the ranking was filled may fail now: its row then says so.
  if (!replays.watch(shownMode, row + 1) && Unplayable(shownMode, row + 1)) {
    FillRanking(scene, shownMode, lastShown[ModeIndex(shownMode)].value_or(RankedGame{}));
  }
}

}  // namespace

// Row i is pool object i on local label i; the header and button follow in the pool.
void BuildRanking(Scene& scene) {
  int pool = PlaceAll(scene, kRankingPlaces, kHeader);
  for (int i = 0; i < kRankingPlaces; ++i) {
    Place(scene, i, {NumberToName(i).View(), Shows::OwnText, "", 100, 100.0f + 20.0f * i});
  }
  Place(scene, pool, kBackButton);
  for (int i = 0; i < kDailyDays; ++i) {
    const float x = kDailyColumnX[i / kDailyRowsPerColumn];
    const float y = 100.0f + 20.0f * static_cast<float>(i % kDailyRowsPerColumn);
    Place(scene, kDailyRowPool + i, {NumberToName(kDailyRowPool + i).View(), Shows::OwnText, "", x, y});
  }
  Place(scene, kWorldPool, kWorldLine);
  Place(scene, kNameButtonPool, kNameButton).onLeftClick = OpenNameEditor;
  PlaceAll(scene, kNameEditorPool, kNameEditor);
  // Only the buttons answer the pointer.
  scene.objectPool[kWorldPool].onHover = NoObjectAction;
  for (int i = 0; i < 3; ++i) scene.objectPool[kNameEditorPool + i].onHover = NoObjectAction;
  scene.objectPool[kNameEditorPool + 3].onLeftClick = ConfirmNameClicked;
  scene.objectPool[kNameEditorPool + 4].onLeftClick = CancelNameClicked;
  scene.onFrame = GuardRows;
  lastShown = {};
  lastMarkedDay = -1;
  editor = {};
  worldLineChanges = -1;
}

void SetRankingReplays(RankingReplays handed) { replays = handed; }

void ShowRanking(GameMode mode, RankedGame game) {
  Scene& ranking = SceneOf(SceneId::Ranking);
  ShowScene(ranking);
  FillRanking(ranking, mode, game);
  rowGuard = {};
}

void ReturnToRanking(const ReplayHeader& watched) {
  if (IsDaily(watched.seedSource)) {
    ShowDailyRanking(lastMarkedDay);
    return;
  }
  ShowRanking(watched.mode,
              lastShown[ModeIndex(watched.mode)].value_or(RankedGame{watched.score, watched.bestChain}));
}

void ShowDailyRanking(std::int32_t markedDay) {
  Scene& scene = SceneOf(SceneId::Ranking);
  ShowScene(scene);
  ShowBoard(scene, Board::Daily);
  rowGuard = {};
  lastMarkedDay = markedDay;
  const DailyResults results = LoadDailyResults();
  const std::string today = DayOf(KitUtcSeconds());
  SetLabelText("rank_title", kDailyTitle);
  if (const DailyBest* best = BestOfDay(results, static_cast<std::int32_t>(DayNumber(today)))) {
    SetLabelText("this_score", Concat(TrText(kToday, today).View(), "  SCORE:", best->score, "(CHAIN:",
                                      best->chain, ")")
                                   .View());
  } else {
    SetLabelText("this_score", Tr(kNotToday));
  }
  for (int i = 0; i < kDailyDays; ++i) {
    const DailyBest& best = results.days[i];
    SceneObject& row = scene.objectPool[kDailyRowPool + i];
    if (best.day < 0) continue;
    const bool offered = i == 0 && replays.dailyOffered != nullptr && replays.dailyOffered();
    const bool unplayable = i == 0 && replays.dailyUnplayable != nullptr && replays.dailyUnplayable();
    MakeTextAsset(scene.localAssets[kDailyRowPool + i],
                  Concat(DayText(best.day), ":", best.score, "(CHAIN:", best.chain, ")",
                         unplayable ? " REPLAY ERROR" : "")
                      .View());
    row.visible = 1;
    row.onFrame = best.day == markedDay ? MarkText : NormalText;
    row.onHover = offered ? HighlightText : NoObjectAction;
    row.onLeftClick = offered ? WatchDailyRow : NoObjectAction;
  }
}

void FillRanking(Scene& scene, GameMode mode, RankedGame game) {
  ShowBoard(scene, Board::Mode);
  const RankingBlock& places = TheSaveRecord().ranking[ModeIndex(mode)];
  SetLabelText("rank_title", NamesOf(mode).rankingTitle);
  SetLabelText("this_score", Concat("SCORE:", game.score, "(CHAIN:", game.bestChain, ")").View());
  shownMode = mode;
  lastShown[ModeIndex(mode)] = game;
  for (int i = 0; i < kRankingPlaces; ++i) {
    bool unplayable = Unplayable(mode, i + 1);
    MakeTextAsset(scene.localAssets[i], Concat(Tr(kPlaceNames[i]), ":", places.scores[i], "(CHAIN:", places.chains[i], ")",
                                               unplayable ? " REPLAY ERROR" : "")
                                            .View());
    SceneObject& row = scene.objectPool[i];
    row.onFrame = places.scores[i] == game.score ? MarkText : NormalText;
    // Only a row with a replay to watch answers the pointer.
    bool offered = Offered(mode, i + 1);
    row.onHover = offered ? HighlightText : NoObjectAction;
    row.onLeftClick = offered ? WatchRow : NoObjectAction;
  }
}

void AnnounceNewThings(const NewThings& news) {
  if (news.count == 0) return;
  Text third;
  if (news.count == 2) third = Tr(news.texts[1]);
  if (news.count > 2) third = TrNumber("and %d more", news.count - 1);
  // Translators: the title of the message that names what a game reached for the first time.
  ShowPopupMessage(Tr("NEW!"), Tr(news.texts[0]), third.View());
}

void ShowGameResult(const GameResult& result) {
  if (result.day >= 0) {
    ShowDailyRanking(result.day);
    return;
  }
  ShowBestOnTitle();
  ShowRanking(result.mode, {result.score, result.bestChain});
  AnnounceNewThings(result.news);
}
