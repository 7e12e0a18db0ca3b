// The mode pages a new player reads before a game. The area x 600…780,
// y 450…590 stays free: the page's buttons are drawn there.
//
// Every text comes from the catalogue of the language in use, so each
// language gets the same pages with its own words. A block of lines is one
// msgid whose translation breaks its lines with "\n", each language where
// it reads best. Every line must stay inside the room its place on the page
// gives it; one that does not stops the generator with the language, the
// msgid and the overflow, so no page ships with words clipped or running
// over a panel's edge.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "art.h"
#include "base/language.h"
#include "images.h"
#include "palette.h"
#include "pieces.h"

namespace assetgen {
namespace {

constexpr float kLineGap = 25;
// How close words may come to a panel's border.
constexpr float kInset = 8;

Box Inside(Box box, float inset) { return {box.x0 + inset, box.y0 + inset, box.x1 - inset, box.y1 - inset}; }

std::string Escaped(std::string_view text) {
  std::string out;
  for (char ch : text) out += ch == '\n' ? std::string("\\n") : std::string(1, ch);
  return out;
}

// Throws when the ink of a line left its room, naming the edge it crossed.
void CheckRoom(std::string_view msgid, std::string_view line, int number, int count, Box ink, Box room) {
  struct Edge {
    float over;
    const char* name;
  };
  for (const Edge edge : {Edge{room.x0 - ink.x0, "left"}, Edge{ink.x1 - room.x1, "right"},
                          Edge{room.y0 - ink.y0, "top"}, Edge{ink.y1 - room.y1, "bottom"}}) {
    if (edge.over <= 0) continue;
    std::string where = count > 1 ? "line " + std::to_string(number) + " of " + std::to_string(count) + " " : "";
    throw std::runtime_error("language \"" + std::string(LanguageInUse()) + "\", msgid \"" + Escaped(msgid) +
                             "\": " + where + "\"" + std::string(line) + "\" runs " +
                             std::to_string(int(std::ceil(edge.over))) + " px past the " + edge.name +
                             " edge of its room on the page");
  }
}

// The words of msgid in one line: a line break has no place here.
std::string OneLine(std::string_view msgid, std::string_view words) {
  if (words.find('\n') != std::string_view::npos)
    throw std::runtime_error("language \"" + std::string(LanguageInUse()) + "\", msgid \"" + Escaped(msgid) +
                             "\": its place on the page takes one line, the translation breaks it");
  return std::string(words);
}

std::vector<std::string> Lines(std::string_view words) {
  std::vector<std::string> lines;
  for (size_t start = 0;;) {
    const size_t end = words.find('\n', start);
    lines.emplace_back(words.substr(start, end - start));
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

// Draws one line of words (msgid's in the language in use) and checks its
// room. Returns the pen advance; `ink` receives where the words landed.
float DrawLine(Canvas& c, std::string_view msgid, std::string_view words, Vec2 at, const TextStyle& style,
               Align align, Box room, Box* ink = nullptr) {
  const std::string line = OneLine(msgid, words);
  Box landed{};
  const float advance = DrawText(c, at, line, style, align, &landed);
  CheckRoom(msgid, line, 1, 1, landed, room);
  if (ink) *ink = landed;
  return advance;
}

float DrawLine(Canvas& c, std::string_view msgid, Vec2 at, const TextStyle& style, Align align, Box room,
               Box* ink = nullptr) {
  return DrawLine(c, msgid, Tr(msgid), at, style, align, room, ink);
}

// Draws the lines of msgid's block, the first with its baseline at y and each
// next one `gap` lower, and checks every line's room.
void DrawBlock(Canvas& c, std::string_view msgid, float x, float y, float gap, const TextStyle& style, Box room,
               void (*mark)(Canvas&, Vec2, Color) = nullptr, Color markColor = {}) {
  const std::vector<std::string> lines = Lines(Tr(msgid));
  for (size_t i = 0; i < lines.size(); ++i, y += gap) {
    if (mark) mark(c, {x - 12, y}, markColor);
    Box ink{};
    DrawText(c, {x, y}, lines[i], style, Align::Left, &ink);
    CheckRoom(msgid, lines[i], int(i + 1), int(lines.size()), ink, room);
  }
}

void PageBackground(Canvas& c, Color accent) {
  art::Sky(c, Hex(0x080c22), Hex(0x121a48), Hex(0x1c1240));
  art::StarField(c, 5, 90, 0, 600, 0.6f);
  art::Bokeh(c, 6, 8, accent);
}

// Translators: the page number on the pages of NORMAL mode, "1 / 3" for the first of three.
constexpr std::string_view kPageOfThree = Msg("%d / 3");

// The mode's name, "how to play" and, on NORMAL's pages, the page number
// (page 0 for none).
void Header(Canvas& c, std::string_view mode, Color accent, int page) {
  const Box panel{16, 10, 784, 66};
  art::Panel(c, panel, 14, accent, 0.85f);
  const Box room = Inside(panel, kInset);
  TextStyle title = art::Heading(30);
  title.bottom = Mix(palette::kWhite, accent, 0.6f);
  const float end = 36 + DrawLine(c, mode, {36, 50}, title, Align::Left, room);
  const std::string_view howTo = Msg("How to play");
  Box subtitle{};
  DrawLine(c, howTo, {end + 18, 48}, art::Heading(20), Align::Left, room, &subtitle);
  if (page > 0) {
    const Text label = TrNumber(kPageOfThree, page);
    Box number{};
    DrawLine(c, kPageOfThree, label.View(), {760, 48}, art::Heading(20), Align::Right, room, &number);
    // The subtitle keeps clear of the page number.
    CheckRoom(howTo, Tr(howTo), 1, 1, subtitle, {room.x0, room.y0, number.x0 - 16, room.y1});
  }
}

void Bullet(Canvas& c, Vec2 at, Color accent) {
  const Pen pen(c);
  const Vec2 m = at + Vec2{0, -6};
  pen.Fill(Around(m, 6), [&](Vec2 p) { return sdf::RoundBox(Rotate(p - m, kPi / 4), {0, 0}, {3, 3}, 0.8f); },
           accent);
}

// A panel with a heading and bullet lines starting at textX.
void Section(Canvas& c, Box box, Color accent, std::string_view title, float textX, std::string_view block) {
  art::Panel(c, box, 12, WithAlpha(accent, 0.9f), 0.72f);
  const Box room{textX - 4, box.y0 + kInset, box.x1 - kInset, box.y1 - kInset};
  TextStyle heading = art::Heading(21);
  heading.bottom = Mix(palette::kWhite, accent, 0.5f);
  DrawLine(c, title, {textX, box.y0 + 32}, heading, Align::Left, room);
  DrawBlock(c, block, textX + 18, box.y0 + 32 + 30, kLineGap, art::Body(17), room, Bullet, accent);
}

// A piece with one of the game's markers over it, as the player sees it.
void PieceWithMarker(Canvas& c, PieceKind kind, Vec2 topLeft, float scale, void (*marker)(Canvas&)) {
  DrawPiece(Pen(c, topLeft, scale), kind);
  Canvas m(int(64 * scale), int(64 * scale));
  marker(m);
  c.Draw(m, int(topLeft.x), int(topLeft.y));
}

void Paste(Canvas& c, void (*draw)(Canvas&), int w, int h, int x, int y) {
  Canvas part(w, h);
  draw(part);
  c.Draw(part, x, y);
}

void Caption(Canvas& c, Vec2 at, std::string_view msgid, Box room, Color color = palette::kCream) {
  TextStyle s = art::Heading(14);
  s.top = s.bottom = color;
  s.outline = 2;
  DrawLine(c, msgid, at, s, Align::Center, room);
}

// The room of a caption under a picture in the column left of a section's text.
Box LeftColumn(Box section, float textX) {
  return {section.x0 + kInset, section.y0 + kInset, textX - 2 * kInset, section.y1 - kInset / 2};
}

}  // namespace

void DrawRead1(Canvas& c) {
  const Color accent = palette::kCyan;
  PageBackground(c, accent);
  Header(c, Msg("NORMAL MODE"), accent, 1);

  const Box aim{16, 80, 784, 240};
  Section(c, aim, accent, Msg("Aim and lock on"), 210,
          Msg("Move the cursor with the mouse: bring it near a piece to lock on.\n"
              "The piece with the blue marker is the one you are aiming at.\n"
              "Left-click to shoot! Most pieces break after 3 hits.\n"
              "Pieces fly out of the launchers left and right. Time limit: 120 s."));
  PieceWithMarker(c, PieceKind::Blue, {56, 112}, 1.5f, DrawLockOn);
  Paste(c, DrawCursor, 32, 32, 150, 180);
  Caption(c, {104, 228}, Msg("Lock-on"), LeftColumn(aim, 210), accent);

  const Box head{16, 252, 784, 412};
  Section(c, head, palette::kDanger, Msg("Headshots"), 210,
          Msg("Put the cursor on a piece's face (its head): the marker turns red.\n"
              "Shoot now for a headshot! It breaks any piece in 1 hit.\n"
              "Headshots in a row multiply your points: ×2, ×3 … and more!\n"
              "Break one with an ordinary shot and the multiplier drops to ×1."));
  PieceWithMarker(c, PieceKind::Red, {56, 284}, 1.5f, DrawHeadshotMarker);
  Caption(c, {104, 400}, Msg("Aim for the face!"), LeftColumn(head, 210), Hex(0xff8090));

  Section(c, {16, 424, 590, 588}, palette::kMint, Msg("Controls"), 40,
          Msg("Move the mouse – aim (lock on)\n"
              "Left-click – shoot\n"
              "Right-click – bomb (more on the next page)\n"
              "Space key – pause"));
}

void DrawRead2(Canvas& c) {
  const Color accent = palette::kCyan;
  PageBackground(c, accent);
  Header(c, Msg("NORMAL MODE"), accent, 2);

  const Box chain{16, 80, 784, 240};
  Section(c, chain, palette::kGold, Msg("CHAIN and points"), 210,
          Msg("Break pieces one after another to build up a CHAIN.\n"
              "Each break scores CHAIN count × 100. Longer CHAINs, bigger scores!\n"
              "Headshots in a row set the multiplier (the × number, top right).\n"
              "E.g. CHAIN 5 on a 2nd headshot in a row: 5×100×2 = 1000 points"));
  Paste(c, DrawDigit<1>, 32, 48, 50, 118);
  Paste(c, DrawDigit<2>, 32, 48, 82, 118);
  Paste(c, DrawChainLabel, 48, 24, 116, 136);
  Paste(c, DrawKake, 24, 20, 62, 176);
  Paste(c, DrawDigit<3>, 32, 48, 88, 166);
  Caption(c, {104, 230}, Msg("Shown at top right"), LeftColumn(chain, 210), palette::kGold);

  Section(c, {16, 252, 784, 412}, palette::kDanger, Msg("Lives"), 210,
          Msg("Let a piece fall off the bottom and you lose 1 life (a heart).\n"
              "Drop one with 0 lives left and your CHAIN breaks: −500 points!\n"
              "You start with 3 lives: the hearts at the top left of the screen.\n"
              "Dropping an item never costs a life (see the next page)."));
  for (int i = 0; i < 3; ++i) Paste(c, DrawLifeIcon, 28, 28, 46 + 30 * i, 290);
  DrawPiece(Pen(c, {70, 326}, 0.8f), PieceKind::Green);
  {
    const Pen pen(c);
    const Vec2 head[] = {{150, 392}, {138, 376}, {162, 376}};
    pen.Fill({130, 330, 170, 396},
             [&](Vec2 p) { return std::min(sdf::Segment(p, {150, 336}, {150, 380}, 3), sdf::Polygon(p, head, 3)); },
             palette::kDanger);
  }

  Section(c, {16, 424, 590, 588}, palette::kMagenta, Msg("Bomb"), 120,
          Msg("Right-click for a bomb! It hits every piece\n"
              "on the screen once, and picks up items too.\n"
              "You start with 3. Bomb items give you more.\n"
              "Use one when too many pieces put you in a pinch."));
  DrawPiece(Pen(c, {30, 476}, 1.1f), PieceKind::Bomb);
}

void DrawRead3(Canvas& c) {
  const Color accent = palette::kCyan;
  PageBackground(c, accent);
  Header(c, Msg("NORMAL MODE"), accent, 3);

  struct ItemRow {
    PieceKind kind;
    std::string_view name;
    std::string_view lines;  // one line, or two
  };
  static constexpr ItemRow kRows[] = {
      {PieceKind::Star, Msg("Star"),
       Msg("FEVER starts! For 5 seconds, any piece breaks in 1 hit.\n"
           "Take one during FEVER: +10 s, a FEVER BONUS and new music!")},
      {PieceKind::Bomb, Msg("Bomb"), Msg("You get 1 more bomb (right-click to use it).")},
      {PieceKind::Lock, Msg("Lock"),
       Msg("The whole screen freezes for 3 seconds.\n"
           "Pieces stop moving and falling, and no new ones fly out.")},
      {PieceKind::Heart, Msg("Heart"),
       Msg("You gain 1 life.\n"
           "At the limit (5 in NORMAL) you get a 500-point bonus instead.")},
      {PieceKind::Skull, Msg("Skull"),
       Msg("A dangerous piece that takes 3 hits. Break it for 1000 points!\n"
           "Let it fall and you lose 5000 points, and 1 life as well.")},
  };
  float y = 78;
  for (const ItemRow& row : kRows) {
    const Box panel{16, y, 784, y + 70};
    art::Panel(c, panel, 12, WithAlpha(palette::kGold, 0.8f), 0.72f);
    DrawPiece(Pen(c, {30, y + 7}, 56 / 64.0f), row.kind);
    TextStyle name = art::Heading(20);
    name.bottom = palette::kGold;
    DrawLine(c, row.name, {100, y + 31}, name, Align::Left, {92, y + 4, 190 - kInset, y + 66});
    // One line sits in the middle of the row; two share it.
    const int count = int(Lines(Tr(row.lines)).size());
    DrawBlock(c, row.lines, 190, y + 42 - 13 * float(count - 1), 26, art::Body(17),
              {190 - 4, y + 4, 784 - kInset, y + 66});
    y += 74;
  }
  Section(c, {16, 452, 590, 588}, palette::kMint, Msg("Item rules"), 40,
          Msg("Shoot an item to collect it (1 hit is enough).\n"
              "Items you drop still score: star or bomb 500, lock or heart 100.\n"
              "A bomb also picks up every item on the screen at once."));
}

// The HARD and ENDLESS pages: the header, the rules in the upper panel and a
// lower panel under its heading; returns the lower panel for its picture.
Box ModePage(Canvas& c, Color accent, std::string_view mode, std::string_view rulesTitle, std::string_view rules,
             std::string_view lowerHeading) {
  PageBackground(c, accent);
  Header(c, mode, accent, 0);
  Section(c, {16, 80, 784, 300}, accent, rulesTitle, 40, rules);
  const Box lower{16, 312, 590, 588};
  art::Panel(c, lower, 12, WithAlpha(accent, 0.9f), 0.72f);
  DrawLine(c, lowerHeading, {40, 344}, art::Heading(21), Align::Left, Inside(lower, kInset));
  return lower;
}

void DrawHardRead(Canvas& c) {
  const Color accent = Hex(0xff5060);
  const Box lower = ModePage(c, accent, Msg("HARD MODE"), Msg("How it differs from NORMAL"),
                             Msg("The time limit is 120 seconds. The basic rules are the same as in NORMAL.\n"
                                 "Points ×1.5! 150 points per CHAIN. Penalties are ×1.5 as well.\n"
                                 "The lock-on range is narrower, so aim at each piece with care.\n"
                                 "Pieces come faster, and the pace keeps rising as time goes on.\n"
                                 "Hearts can raise your lives up to 7 (5 in NORMAL).\n"
                                 "Go for headshots to rack up big scores fast!"),
                             Msg("Lock-on range"));
  const Pen pen(c);
  struct Range {
    float x;
    float grow, below;
    std::string_view label;
    float roomX0, roomX1;  // the caption's share of the panel
  };
  // Lock-on reach around a piece: wider in NORMAL, tighter in HARD.
  for (const Range r : {Range{70, 64, 96, Msg("NORMAL"), lower.x0 + kInset, 330},
                        Range{350, 32, 64, Msg("HARD"), 330, lower.x1 - kInset}}) {
    const float s = 0.85f;
    const Vec2 piece{r.x + 90, 416};
    const Box reach{piece.x - r.grow * s, piece.y - r.grow * s, piece.x + (64 + r.grow) * s,
                    piece.y + (64 + r.below) * s};
    pen.Fill({reach.x0 - 2, reach.y0 - 2, reach.x1 + 2, reach.y1 + 2},
             [&](Vec2 p) {
               const float box = std::max({reach.x0 - p.x, p.x - reach.x1, reach.y0 - p.y, p.y - reach.y1});
               const float dash = std::fmod(p.x + p.y, 10.0f) < 6 ? 0.0f : 9.0f;
               return std::max(std::fabs(box) - 1.0f, dash);
             },
             r.x < 200 ? palette::kCyan : accent);
    pen.Fill({reach.x0, reach.y0, reach.x1, reach.y1},
             [&](Vec2 p) { return std::max({reach.x0 - p.x, p.x - reach.x1, reach.y0 - p.y, p.y - reach.y1}); },
             WithAlpha(r.x < 200 ? palette::kCyan : accent, 0.12f));
    DrawPiece(Pen(c, piece, s), r.x < 200 ? PieceKind::Blue : PieceKind::Red);
    Caption(c, {piece.x + 27, 578}, r.label, {r.roomX0, reach.y1 + 4, r.roomX1, lower.y1 - kInset / 2},
            r.x < 200 ? palette::kCyan : Hex(0xff9aa4));
  }
}

void DrawEndlessRead(Canvas& c) {
  const Color accent = palette::kMagenta;
  ModePage(c, accent, Msg("ENDLESS MODE"), Msg("Survival with no time limit"),
           Msg("The clock stands still: play for as long as your lives last.\n"
               "The game ends when your lives reach 0 or your CHAIN reaches 10000.\n"
               "The longer your CHAIN grows, the faster the pieces come.\n"
               "Pieces fly out of the launchers at random.\n"
               "The lock-on range is narrow, as in HARD. Each CHAIN is worth 100 points.\n"
               "Hearts can raise your lives up to 7. Don't let them get away!"),
           Msg("Guard your lives and keep going"));
  const Pen pen(c);
  // An infinity sign: two rings joined.
  auto infinity = [](Vec2 p) {
    return std::min(sdf::Ring(p, {250, 450}, 40, 12), sdf::Ring(p, {340, 450}, 40, 12));
  };
  pen.Glow({190, 390, 400, 510}, infinity, WithAlpha(accent, 0.5f), 14);
  pen.Fill({190, 390, 400, 510}, [&](Vec2 p) { return infinity(p) - 2.5f; }, palette::kInk);
  pen.Fill({190, 390, 400, 510}, infinity,
           [](Vec2 p, float) { return Mix(Hex(0xffb0e0), palette::kMagenta, Clamp01((p.x - 200) / 190)); });
  for (int i = 0; i < 7; ++i) Paste(c, DrawLifeIcon, 28, 28, 170 + 34 * i, 530);
  DrawPiece(Pen(c, {60, 420}, 0.9f), PieceKind::Purple);
  DrawPiece(Pen(c, {470, 420}, 0.9f), PieceKind::Heart);
}

// The day's challenge: what it is, and the same throw for everyone.
void DrawDailyRead(Canvas& c) {
  const Color accent = palette::kGold;
  ModePage(c, accent, Msg("DAILY CHALLENGE"), Msg("One game a day, the same for everyone"),
           Msg("One NORMAL game a day, with a seed that is the same for everyone.\n"
               "So all see the same pieces from the same launchers in the same seconds.\n"
               "The day turns at midnight UTC; a game begun before it counts for its day.\n"
               "Play it as often as you like: your best score of each day is kept.\n"
               "The DAILY ranking shows today's best and your bests of the last 30 days.\n"
               "The rules are NORMAL's: 120 seconds, lock on, shoot, CHAIN, headshot!"),
           Msg("Same seed, same pieces"));
  // A page of a calendar, and the same three pieces thrown on every screen.
  const Pen pen(c);
  const Box sheet{60, 380, 190, 560};
  pen.Fill({sheet.x0 - 2, sheet.y0 - 2, sheet.x1 + 2, sheet.y1 + 2},
           [&](Vec2 p) { return sdf::RoundBox(p, {125, 470}, {65, 90}, 10); }, palette::kCream);
  pen.Fill({sheet.x0, sheet.y0, sheet.x1, sheet.y0 + 40},
           [&](Vec2 p) { return sdf::RoundBox(p, {125, 400}, {65, 20}, 10); }, palette::kDanger);
  for (int i = 0; i < 3; ++i) {
    const float y = 420 + 44.0f * i;
    for (int j = 0; j < 4; ++j) {
      const Vec2 dot{80 + 30.0f * j, y};
      pen.Fill({dot.x - 8, dot.y - 8, dot.x + 8, dot.y + 8}, [&](Vec2 p) { return sdf::RoundBox(p, dot, {7, 7}, 2); },
               i == 1 && j == 2 ? accent : WithAlpha(palette::kInk, 0.35f));
    }
  }
  constexpr PieceKind kSame[] = {PieceKind::Red, PieceKind::Star, PieceKind::Blue};
  for (int i = 0; i < 3; ++i) DrawPiece(Pen(c, {230 + 110.0f * i, 430}, 1.2f), kSame[i]);
}

}  // namespace assetgen
