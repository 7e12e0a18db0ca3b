// Where every screen puts its objects: the layout the player sees, written out
// here from the design. Other tests click buttons by name and would follow a
// button that moved; this table holds each one to its place.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "support/world.h"

namespace {

// A coordinate the screen sets each time it is shown (a mark on the chosen
// setting, the pointer), so the build gives it no place of its own.
constexpr int kSetWhenShown = std::numeric_limits<int>::min();

struct Row {
  std::string_view name;
  std::string_view asset;  // picture or label name; for a screen's own text, the text
  int x, y;                // on the 800 x 600 picture
};

enum class Listing {
  Whole,      // every object the scene draws, bottom to top
  FixedOnly,  // the objects with fixed places; the others follow the play
};

struct ScreenLayout {
  SceneId scene;
  Listing listing;
  std::vector<Row> rows;
};

// As built with fresh settings (font size 0, so nothing stands higher) and a
// fresh save record.
const ScreenLayout kLayouts[] = {
    {SceneId::Title,
     Listing::Whole,
     {{"back", "titleback0", 0, 0},
      {"highscore", "highscore", 500, 0},
      {"highchain", "highchain", 500, 25},
      {"menu1", "menu1", 40, 60},
      {"menu2", "menu2", 40, 80},
      {"menu3", "menu3", 40, 100},
      {"menu4", "menu4", 40, 120},
      {"config", "config", 40, 140},
      {"quit", "gameend", 40, 160},
      {"daily", "daily", 40, 190}}},
    {SceneId::Config,
     Listing::Whole,
     {{"back1", "titleback", 0, 0},
      {"back2", "blackback", 0, 0},
      {"bgm_label", "BGM  \u3000:", 20, 173},
      {"se_label", "SE   \u3000:", 20, 198},
      // Fifteen volume steps a row, 30 pixels apart; the vc and esd rows are never seen.
      {"bgm0", "0", 100, 173}, {"se0", "0", 100, 198}, {"vc0", "", 100, 223}, {"esd0", "", 100, 248},
      {"bgm1", "1", 130, 173}, {"se1", "1", 130, 198}, {"vc1", "", 130, 223}, {"esd1", "", 130, 248},
      {"bgm2", "2", 160, 173}, {"se2", "2", 160, 198}, {"vc2", "", 160, 223}, {"esd2", "", 160, 248},
      {"bgm3", "3", 190, 173}, {"se3", "3", 190, 198}, {"vc3", "", 190, 223}, {"esd3", "", 190, 248},
      {"bgm4", "4", 220, 173}, {"se4", "4", 220, 198}, {"vc4", "", 220, 223}, {"esd4", "", 220, 248},
      {"bgm5", "5", 250, 173}, {"se5", "5", 250, 198}, {"vc5", "", 250, 223}, {"esd5", "", 250, 248},
      {"bgm6", "6", 280, 173}, {"se6", "6", 280, 198}, {"vc6", "", 280, 223}, {"esd6", "", 280, 248},
      {"bgm7", "7", 310, 173}, {"se7", "7", 310, 198}, {"vc7", "", 310, 223}, {"esd7", "", 310, 248},
      {"bgm8", "8", 340, 173}, {"se8", "8", 340, 198}, {"vc8", "", 340, 223}, {"esd8", "", 340, 248},
      {"bgm9", "9", 370, 173}, {"se9", "9", 370, 198}, {"vc9", "", 370, 223}, {"esd9", "", 370, 248},
      {"bgm10", "10", 400, 173}, {"se10", "10", 400, 198}, {"vc10", "", 400, 223}, {"esd10", "", 400, 248},
      {"bgm11", "11", 430, 173}, {"se11", "11", 430, 198}, {"vc11", "", 430, 223}, {"esd11", "", 430, 248},
      {"bgm12", "12", 460, 173}, {"se12", "12", 460, 198}, {"vc12", "", 460, 223}, {"esd12", "", 460, 248},
      {"bgm13", "13", 490, 173}, {"se13", "13", 490, 198}, {"vc13", "", 490, 223}, {"esd13", "", 490, 248},
      {"bgm14", "14", 520, 173}, {"se14", "14", 520, 198}, {"vc14", "", 520, 223}, {"esd14", "", 520, 248},
      {"select", "起動時に画面モード選択を表示する", 100, 73},
      // The mark sits over the middle of its caption: sixteen wide characters,
      // 16 pixels each in the fake's font, so 100 + 256 / 2.
      {"select_check", "check", 228, 60},
      {"bgm_check", "check", kSetWhenShown, 160},
      {"se_check", "check", kSetWhenShown, 185},
      {"c_exe", "tekiyoubtn", 500, 298},
      {"mode", "WINDOW / FULL", 100, 123},
      {"mode_check", "check", kSetWhenShown, 110},
      {"vc_check", "", kSetWhenShown, 210},
      {"esd_check", "", kSetWhenShown, 235},
      {"backtotitle", "backtotitle", 500, 348},
      {"rd1", "（次回起動時に有効になります）", 100, 92},
      {"rd2", "（次回起動時に有効になります）", 100, 142},
      // Where the vc row would be: every language by its own name, 44 pixels apart.
      {"lang_label", "LANGUAGE", 20, 223},
      {"lang_check", "check", kSetWhenShown, 223},
      {"lang0", "日本語", 130, 223},
      {"lang1", "English", 130 + 48 + 44, 223}}},
    {SceneId::Zelvora, Listing::FixedOnly, {{"back", "gameback1", 0, 0}, {"fever_back", "fever", 0, 0}}},
    // The popups of the pieces (objects 0 to 49) follow the pieces.
    {SceneId::ZelvoraInfo,
     Listing::FixedOnly,
     {{"time", "time", 0, 0},
      {"bom", "bom", 100, 0},
      {"fever", "fever", 180, 0},
      {"lock", "lock", 300, 0},
      {"point", "point", 450, 0},
      {"life0", "heart", 0, 30},
      {"life1", "heart", 30, 30},
      {"life2", "heart", 60, 30},
      {"life3", "heart", 90, 30},
      {"life4", "heart", 120, 30},
      {"life5", "heart", 150, 30}}},
    // Digit i counts 10^i, right to left from x 720.
    {SceneId::ZelvoraInfoChain,
     Listing::Whole,
     {{"0", "num0", 720, 0},
      {"1", "num0", 688, 0},
      {"2", "num0", 656, 0},
      {"3", "num0", 624, 0},
      {"4", "num0", 592, 0},
      {"5", "num0", 560, 0},
      {"6", "num0", 528, 0},
      {"7", "num0", 496, 0},
      {"chain", "chain", 752, 18}}},
    {SceneId::ZelvoraInfoHeadshot,
     Listing::Whole,
     {{"0", "num0", 720, 65},
      {"1", "num0", 688, 65},
      {"2", "num0", 656, 65},
      {"3", "num0", 624, 65},
      {"4", "num0", 592, 65},
      {"5", "num0", 560, 65},
      {"6", "num0", 528, 65},
      {"7", "num0", 496, 65},
      {"chain", "chain", 752, 83},
      {"kake", "kake", 752, 45}}},
    // The sound scenes hold their sounds out of the slots: they draw nothing.
    {SceneId::SeScene, Listing::Whole, {}},
    {SceneId::BgmScene, Listing::Whole, {}},
    // Row i shows place i + 1 once a ranking is filled.
    {SceneId::Ranking,
     Listing::Whole,
     {{"back", "gameback1", 0, 0},
      {"rank_title", "rank_title", 100, 20},
      {"this_score", "this_score", 100, 50},
      {"0", "", 100, 100},
      {"1", "", 100, 120},
      {"2", "", 100, 140},
      {"3", "", 100, 160},
      {"4", "", 100, 180},
      {"5", "", 100, 200},
      {"6", "", 100, 220},
      {"7", "", 100, 240},
      {"8", "", 100, 260},
      {"9", "", 100, 280},
      {"backtotitle", "backtotitle", 600, 550},
      // The DAILY ranking's rows: the latest day first, fifteen to a column.
      {"14", "", 100, 100}, {"15", "", 100, 120}, {"16", "", 100, 140},
      {"17", "", 100, 160}, {"18", "", 100, 180}, {"19", "", 100, 200},
      {"20", "", 100, 220}, {"21", "", 100, 240}, {"22", "", 100, 260},
      {"23", "", 100, 280}, {"24", "", 100, 300}, {"25", "", 100, 320},
      {"26", "", 100, 340}, {"27", "", 100, 360}, {"28", "", 100, 380},
      {"29", "", 430, 100}, {"30", "", 430, 120}, {"31", "", 430, 140},
      {"32", "", 430, 160}, {"33", "", 430, 180}, {"34", "", 430, 200},
      {"35", "", 430, 220}, {"36", "", 430, 240}, {"37", "", 430, 260},
      {"38", "", 430, 280}, {"39", "", 430, 300}, {"40", "", 430, 320},
      {"41", "", 430, 340}, {"42", "", 430, 360}, {"43", "", 430, 380},
      // The world board's: where the last game stands, the name, and the name's screen.
      {"world_place", "", 100, 75},
      {"name_button", "", 100, 560},
      {"name_prompt", "ワールドボードでの名前：", 100, 200},
      {"name_rule", "英字・数字・スペース・. _ - で 1〜16 文字", 100, 225},
      {"name_typed", "", 100, 260},
      {"name_ok", "決定", 100, 300},
      {"name_cancel", "キャンセル", 200, 300}}},
    // Each item with its tick 13 pixels above it, 25 pixels a line.
    {SceneId::Shop,
     Listing::Whole,
     {{"line0", "Bom+5(10000pt)", 20, 23},      {"line0check", "check", 50, 10},
      {"line1", "Bom+10(20000pt)", 20, 48},     {"line1check", "check", 50, 35},
      {"line2", "Bom+15(30000pt)", 20, 73},     {"line2check", "check", 50, 60},
      {"line3", "Time+5(10000pt)", 20, 98},     {"line3check", "check", 50, 85},
      {"line4", "Time+10(20000pt)", 20, 123},   {"line4check", "check", 50, 110},
      {"line5", "Time+15(30000pt)", 20, 148},   {"line5check", "check", 50, 135},
      {"line6", "Power-1(5000pt)", 20, 173},    {"line6check", "check", 50, 160},
      {"line7", "Power-2(10000pt)", 20, 198},   {"line7check", "check", 50, 185},
      {"line8", "TIMELOCK+2(10000pt)", 20, 223}, {"line8check", "check", 50, 210},
      {"total", "合計", 20, 373},
      {"point", "所持ポイント", 20, 398},
      {"buy", "清算して始める", 20, 448}}},
    {SceneId::Prestart,
     Listing::Whole,
     {{"infomation1", "infomation1", 0, 0},
      {"infomation2", "infomation2", 0, 0},
      {"infomation3", "infomation3", 0, 0},
      {"nextpage", "nextpage", 600, 450},
      {"skip", "start", 600, 500},
      {"backgame", "backtotitle", 600, 550}}},
    {SceneId::Pause,
     Listing::Whole,
     {{"back", "blackback", 0, 0},
      {"retry", "retry", 310, 150},
      {"title", "title", 310, 220},
      {"backgame", "backtotitle", 310, 290}}},
    // Row k of a page 50 pixels below row k - 1, its mark to the left and 17 pixels higher.
    {SceneId::Achievements,
     Listing::Whole,
     {{"back1", "titleback", 0, 0},   {"back", "blackback", 0, 0},  {"0", "", 100, 47},
      {"1", "", 100, 97},              {"2", "", 100, 147},          {"3", "", 100, 197},
      {"4", "", 100, 247},             {"5", "", 100, 297},          {"6", "", 100, 347},
      {"7", "", 100, 397},             {"8", "", 100, 447},          {"9", "", 100, 497},
      {"10", "", 100, 547},            {"mark0", "okmark", 50, 30},  {"mark1", "okmark", 50, 80},
      {"mark2", "okmark", 50, 130},    {"mark3", "okmark", 50, 180}, {"mark4", "okmark", 50, 230},
      {"mark5", "okmark", 50, 280},    {"mark6", "okmark", 50, 330}, {"mark7", "okmark", 50, 380},
      {"mark8", "okmark", 50, 430},    {"mark9", "okmark", 50, 480}, {"mark10", "okmark", 50, 530},
      {"backtotitle", "backtotitle", 600, 550},
      {"PAGE1", "PAGE1", 300, 2},      {"PAGE2", "PAGE2", 400, 2},   {"PAGE3", "PAGE3", 500, 2}}},
    // A 500-pixel box centred across the picture, its three lines 16 pixels apart inside it.
    {SceneId::PopMsg,
     Listing::Whole,
     {{"back", "pop_back", 150, 380}, {"msg1", "", 166, 396}, {"msg2", "", 166, 412}, {"msg3", "", 166, 428}}},
    {SceneId::Cursor, Listing::Whole, {{"cursor", "cursor", kSetWhenShown, kSetWhenShown}}},
};

// Where the player sees the object: the scene's corner plus its place, cut to
// whole pixels as it is drawn.
std::string Describe(const Scene& scene, const SceneObject& object) {
  return std::string(object.name.View()) + " shows \"" + std::string(object.asset->name.View()) + "\" at " +
         std::to_string(scene.x + static_cast<int>(object.x)) + "," +
         std::to_string(scene.y + static_cast<int>(object.y));
}

// The row as Describe words it; a coordinate set when shown is taken as found.
std::string Describe(const Row& row, const Scene& scene, const SceneObject& found) {
  const int x = row.x == kSetWhenShown ? scene.x + static_cast<int>(found.x) : row.x;
  const int y = row.y == kSetWhenShown ? scene.y + static_cast<int>(found.y) : row.y;
  return std::string(row.name) + " shows \"" + std::string(row.asset) + "\" at " + std::to_string(x) + "," +
         std::to_string(y);
}

TEST(LayoutTest, EveryScreenPlacesItsObjectsWhereTheDesignPutsThem) {
  testing_world::BuildTestGame();
  for (const ScreenLayout& layout : kLayouts) {
    Scene& scene = SceneOf(layout.scene);
    SCOPED_TRACE(scene.name.View());
    std::vector<std::string> seen, designed;
    if (layout.listing == Listing::Whole) {
      std::vector<const SceneObject*> placed;
      for (const SceneObject* object : scene.slots) {
        if (object->slotIndex != -1) placed.push_back(object);
      }
      for (std::size_t i = 0; i < placed.size(); ++i) {
        seen.push_back(Describe(scene, *placed[i]));
        if (i < layout.rows.size()) designed.push_back(Describe(layout.rows[i], scene, *placed[i]));
      }
      for (std::size_t i = placed.size(); i < layout.rows.size(); ++i) {
        designed.push_back(Describe(layout.rows[i], scene, NullObject));
      }
    } else {
      for (const Row& row : layout.rows) {
        SceneObject& object = FindObject(scene, row.name);
        EXPECT_NE(object.slotIndex, -1) << row.name << " is drawn";
        seen.push_back(Describe(scene, object));
        designed.push_back(Describe(row, scene, object));
      }
    }
    EXPECT_EQ(seen, designed);
  }
}

}  // namespace
