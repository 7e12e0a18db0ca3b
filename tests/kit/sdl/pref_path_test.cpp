// The game finds the player's folder by the rule SDL_GetPrefPath follows, so
// an installed game's saves sit where SDL games keep theirs. The two must
// agree wherever both give a folder.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "base/data_paths.h"
#include "support/files.h"

namespace {

// Sets or unsets a variable for the object's lifetime.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value.empty()) {
      ::unsetenv(name);
    } else {
      ::setenv(name, value.c_str(), 1);
    }
  }
  ~ScopedVariable() {
    if (had_) {
      ::setenv(name_, old_.c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(PrefPathTest, ThePerUserFolderIsTheOneSdlNames) {
  kittest::TempDir dir;
  struct Case {
    const char* name;
    std::string xdgDataHome, home;
  } cases[] = {
      {"XDG_DATA_HOME set", dir.Path("data-home"), dir.Path("home")},
      {"XDG_DATA_HOME with a trailing slash", dir.Path("data-home") + "/", dir.Path("home")},
      {"XDG_DATA_HOME unset", "", dir.Path("home")},
  };
  for (const Case& c : cases) {
    ScopedVariable xdg("XDG_DATA_HOME", c.xdgDataHome);
    ScopedVariable home("HOME", c.home);
    char* sdl = SDL_GetPrefPath("", "zelvora");
    ASSERT_NE(sdl, nullptr) << c.name << ": " << SDL_GetError();
    std::string expected = sdl;
    SDL_free(sdl);
    expected.pop_back();  // SDL ends the folder with '/'
    EXPECT_EQ(PerUserFolder(ReadUserEnvironment()), expected) << c.name;
  }
}

}  // namespace
