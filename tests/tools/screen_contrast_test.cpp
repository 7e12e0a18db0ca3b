// The achievements and configuration screens draw their rows over the title
// picture under a dark veil. The game runs on the fake kit; the backdrop of
// each frame it recorded (every picture drawn before the frame's first text)
// is painted again from the generated pictures, blended as the SDL kit blends
// them, and every text of the frame is held against the lightest backdrop
// pixel behind its box. Pictures drawn among the texts (marks, buttons) are
// the screens' controls: where one meets a text that is a matter of layout,
// not of the veil, so they are left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "asset_files.h"
#include "base/language.h"
#include "records/save_record.h"
#include "screens/language_switch.h"
#include "settings/config.h"
#include "support/config_file.h"
#include "support/contrast.h"
#include "support/screens_helpers.h"
#include "support/world.h"

namespace {

using assetgen_test::GeneratedData;
using assetgen_test::Picture;
using assetgen_test::ReadPng;
using screens_testing::ScreenTest;

constexpr int kWidth = 800, kHeight = 600;
// The picture these screens show under the veil.
constexpr std::string_view kScreensTitlePicture = "data/resource/gra/back/title.png";
// Every title picture the game can show. Each stands in for the screens' own
// in turn, so the veil holds over whichever art a later change puts under it.
constexpr const char* kTitleArt[] = {
    "resource/gra/back/title.png",   "resource/gra/title/title0.png", "resource/gra/title/title1.png",
    "resource/gra/title/title2.png", "resource/gra/title/title3.png", "resource/gra/title/title4.png",
};

using Frame = std::vector<fake::Call>;

const Picture& Generated(const std::string& path) {
  static std::map<std::string, Picture> loaded;
  auto it = loaded.find(path);
  if (it == loaded.end()) it = loaded.emplace(path, ReadPng(GeneratedData() / path)).first;
  return it->second;
}

// Relative luminance of a 0xRRGGBB pixel through a table of the channels'
// linear values: the same figure, without three powers per pixel.
double Luminance(std::uint32_t rgb) {
  static const std::vector<double> linear = [] {
    std::vector<double> table(256);
    for (int c = 0; c < 256; ++c) table[c] = contrast::Linear(c);
    return table;
  }();
  return 0.2126 * linear[(rgb >> 16) & 0xFF] + 0.7152 * linear[(rgb >> 8) & 0xFF] + 0.0722 * linear[rgb & 0xFF];
}

struct TextCheck {
  std::string text;
  KitColour colour;
  double lightest;  // relative luminance of the lightest pixel behind the box
};

// Paints recorded frames into an 800 x 600 picture of 0xRRGGBB pixels.
class Painter {
 public:
  explicit Painter(std::string titleArt) : titleArt_(std::move(titleArt)), canvas_(kWidth * kHeight, 0) {}

  // Paints the frame's backdrop and measures every non-empty text of the frame
  // against it. A backdrop drawn exactly as the last one is not painted again.
  std::vector<TextCheck> Paint(const Frame& frame) {
    auto firstText =
        std::find_if(frame.begin(), frame.end(), [](const fake::Call& c) { return c.op == fake::Op::DrawText; });
    Frame backdrop(frame.begin(), firstText);
    if (!SameDraws(backdrop, backdrop_)) {
      PaintBackdrop(backdrop);
      backdrop_ = std::move(backdrop);
    }
    std::vector<TextCheck> checks;
    for (auto call = firstText; call != frame.end(); ++call) {
      if (call->op == fake::Op::DrawText && !call->text.empty()) {
        checks.push_back({call->text, call->colour, LightestBehind(*call)});
      }
    }
    return checks;
  }

 private:
  static bool SameDraws(const Frame& a, const Frame& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const fake::Call& p, const fake::Call& q) {
      return p.op == q.op && p.x == q.x && p.y == q.y && p.handle == q.handle && p.value == q.value;
    });
  }

  void PaintBackdrop(const Frame& backdrop) {
    std::fill(canvas_.begin(), canvas_.end(), 0u);
    for (const fake::Call& call : backdrop) {
      switch (call.op) {
        case fake::Op::Clear:
          std::fill(canvas_.begin(), canvas_.end(), 0u);
          break;
        case fake::Op::SetBlend:
          mode_ = call.x;
          param_ = std::clamp(call.y, 0, 255);
          break;
        case fake::Op::SetBright:
          bright_[0] = std::clamp(call.x, 0, 255);
          bright_[1] = std::clamp(call.y, 0, 255);
          bright_[2] = std::clamp(call.value, 0, 255);
          break;
        case fake::Op::DrawImage:
          DrawImage(call);
          break;
        default:
          break;
      }
    }
  }

  void DrawImage(const fake::Call& call) {
    const fake::Kit& kit = fake::Get();
    ASSERT_TRUE(call.handle >= 0 && call.handle < static_cast<int>(kit.images.size()));
    const fake::Image& image = kit.images[call.handle];
    ASSERT_EQ(image.cellIndex, -1) << image.path << ": cells of a strip are not painted here";
    ASSERT_EQ(image.path.rfind("data/", 0), 0u) << image.path;
    const std::string path = image.path == kScreensTitlePicture ? titleArt_ : image.path.substr(5);
    const Picture& picture = Generated(path);
    ASSERT_GT(picture.width, 0) << path << " was not generated";
    for (int y = std::max(call.y, 0); y < std::min(call.y + picture.height, kHeight); ++y) {
      for (int x = std::max(call.x, 0); x < std::min(call.x + picture.width, kWidth); ++x) {
        const std::uint8_t* src = &picture.rgba[(std::size_t(y - call.y) * picture.width + (x - call.x)) * 4];
        std::uint32_t& dst = canvas_[y * kWidth + x];
        Blend(src, call.value != 0, dst);
      }
    }
  }

  // As the SDL kit draws: mode 0 copies, or blends by the picture's alpha when
  // drawn as transparent; mode 2 adds; any other mode blends by alpha. With a
  // mode in force the picture's alpha is scaled by the mode's parameter.
  void Blend(const std::uint8_t* src, bool transparent, std::uint32_t& dst) const {
    int alpha = src[3];
    if (mode_ == 0 && !transparent) alpha = 255;
    if (mode_ != 0) alpha = alpha * param_ / 255;
    std::uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
      const int shift = 16 - 8 * c;
      const int s = src[c] * bright_[c] / 255, d = static_cast<int>((dst >> shift) & 0xFF);
      const int v = mode_ == 2 ? std::min(255, d + s * alpha / 255) : (s * alpha + d * (255 - alpha) + 127) / 255;
      out |= static_cast<std::uint32_t>(v) << shift;
    }
    dst = out;
  }

  // The box a label's glyphs and outline can cover: no character is wider than
  // one em, no line of the faces taller than one and a half; the outline adds
  // a pixel on every side.
  double LightestBehind(const fake::Call& text) const {
    int size = fake::Get().fontSize <= 0 ? 16 : std::min(fake::Get().fontSize, kMaxFontSize);
    int characters = 0;
    for (char c : text.text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    const int x0 = std::max(text.x - 1, 0), x1 = std::min(text.x + characters * size + 1, kWidth);
    const int y0 = std::max(text.y - 1, 0), y1 = std::min(text.y + size * 3 / 2 + 1, kHeight);
    double lightest = 0.0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) lightest = std::max(lightest, Luminance(canvas_[y * kWidth + x]));
    }
    return lightest;
  }

  std::string titleArt_;
  Frame backdrop_;  // what the canvas shows now
  std::vector<std::uint32_t> canvas_;
  int mode_ = 0, param_ = 255;
  int bright_[3] = {255, 255, 255};
};

// The draws of the next frame, once the colours of the last frame's callbacks hold.
Frame SettledFrame() {
  testing_world::StepFrame();
  fake::Get().ClearLog();
  testing_world::StepFrame();
  return fake::Get().log;
}

// The screen as it stands, then once with the pointer on each of its texts,
// so that hover colours are painted too.
std::vector<Frame> FramesOfTheScreen() {
  std::vector<Frame> frames = {SettledFrame()};
  for (const fake::Call& text : frames.front()) {
    if (text.op != fake::Op::DrawText || text.text.empty()) continue;
    testing_world::MoveMouse(text.x + 2, text.y + 2);
    frames.push_back(SettledFrame());
  }
  testing_world::MoveMouse(790, 300);
  return frames;
}

class ScreenContrastTest : public ScreenTest {
 protected:
  void SetUp() override {
    // The settings the build ships with, so the rows stand where a player sees them.
    const std::vector<std::uint8_t> shipped = assetgen_test::ReadBytes(GeneratedData() / "config.txt");
    ASSERT_EQ(shipped.size(), static_cast<std::size_t>(kConfigBytes));
    ConfigBytes bytes{};
    std::copy(shipped.begin(), shipped.end(), bytes.begin());
    screens_testing::StoreConfig(ConfigFromBytes(bytes));
    ScreenTest::SetUp();
  }

  // Every text of the frames, over every title art, reaches the readable ratio.
  void ExpectReadable(const char* screen, const std::vector<Frame>& frames, const std::set<KitColour>& mustShow) {
    for (const char* art : kTitleArt) {
      SCOPED_TRACE(art);
      Painter painter(art);
      std::set<KitColour> colours;
      int texts = 0;
      double lowest = 21.0;
      for (const Frame& frame : frames) {
        for (const TextCheck& check : painter.Paint(frame)) {
          const double ratio = contrast::Ratio(contrast::RelativeLuminance(check.colour), check.lightest);
          EXPECT_GE(ratio, contrast::kReadable) << screen << ": \"" << check.text << "\" in " << std::hex
                                                << check.colour << std::dec << " over luminance " << check.lightest;
          colours.insert(check.colour);
          lowest = std::min(lowest, ratio);
          ++texts;
        }
      }
      for (KitColour colour : mustShow) EXPECT_TRUE(colours.count(colour)) << std::hex << colour << " was never drawn";
      std::printf("%s over %s: %d texts, lowest contrast %.2f : 1\n", screen, art, texts, lowest);
    }
  }
};

// Each language's words, over the same pictures.
class ScreenContrastInLanguageTest : public ScreenContrastTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    ScreenContrastTest::SetUp();
    ShowLanguage(GetParam());
    ASSERT_EQ(LanguageInUse(), GetParam());
  }
};
INSTANTIATE_TEST_SUITE_P(Languages, ScreenContrastInLanguageTest, ::testing::Values("ja", "en"));

TEST_P(ScreenContrastInLanguageTest, AchievementRowsAreReadableOnEveryPage) {
  // Every other goal reached, so white and grey rows both show.
  for (auto& page : TheSaveRecord().achieved) {
    for (std::size_t k = 0; k < page.size(); k += 2) page[k] = 1;
  }
  testing_world::ClickObject(SceneId::Title, "menu4");
  ASSERT_EQ(screens_testing::ActiveScenes(), (std::vector<std::string>{"ACHIVEMENT", "CURSOR"}));
  std::vector<Frame> frames;
  for (const char* page : {"PAGE1", "PAGE2", "PAGE3"}) {
    testing_world::ClickObject(SceneId::Achievements, page);
    testing_world::MoveMouse(790, 300);
    for (Frame& frame : FramesOfTheScreen()) frames.push_back(std::move(frame));
  }
  ExpectReadable("achievements", frames, {screens_testing::kWhite, screens_testing::kGrey, screens_testing::kGreen});
}

TEST_P(ScreenContrastInLanguageTest, ConfigurationRowsAreReadable) {
  testing_world::ClickObject(SceneId::Title, "config");
  ASSERT_EQ(screens_testing::ActiveScenes(), (std::vector<std::string>{"CONFIG", "CURSOR"}));
  ExpectReadable("configuration", FramesOfTheScreen(), {screens_testing::kWhite, screens_testing::kGreen});
}

}  // namespace
