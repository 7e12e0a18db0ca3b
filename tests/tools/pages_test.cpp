// The rule pages in every language: each catalogue gets its own pages, the
// same but for the words, and a translation that does not fit its place on a
// page stops the generator with a message that leads the translator to it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "asset_files.h"

namespace assetgen_test {
namespace {

constexpr const char* kPages[] = {"read1.png",       "read2.png",       "read3.png",
                                  "hardread.png",    "endlessread.png", "dailyread.png"};

// Japanese pages where the game has always read them, the others in a folder
// named by the language's code beside them.
std::filesystem::path PagePath(const std::string& language, const char* name) {
  const std::filesystem::path folder = "resource/gra/back";
  return language == "ja" ? folder / name : folder / language / name;
}

TEST(RulePages, EveryCatalogueGetsThePagesInItsOwnWords) {
  const std::vector<std::string> codes = CatalogueCodes();
  ASSERT_GE(codes.size(), 2u) << "Japanese and at least one more catalogue";
  for (const std::string& code : codes)
    for (const char* name : kPages) {
      const std::filesystem::path path = PagePath(code, name);
      const Picture page = ReadPng(GeneratedData() / path);
      ASSERT_EQ(page.width, 800) << path;
      ASSERT_EQ(page.height, 600) << path;
      if (code == "ja") continue;
      const Picture own = ReadPng(GeneratedData() / PagePath("ja", name));
      EXPECT_NE(page.rgba, own.rgba) << path << " is the Japanese page";
      // The page's buttons go over x 600…780, y 450…590: no language's words may reach there.
      int differing = 0;
      for (int y = 450; y < 590; ++y)
        for (int x = 600; x < 780; ++x)
          for (int k = 0; k < 4; ++k) {
            const size_t at = (size_t(y) * 800 + x) * 4 + k;
            differing += page.rgba[at] != own.rgba[at];
          }
      EXPECT_EQ(differing, 0) << path << " differs from the Japanese page where the buttons go";
    }
}

std::string PoString(const std::string& text) {
  std::string out = "\"";
  for (char ch : text) {
    if (ch == '\n') out += "\\n";
    else if (ch == '"' || ch == '\\') out += std::string("\\") + ch;
    else out += ch;
  }
  return out + "\"";
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (char ch : text) out += ch == '\n' ? std::string("\\n") : std::string(1, ch);
  return out;
}

// A catalogue folder holding the build's Japanese one and "xx", whose one
// entry translates msgid as msgstr.
void WriteCatalogues(const std::filesystem::path& folder, const std::string& msgid, const std::string& msgstr) {
  std::filesystem::copy_file(GeneratedCatalogues() / "ja.mo", folder / "ja.mo");
  const std::filesystem::path po = folder / "xx.po";
  std::ofstream(po) << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                    << "msgid " << PoString(msgid) << "\nmsgstr " << PoString(msgstr) << "\n";
  const std::string command =
      std::string("'") + ZELVORA_MSGFMT + "' -o '" + (folder / "xx.mo").string() + "' '" + po.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

struct Translation {
  const char* what;
  const char* msgid;
  const char* msgstr;
  const char* complaint;  // part of the generator's message; nullptr when the words fit
};

constexpr const char* kControls =
    "Move the mouse – aim (lock on)\nLeft-click – shoot\nRight-click – bomb (more on the next page)\nSpace key – pause";

constexpr Translation kTranslations[] = {
    {"a name that fits its column", "Star", "Stern", nullptr},
    {"a block shorter than the Japanese", kControls, "Mouse – aim\nClick – shoot", nullptr},
    {"a name wider than its column", "Star", "Supernova star", "px past the right edge"},
    {"a subtitle running into the page number", "How to play",
     "How to play this game, step by step, from the very first shot", "px past the right edge"},
    {"a caption wider than its half of the panel", "NORMAL", "NORMAL NORMAL NORMAL NORMAL NORMAL NORMAL NORMAL",
     "px past the left edge"},
    {"a line running off its panel", kControls,
     "Move the mouse – aim at the pieces and lock on to them before they fall\nLeft-click – shoot", "px past the right edge"},
    {"five lines where a panel holds four", kControls, "One\nTwo\nThree\nFour\nFive", "px past the bottom edge"},
    {"four lines in an item's row, which holds two", "You get 1 more bomb (right-click to use it).",
     "A\nB\nC\nD", "px past the top edge"},
    {"a line break in a place for one line", "Lock-on", "Lock\non", "takes one line"},
};

TEST(RulePages, ATranslationThatDoesNotFitStopsTheGenerator) {
  for (const Translation& t : kTranslations) {
    SCOPED_TRACE(t.what);
    TempDir catalogues, out;
    WriteCatalogues(catalogues.Path(), t.msgid, t.msgstr);
    std::string errors;
    const int status = RunGenerator(out.Path(), "--only back/xx/", catalogues.Path(), &errors);
    if (!t.complaint) {
      EXPECT_EQ(status, 0) << errors;
      for (const char* name : kPages) EXPECT_TRUE(std::filesystem::exists(out.Path() / PagePath("xx", name))) << name;
      continue;
    }
    EXPECT_NE(status, 0);
    EXPECT_NE(errors.find("language \"xx\""), std::string::npos) << errors;
    EXPECT_NE(errors.find("msgid \"" + Escaped(t.msgid) + "\""), std::string::npos) << errors;
    EXPECT_NE(errors.find(t.complaint), std::string::npos) << errors;
  }
}

TEST(RulePages, NoJapaneseCatalogueNoRun) {
  TempDir catalogues, out;
  std::string errors;
  EXPECT_NE(RunGenerator(out.Path(), "--only back/", catalogues.Path(), &errors), 0);
  EXPECT_NE(errors.find("ja.mo"), std::string::npos) << errors;
  EXPECT_FALSE(std::filesystem::exists(out.Path() / "resource/gra/back/read1.png"));
}

}  // namespace
}  // namespace assetgen_test
