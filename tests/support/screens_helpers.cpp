/*
 * Gives screen tests a private working folder and reads back what the game shows. The fixture's
 * folder is constructed before SetUp runs, so the game is already built inside it. The text
 * helpers step real frames and read the fake kit's log, so calling them moves the game and its
 * clock on.
 */
#include "support/screens_helpers.h"

#include <cstdlib>

#include "support/world.h"

namespace screens_testing {

ScratchFolder::ScratchFolder() : previous_(std::filesystem::current_path()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "zelvora-screens-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable string, and path_ is taken from it
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::filesystem::filesystem_error("mkdtemp", std::error_code(errno, std::generic_category()));
  path_ = pattern;
  std::filesystem::current_path(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // Leaves the folder before deleting it; the error_code forms keep the destructor from throwing.
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void ScreenTest::SetUp() {
  testing_world::BuildTestGame();
  testing_world::MoveMouse(790, 300);
}

bool Visible(SceneId scene, std::string_view name) { return FindObject(SceneOf(scene), name).visible == 1; }

std::string AssetOf(SceneId scene, std::string_view name) {
  return std::string(FindObject(SceneOf(scene), name).asset->name.View());
}

std::vector<std::string> ActiveScenes() {
  std::vector<std::string> names;
  for (Scene* scene : App().sceneStack.entries) {
    if (scene->active && !scene->name.Empty()) names.emplace_back(scene->name.View());
  }
  return names;
}

std::vector<DrawnText> TextsOfNextFrame() {
  fake::Get().ClearLog();
  testing_world::StepFrame();
  std::vector<DrawnText> texts;
  for (const fake::Call& call : fake::Get().Calls(fake::Op::DrawText)) {
    texts.push_back({call.text, call.colour, call.x, call.y});
  }
  return texts;
}

std::vector<DrawnText> SettledTexts() {
  testing_world::StepFrame();
  return TextsOfNextFrame();
}

}  // namespace screens_testing
