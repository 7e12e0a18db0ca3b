// The mode pages a new player reads before a game. The area x 600…780,
// y 450…590 stays free: the page's buttons are drawn there.
#include <initializer_list>
#include <string>

#include "art.h"
#include "images.h"
#include "palette.h"
#include "pieces.h"

namespace assetgen {
namespace {

constexpr float kLineGap = 25;

void PageBackground(Canvas& c, Color accent) {
  art::Sky(c, Hex(0x080c22), Hex(0x121a48), Hex(0x1c1240));
  art::StarField(c, 5, 90, 0, 600, 0.6f);
  art::Bokeh(c, 6, 8, accent);
}

void Header(Canvas& c, const char* mode, Color accent, const char* pageLabel) {
  art::Panel(c, {16, 10, 784, 66}, 14, accent, 0.85f);
  TextStyle title = art::Heading(30);
  title.bottom = Mix(palette::kWhite, accent, 0.6f);
  const float end = 36 + DrawText(c, {36, 50}, mode, title);
  DrawText(c, {end + 18, 48}, "あそびかた", art::Heading(20));
  if (pageLabel) DrawText(c, {760, 48}, pageLabel, art::Heading(20), Align::Right);
}

void Bullet(Canvas& c, Vec2 at, Color accent) {
  const Pen pen(c);
  const Vec2 m = at + Vec2{0, -6};
  pen.Fill(Around(m, 6), [&](Vec2 p) { return sdf::RoundBox(Rotate(p - m, kPi / 4), {0, 0}, {3, 3}, 0.8f); },
           accent);
}

// A panel with a heading and bullet lines starting at textX.
void Section(Canvas& c, Box box, Color accent, const char* title, float textX,
             std::initializer_list<const char*> lines) {
  art::Panel(c, box, 12, WithAlpha(accent, 0.9f), 0.72f);
  TextStyle heading = art::Heading(21);
  heading.bottom = Mix(palette::kWhite, accent, 0.5f);
  DrawText(c, {textX, box.y0 + 32}, title, heading);
  float y = box.y0 + 32 + 30;
  for (const char* line : lines) {
    Bullet(c, {textX + 6, y}, accent);
    DrawText(c, {textX + 18, y}, line, art::Body(17));
    y += kLineGap;
  }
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

void Caption(Canvas& c, Vec2 at, const char* text, Color color = palette::kCream) {
  TextStyle s = art::Heading(14);
  s.top = s.bottom = color;
  s.outline = 2;
  DrawText(c, at, text, s, Align::Center);
}

}  // namespace

void DrawRead1(Canvas& c) {
  const Color accent = palette::kCyan;
  PageBackground(c, accent);
  Header(c, "NORMAL MODE", accent, "1 / 3");

  Section(c, {16, 80, 784, 240}, accent, "ねらう ― ロックオン", 210,
          {"マウスでカーソルを動かし、ピースに近づけると自動でロックオン。",
           "青いマーカーが付いたピースが、いまねらっているピースです。",
           "左クリックで撃つ！ ふつうは 3発 当てるとこわれます。",
           "左右の発射台からピースが次々に飛び出します。制限時間は 120秒。"});
  PieceWithMarker(c, PieceKind::Blue, {56, 112}, 1.5f, DrawLockOn);
  Paste(c, DrawCursor, 32, 32, 150, 180);
  Caption(c, {104, 228}, "ロックオン", accent);

  Section(c, {16, 252, 784, 412}, palette::kDanger, "ヘッドショット", 210,
          {"カーソルをピースの顔（頭）に重ねると、マーカーが赤に変わります。",
           "その状態で撃てばヘッドショット！ どのピースも 1発 でこわせます。",
           "ヘッドショットで続けてこわすと、得点が ×2、×3 … と倍増！",
           "ふつうの撃ち方でこわすと、倍率は ×1 にもどります。"});
  PieceWithMarker(c, PieceKind::Red, {56, 284}, 1.5f, DrawHeadshotMarker);
  Caption(c, {104, 400}, "顔をねらう！", Hex(0xff8090));

  Section(c, {16, 424, 590, 588}, palette::kMint, "操作のまとめ", 40,
          {"マウス移動 …… ねらう（ロックオン）",
           "左クリック …… 撃つ",
           "右クリック …… ボム（くわしくは次のページ）",
           "スペースキー …… 一時停止"});
}

void DrawRead2(Canvas& c) {
  const Color accent = palette::kCyan;
  PageBackground(c, accent);
  Header(c, "NORMAL MODE", accent, "2 / 3");

  Section(c, {16, 80, 784, 240}, palette::kGold, "CHAIN と得点", 210,
          {"ピースを続けてこわすと CHAIN がつながります。",
           "こわしたときの得点 ＝ CHAIN数 × 100点。つなぐほど高得点！",
           "ヘッドショットの連続回数が倍率になります（右上の × の数字）。",
           "例: 5 CHAIN目をヘッドショット2連続でこわすと 5×100×2 ＝ 1000点"});
  Paste(c, DrawDigit<1>, 32, 48, 50, 118);
  Paste(c, DrawDigit<2>, 32, 48, 82, 118);
  Paste(c, DrawChainLabel, 48, 24, 116, 136);
  Paste(c, DrawKake, 24, 20, 62, 176);
  Paste(c, DrawDigit<3>, 32, 48, 88, 166);
  Caption(c, {104, 230}, "画面右上に表示", palette::kGold);

  Section(c, {16, 252, 784, 412}, palette::kDanger, "ライフ", 210,
          {"ピースを画面の下に落とすと、ライフ（ハート）が 1つ 減ります。",
           "ライフが 0 のときに落とすと CHAIN が途切れ、500点 減点！",
           "ライフは 3つ でスタート。画面左上のハートの数がライフです。",
           "アイテムは落としてもライフは減りません（次のページ）。"});
  for (int i = 0; i < 3; ++i) Paste(c, DrawLifeIcon, 28, 28, 46 + 30 * i, 290);
  DrawPiece(Pen(c, {70, 326}, 0.8f), PieceKind::Green);
  {
    const Pen pen(c);
    const Vec2 head[] = {{150, 392}, {138, 376}, {162, 376}};
    pen.Fill({130, 330, 170, 396},
             [&](Vec2 p) { return std::min(sdf::Segment(p, {150, 336}, {150, 380}, 3), sdf::Polygon(p, head, 3)); },
             palette::kDanger);
  }

  Section(c, {16, 424, 590, 588}, palette::kMagenta, "ボム", 120,
          {"右クリックでボム！ 画面上のすべてのピースに",
           "1発ずつ当たります。アイテムも取れます。",
           "最初は 3個。ボムアイテムで増やせます。",
           "ピースが増えすぎてピンチのときに使おう。"});
  DrawPiece(Pen(c, {30, 476}, 1.1f), PieceKind::Bomb);
}

void DrawRead3(Canvas& c) {
  const Color accent = palette::kCyan;
  PageBackground(c, accent);
  Header(c, "NORMAL MODE", accent, "3 / 3");

  struct ItemRow {
    PieceKind kind;
    const char* name;
    const char* line1;
    const char* line2;
  };
  static constexpr ItemRow kRows[] = {
      {PieceKind::Star, "スター", "FEVER 開始！ 5秒間、どのピースも 1発 でこわせます。",
       "FEVER 中に取ると +10秒 と FEVER BONUS！ 音楽も変わります。"},
      {PieceKind::Bomb, "ボム", "ボムが 1個 増えます（右クリックで使用）。", nullptr},
      {PieceKind::Lock, "ロック", "3秒間、画面全体がこおりつきます。",
       "ピースは動かず、落ちず、新しく飛び出してもきません。"},
      {PieceKind::Heart, "ハート", "ライフが 1つ 増えます。",
       "ライフが上限（NORMAL は 5）のときはボーナス 500点。"},
      {PieceKind::Skull, "ドクロ", "3発 でこわせる危険なピース。こわすと 1000点！",
       "落とすと 5000点 減点、さらにライフも 1つ 減ります。"},
  };
  float y = 78;
  for (const ItemRow& row : kRows) {
    art::Panel(c, {16, y, 784, y + 70}, 12, WithAlpha(palette::kGold, 0.8f), 0.72f);
    DrawPiece(Pen(c, {30, y + 7}, 56 / 64.0f), row.kind);
    TextStyle name = art::Heading(20);
    name.bottom = palette::kGold;
    DrawText(c, {100, y + 31}, row.name, name);
    DrawText(c, {190, row.line2 ? y + 29 : y + 42}, row.line1, art::Body(17));
    if (row.line2) DrawText(c, {190, y + 55}, row.line2, art::Body(17));
    y += 74;
  }
  Section(c, {16, 452, 590, 588}, palette::kMint, "アイテムのルール", 40,
          {"アイテムは撃つと手に入ります（1発でOK）。",
           "スター・ボムは落としても 500点、ロック・ハートは 100点。",
           "ボムで画面上のアイテムをまとめて取ることもできます。"});
}

void DrawHardRead(Canvas& c) {
  const Color accent = Hex(0xff5060);
  PageBackground(c, accent);
  Header(c, "HARD MODE", accent, nullptr);

  Section(c, {16, 80, 784, 300}, accent, "NORMAL とのちがい", 40,
          {"制限時間は 120秒。基本のルールは NORMAL と同じです。",
           "得点が 1.5倍！ 1 CHAIN あたり 150点。減点も 1.5倍 になります。",
           "ロックオンの範囲がせまくなります。ピースをしっかりねらおう。",
           "ピースの出現が速く、時間がたつほど さらに激しくなります。",
           "ハートで増やせるライフの上限は 7（NORMAL は 5）。",
           "ヘッドショットで一気に高得点をねらおう！"});

  art::Panel(c, {16, 312, 590, 588}, 12, WithAlpha(accent, 0.9f), 0.72f);
  DrawText(c, {40, 344}, "ロックオンの範囲", art::Heading(21));
  const Pen pen(c);
  struct Range {
    float x;
    float grow, below;
    const char* label;
  };
  // Lock-on reach around a piece: wider in NORMAL, tighter in HARD.
  for (const Range r : {Range{70, 64, 96, "NORMAL"}, Range{350, 32, 64, "HARD"}}) {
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
    Caption(c, {piece.x + 27, 578}, r.label, r.x < 200 ? palette::kCyan : Hex(0xff9aa4));
  }
}

void DrawEndlessRead(Canvas& c) {
  const Color accent = palette::kMagenta;
  PageBackground(c, accent);
  Header(c, "ENDLESS MODE", accent, nullptr);

  Section(c, {16, 80, 784, 300}, accent, "時間制限なしのサバイバル", 40,
          {"時計は止まったまま。ライフが続くかぎり遊べます。",
           "ライフが 0 になるか、CHAIN が 10000 に届くとゲーム終了。",
           "CHAIN が伸びるほど、ピースの出現が激しくなります。",
           "ピースは発射台からランダムに飛び出します。",
           "ロックオンの範囲は HARD と同じくせまめ。得点は 1 CHAIN 100点。",
           "ハートで増やせるライフの上限は 7。ハートを逃さずに！"});

  art::Panel(c, {16, 312, 590, 588}, 12, WithAlpha(accent, 0.9f), 0.72f);
  DrawText(c, {40, 344}, "ライフを守って、どこまでも", art::Heading(21));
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

}  // namespace assetgen
