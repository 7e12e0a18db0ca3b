#pragma once
// Helpers for scenario tests of the screens: a scratch working folder, and
// what a player could see of an object.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "state/game_app.h"
#include "kit/fake/fake_kit.h"

namespace screens_testing {

// A fresh, empty temporary folder as the working folder while it lives, so
// that saved records and settings never reach a real data folder.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// A test game built in a scratch folder with the pointer parked on no object.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  ScratchFolder folder;
};

bool Visible(SceneId scene, std::string_view name);
// The name of the asset the object shows (an image or label name, or an own label's text).
std::string AssetOf(SceneId scene, std::string_view name);
// Names of the scenes drawn and receiving callbacks now, bottom to top.
std::vector<std::string> ActiveScenes();

struct DrawnText {
  std::string text;
  KitColour colour;
  int x, y;
};
// Steps one frame with the log cleared first and returns the texts that frame drew.
std::vector<DrawnText> TextsOfNextFrame();
// The texts a frame draws once the colours set by the previous frame's callbacks are in force.
std::vector<DrawnText> SettledTexts();

inline constexpr KitColour kWhite = 0xFFFFFF;
inline constexpr KitColour kGreen = 0x00FF00;
inline constexpr KitColour kRed = 0xFF0000;
inline constexpr KitColour kGrey = 0x7F7F7F;

}  // namespace screens_testing
