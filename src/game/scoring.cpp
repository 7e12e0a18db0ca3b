/*
 * Applies the outcome of a hit or a fall to one piece and to the game's counters. HitPiece and
 * FallPiece are the entry points and branch on the kind; a piece leaves play by active = 0, and
 * points pass through Gain or Lose, which also set the piece's popup. Chain and headshot streak
 * feed the award, so they must be updated before it is computed.
 */
#include "game/scoring.h"

#include <algorithm>
#include <limits>

#include "audio/sound_scenes.h"
#include "engine/readings.h"
#include "game/hud.h"
#include "kit/kit.h"

namespace {

struct BreakEffect {
  PieceKind kind;
  std::string_view strip;
};

// The strip a colour bursts into when it is killed.
constexpr BreakEffect kBreakEffects[] = {
    {PieceKind::Blue, "br_blue"},     {PieceKind::Red, "br_red"},
    {PieceKind::Yellow, "br_yellow"}, {PieceKind::Gray, "br_gray"},
    {PieceKind::Green, "br_green"},   {PieceKind::LightBlue, "br_lightblue"},
    {PieceKind::Purple, "br_purple"}, {PieceKind::Orange, "br_orange"},
};

std::string_view BreakStrip(PieceKind kind) {
  for (const BreakEffect& effect : kBreakEffects) {
    if (effect.kind == kind) return effect.strip;
  }
  return {};
}

constexpr std::int64_t kScoreMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kScoreMin = std::numeric_limits<std::int32_t>::min();

std::int32_t Clamp32(std::int64_t value) { return static_cast<std::int32_t>(std::clamp(value, kScoreMin, kScoreMax)); }

// Read after the hit has updated the streak.
std::int32_t Multiplier(const Zelvora& fields) { return fields.headshotStreak > 0 ? fields.headshotStreak : 1; }

// The popup shows the full points even when the score has reached its limit and grows by less.
void Gain(Zelvora& fields, Piece& piece, std::int32_t points, int x, int y) {
  fields.score = SaturatedScore(fields.score, points);
  ShowPopup(piece, Concat("+", points).View(), x, y);
}

void Lose(Zelvora& fields, Piece& piece, std::int32_t points, int x, int y) {
  // Widened before the minus sign, because negating the lowest int32 would overflow.
  fields.score = SaturatedScore(fields.score, -static_cast<std::int64_t>(points));
  ShowPopup(piece, Concat("-", points).View(), x, y);
}

// The best streak is brought up to date here, before the reset; a streak still running is not yet
// in it.
void EndStreak(Zelvora& fields) {
  fields.bestStreak = std::max(fields.bestStreak, fields.headshotStreak);
  fields.headshotStreak = 0;
}

void HitColour(Zelvora& fields, Piece& piece, int mx, int my) {
  // A headshot kills whatever hit points remain, and so does any hit during fever. Otherwise the
  // piece survives while points are left, and that branch returns before the chain and the award.
  piece.hitPoints -= 1;
  if (fields.headshotAim == 1) {
    fields.headshotStreak += 1;
    PlaySoundEffect("headshot");
    // The aim is used up by this hit, so the next headshot needs it set again.
    fields.headshotAim = 0;
  } else if (piece.hitPoints > 0 && fields.fever <= 0) {
    PlaySoundEffect("normal_hit");
    SpawnEffect("hit", static_cast<float>(mx - 60), static_cast<float>(my - 60));
    piece.vy = -static_cast<float>(fields.knockSpeed);
    return;
  } else {
    // Ending the streak first brings the multiplier back to 1 for this kill.
    EndStreak(fields);
    PlaySoundEffect("good_hit");
  }

  piece.active = 0;
  fields.chain += 1;
  // The chain already counts this kill, so the first one pays one unit. In Hard, a chain of 4 with
  // a streak of 2 pays 4 x 150 x 2 = 1200.
  std::int32_t award = SaturatedProduct(fields.chain, ScoreUnit(fields.mode), Multiplier(fields));
  fields.bestHitScore = std::max(fields.bestHitScore, award);
  int x = static_cast<int>(piece.x);
  int y = static_cast<int>(piece.y);
  Gain(fields, piece, award, x, y);
  // The 256 x 256 burst is centred on the 64 x 64 piece.
  SpawnEffect(BreakStrip(piece.kind), static_cast<float>(static_cast<int>(piece.x - 96.0f)),
              static_cast<float>(static_cast<int>(piece.y - 96.0f)));
}

// A skull kill adds to the chain only as a headshot and never counts as the best hit.
void HitSkull(Zelvora& fields, Piece& piece) {
  std::int32_t unit = ScoreUnit(fields.mode);
  int x = static_cast<int>(piece.x);
  int y = static_cast<int>(piece.y);
  piece.hitPoints -= 1;
  if (fields.headshotAim == 1) {
    fields.chain += 1;
    fields.headshotStreak += 1;
    PlaySoundEffect("headshot");
    fields.headshotAim = 0;
  } else if (piece.hitPoints > 0 && fields.fever <= 0) {
    PlaySoundEffect("get_point");
    // A skull that survives still pays one unit, unlike a colour, and leaves the chain and the
    // streak as they are.
    Gain(fields, piece, unit, x, y);
    piece.vy = -static_cast<float>(fields.knockSpeed);
    return;
  } else {
    EndStreak(fields);
    PlaySoundEffect("get_bigpoint");
  }
  // Ten units times the multiplier: in Normal a plain kill pays 1000, and a headshot that brings
  // the streak to 3 pays 3000.
  Gain(fields, piece, SaturatedProduct(10, unit, Multiplier(fields)), x, y);
  piece.active = 0;
}

}  // namespace

std::int32_t ScoreUnit(GameMode mode) { return mode == GameMode::Hard ? 150 : 100; }

std::int32_t LifeCap(GameMode mode) { return mode == GameMode::Normal ? 5 : 7; }

std::int32_t SaturatedScore(std::int32_t score, std::int64_t amount) {
  // Clamping the amount keeps the sum inside int64 and still carries any int32 score
  // past either limit.
  return Clamp32(static_cast<std::int64_t>(score) + std::clamp(amount, -kScoreMax * 4, kScoreMax * 4));
}

std::int32_t SaturatedProduct(std::int32_t a, std::int32_t b, std::int32_t c) {
  // Capping after the first product keeps the second one inside int64.
  std::int64_t ab = Clamp32(static_cast<std::int64_t>(a) * b);
  return Clamp32(ab * c);
}

// A piece holds one popup, so a new text replaces the one showing and starts its ticks again.
void ShowPopup(Piece& piece, std::string_view text, int x, int y) {
  piece.popupTicks = 2;
  piece.popupText = text;
  piece.popupX = x;
  piece.popupY = y;
  piece.popupVisible = 1;
}

void HitPiece(Zelvora& fields, Piece& piece) {
  piece.vy = -static_cast<float>(fields.knockSpeed);
  int mx = 0, my = 0;
  // Read for every kind, though only a colour that survives its hit uses the position.
  ReadMousePosition(mx, my);
  if (IsColour(piece.kind)) {
    HitColour(fields, piece, mx, my);
    return;
  }
  int x = static_cast<int>(piece.x);
  int y = static_cast<int>(piece.y);
  std::int32_t unit = ScoreUnit(fields.mode);
  switch (piece.kind) {
    case PieceKind::Star:
      PlaySoundEffect("get_item");
      // A star with no fever running gives 5; with 3 left it gives 10 more, making 13, and shows
      // the bonus text.
      if (fields.fever < 1) {
        fields.fever += 5;
        piece.active = 0;
      } else {
        fields.fever += 10;
        ShowPopup(piece, "FEVER BONUS!!", x, y);
        piece.active = 0;
        StartFeverMusic();
      }
      break;
    case PieceKind::Bomb:
      PlaySoundEffect("get_item");
      ShowPopup(piece, "BOM+1", x, y);
      fields.bombs += 1;
      piece.active = 0;
      break;
    case PieceKind::Skull:
      HitSkull(fields, piece);
      break;
    case PieceKind::Lock:
      PlaySoundEffect("lock");
      fields.lockSeconds += 3;
      piece.active = 0;
      break;
    case PieceKind::Time:
      PlaySoundEffect("get_item");
      piece.active = 0;
      fields.lives += 1;
      // A life above the cap is turned into points: in Normal, 5 lives become 6, go back to 5, and
      // 5 x 100 = 500 points are paid.
      if (fields.lives > LifeCap(fields.mode)) {
        fields.lives = LifeCap(fields.mode);
        Gain(fields, piece, 5 * unit, x, y);
      }
      break;
    default:
      break;
  }
}

void FallPiece(Zelvora& fields, Piece& piece) {
  piece.active = 0;
  // Wherever the piece left the field, its popup stays readable on screen.
  int px = std::clamp(static_cast<int>(piece.x), 40, 720);
  int py = std::clamp(static_cast<int>(piece.y), 40, 520);
  std::int32_t unit = ScoreUnit(fields.mode);
  if (IsColour(piece.kind)) {
    // While a life is left, a fallen colour costs only that life, and score, chain and streak
    // stay. With none left it costs five units and ends both chain and streak.
    if (fields.lives >= 1) {
      PlaySoundEffect("fall_small");
      fields.lives -= 1;
      return;
    }
    PlaySoundEffect("fall_big");
    // Has to be taken before the chain is set to 0 below, or the length just reached would be
    // lost.
    fields.bestChain = std::max(fields.bestChain, fields.chain);
    EndStreak(fields);
    Lose(fields, piece, 5 * unit, px, py);
    fields.chain = 0;
    return;
  }
  switch (piece.kind) {
    case PieceKind::Star:
    case PieceKind::Bomb:
      Gain(fields, piece, 5 * unit, px, py);
      PlaySoundEffect("get_point");
      break;
    case PieceKind::Skull:
      PlaySoundEffect("dokuro");
      // The dearest fall: 50 units, so 5000 points in Normal and 7500 in Hard, plus a life if one
      // is left. The chain and the streak go on.
      Lose(fields, piece, 50 * unit, px, py);
      fields.lives = std::max(0, fields.lives - 1);
      break;
    case PieceKind::Lock:
    case PieceKind::Time:
      Gain(fields, piece, unit, px, py);
      PlaySoundEffect("get_point");
      break;
    default:
      break;
  }
}
