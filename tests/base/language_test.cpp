/*
 * Checks translated texts from the catalogue file up to the choice of language. Small MO files are
 * built in memory, parsed into catalogues and set as the list in use, so most tests need no file
 * on disk. Tr, TrNumber and TrText then read from the language picked by UseLanguage, and
 * DecideLanguage picks a code from the saved choice, the command line and the locale. The list and
 * the language in use are shared by the whole process, so tests that set a list empty it again.
 * The last test compares the built catalogues with the texts named in the code.
 */
#include "base/language.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives no bytes, which ParseCatalogue refuses, so a wrong path fails
// the test that reads it.
Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Writes four bytes at a place that must already exist in b. For 0x950412de, little-endian gives
// de 12 04 95 and big-endian 95 04 12 de.
void PutWord(Bytes& b, std::size_t at, std::uint32_t v, bool big) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (big ? 24 - 8 * i : 8 * i));
}

// A small MO file holding the pairs in the given order (gettext sorts them; the reader must not care).
Bytes MoFile(const std::vector<std::pair<std::string, std::string>>& pairs, bool big = false) {
  const std::size_t n = pairs.size();
  // The header takes 28 bytes, and each of the two tables 8 bytes a pair. With one pair the tables
  // start at 28 and 36 and the strings at 44. Bytes 4 to 7, the revision, stay zero.
  const std::size_t originals = 28, translations = originals + 8 * n;
  Bytes b(translations + 8 * n);
  PutWord(b, 0, 0x950412de, big);
  PutWord(b, 8, static_cast<std::uint32_t>(n), big);
  PutWord(b, 12, static_cast<std::uint32_t>(originals), big);
  PutWord(b, 16, static_cast<std::uint32_t>(translations), big);
  for (int table = 0; table < 2; ++table) {
    for (std::size_t i = 0; i < n; ++i) {
      const std::string& s = table == 0 ? pairs[i].first : pairs[i].second;
      PutWord(b, (table == 0 ? originals : translations) + 8 * i, static_cast<std::uint32_t>(s.size()), big);
      // The offset is the present end of b, so it must be written before the string is appended.
      // The length written above leaves out the closing NUL, which the format still requires.
      PutWord(b, (table == 0 ? originals : translations) + 8 * i + 4, static_cast<std::uint32_t>(b.size()), big);
      b.insert(b.end(), s.begin(), s.end());
      b.push_back(0);
    }
  }
  return b;
}

// A refused file is recorded as a failure but does not stop the test, since the fatal ASSERT
// macros cannot be used in a function that returns a value.
Catalogue Parsed(const Bytes& bytes) {
  Catalogue c;
  EXPECT_TRUE(ParseCatalogue(bytes, "xx", c));
  return c;
}

// Three languages, deliberately not given in the order LanguageCodes returns. "Total" is
// translated by the language's own code, so a lookup shows at once which catalogue answered.
class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<Catalogue> list;
    for (const auto& [code, name, shop, title] : {std::tuple{"en", "English", "Points held: %d", "GAME_v%s"},
                                                  std::tuple{"ja", "日本語", "所持ポイント：%d", "ゲーム v%s"},
                                                  std::tuple{"fr", "Français", "Points : %d pts", "v%s du JEU"}}) {
      list.push_back(Parsed(
          MoFile({{"language-name", name}, {"Points held: %d", shop}, {"GAME_v%s", title}, {"Total", code}})));
      list.back().code = code;
      list.back().name = name;
    }
    SetCataloguesForTesting(std::move(list));
    UseLanguage("ja");
  }
  void TearDown() override { SetCataloguesForTesting({}); }
};

TEST(CatalogueTest, ReadsEitherByteOrderAndSkipsTheHeaderContextsAndPlurals) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    // The lengths 8 and 10 keep the NUL inside the plural strings; without them the std::string
    // would end at "one" and "eins". The \x04 is what separates a context from its text in an MO
    // file.
    Catalogue c = Parsed(MoFile({{"", "Language: xx\n"},
                                 {"Total", "Summe"},
                                 {"language-name", "Deutsch"},
                                 {std::string("menu\x04Total"), "Gesamt"},
                                 {std::string("one\0many", 8), std::string("eins\0viele", 10)}},
                                big));
    EXPECT_EQ(c.name, "Deutsch");
    ASSERT_NE(c.Find("Total"), nullptr);
    EXPECT_EQ(*c.Find("Total"), "Summe");
    // The two left are "Total" and "language-name", which is kept as a text besides filling name.
    EXPECT_EQ(c.texts.size(), 2u) << "header, context and plural entries are left out";
    EXPECT_EQ(c.Find(""), nullptr);
  }
}

TEST(CatalogueTest, RefusesFilesThatAreNoCatalogueOrPointOutsideThemselves) {
  const Bytes good = MoFile({{"Total", "Summe"}});
  // Each case damages one thing in a file that is otherwise good. The words at 8 and 12 are the
  // count and the first table's offset; those at 28 and 32 are the length and offset of "Total".
  // Huge values also catch sums done in 32 bits: length 0xfffffff0 plus offset 44 wraps round to
  // 28, which lies inside the file.
  struct Case {
    const char* what;
    void (*spoil)(Bytes&);
  } cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }},
      {"cut inside the header", [](Bytes& b) { b.resize(10); }},
      {"another magic", [](Bytes& b) { b[0] ^= 1; }},
      {"a later major revision", [](Bytes& b) { b[6] = 1; }},
      {"more strings than bytes", [](Bytes& b) { PutWord(b, 8, 0x7fffffff, false); }},
      {"a table past the end", [](Bytes& b) { PutWord(b, 12, 0xfffffff0, false); }},
      {"a string past the end", [](Bytes& b) { PutWord(b, 32, 0xfffffff0, false); }},
      {"a string longer than the file", [](Bytes& b) { PutWord(b, 28, 0xfffffff0, false); }},
      {"a string without its NUL", [](Bytes& b) { b.back() = 'x'; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = good;
    c.spoil(bytes);
    Catalogue out;
    EXPECT_FALSE(ParseCatalogue(bytes, "xx", out));
  }
}

// The accepted codes are two or three small letters, with an underscore and two capitals as an
// option. Parts of a path and a trailing newline are refused too.
TEST(CatalogueTest, LanguageCodesHaveOneForm) {
  for (const char* good : {"ja", "en", "fil", "pt_BR"}) EXPECT_TRUE(IsLanguageCode(good)) << good;
  for (const char* bad : {"", "j", "JA", "japa", "pt_br", "pt-BR", "pt_BRA", "en_", "../x", "e1", "ja\n"}) {
    EXPECT_FALSE(IsLanguageCode(bad)) << bad;
  }
}

TEST_F(LanguageTest, TextsFollowTheLanguageInUseAndUnknownOnesStayAsTheyAre) {
  EXPECT_EQ(Tr("Total"), "ja");
  UseLanguage("fr");
  EXPECT_EQ(Tr("Total"), "fr");
  EXPECT_EQ(Tr("not in any catalogue"), "not in any catalogue");
  UseLanguage("xx");
  EXPECT_EQ(LanguageInUse(), "ja") << "an unknown code puts the game's own language in use";
  EXPECT_EQ(LanguageCodes(), (std::vector<std::string>{"ja", "en", "fr"})) << "Japanese first, then by code";
  EXPECT_EQ(LanguageName("fr"), "Français");
  // With no catalogue to name it, a language is shown by its code.
  EXPECT_EQ(LanguageName("xx"), "xx");
}

TEST_F(LanguageTest, NumbersTakeThePlaceOfTheirMark) {
  EXPECT_EQ(TrNumber("Points held: %d", 1200).View(), "所持ポイント：1200");
  UseLanguage("fr");
  EXPECT_EQ(TrNumber("Points held: %d", -5).View(), "Points : -5 pts");
  EXPECT_EQ(TrNumber("Total", 5).View(), "fr") << "a text without a mark is left whole";
}

TEST_F(LanguageTest, WordsTakeThePlaceOfTheirMark) {
  EXPECT_EQ(TrText("GAME_v%s", "1.00").View(), "ゲーム v1.00");
  UseLanguage("fr");
  EXPECT_EQ(TrText("GAME_v%s", "1.00").View(), "v1.00 du JEU");
  EXPECT_EQ(TrText("Points held: %d", "1.00").View(), "Points : %d pts") << "only a %s takes the words";
  // The mark is filled after the lookup, so a text that has no translation still gets its words.
  EXPECT_EQ(TrText("not in any catalogue %s", "1.00").View(), "not in any catalogue 1.00");
}

TEST_F(LanguageTest, TheChoiceThenTheCommandLineThenTheLocaleDecide) {
  // The locale fields are LANGUAGE, LC_ALL, LC_MESSAGES and LANG, in the order they are asked.
  // "de_DE.UTF-8@euro" loses its encoding and modifier, is tried as de_DE and then de, and ends at
  // English because neither exists. C, POSIX or nothing set at all give Japanese instead.
  struct Case {
    const char* saved;
    const char* commandLine;
    LocaleEnvironment locale;
    const char* expected;
  } cases[] = {
      {"en", "fr", {"ja_JP", "", "", ""}, "en"},
      {"", "fr", {"ja_JP", "", "", ""}, "fr"},
      {"de", "", {"", "", "", "en_GB.UTF-8"}, "en"},  // an unknown choice is no choice
      {"", "de", {"", "", "", "fr_FR.UTF-8"}, "fr"},
      {"", "", {"fr:en", "ja_JP.UTF-8", "", ""}, "fr"},  // LANGUAGE, first of its list
      {"", "", {"", "ja_JP.UTF-8", "en_US.UTF-8", "en_US.UTF-8"}, "ja"},
      {"", "", {"", "", "en_US.UTF-8", "ja_JP.UTF-8"}, "en"},
      {"", "", {"", "", "", "de_DE.UTF-8@euro"}, "en"},  // any other language: English
      {"", "", {"", "", "", "C.UTF-8"}, "ja"},
      {"", "", {"", "POSIX", "", "en_US.UTF-8"}, "ja"},  // the first one set decides
      {"", "", {"", "", "", ""}, "ja"},
      {"", "", {"", "", "", "fr"}, "fr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.saved) + "|" + c.commandLine + "|" + c.locale.language + "|" + c.locale.lcAll + "|" +
                 c.locale.lcMessages + "|" + c.locale.lang);
    EXPECT_EQ(DecideLanguage(c.saved, c.commandLine, c.locale), c.expected);
  }
}

// A regional catalogue beside the plain ones: a locale is tried by its full
// code before its language, and every preference is tried before English.
TEST(LocaleTest, EachPreferenceIsTriedByItsFullCodeThenItsLanguage) {
  std::vector<Catalogue> list;
  for (const char* code : {"ja", "en", "fr", "pt_BR"}) {
    list.push_back(Parsed(MoFile({{"language-name", code}})));
    // Parsed reads the file under the code "xx", so the code that DecideLanguage looks for is set
    // afterwards.
    list.back().code = code;
  }
  SetCataloguesForTesting(std::move(list));
  struct Case {
    LocaleEnvironment locale;
    const char* expected;
  } cases[] = {
      {{"", "", "", "pt_BR.UTF-8"}, "pt_BR"},
      {{"", "", "", "pt_BR.UTF-8@saudacao"}, "pt_BR"},
      {{"", "", "", "pt_PT.UTF-8"}, "en"},  // neither pt_PT nor pt: English
      {{"", "", "", "fr_CA.UTF-8"}, "fr"},  // no fr_CA: its language
      {{"de:pt_BR:fr", "", "", ""}, "pt_BR"},
      {{"de_AT:de", "", "", "fr_FR.UTF-8"}, "fr"},  // past LANGUAGE to LANG
      {{"de", "", "pt_BR.UTF-8", "fr_FR.UTF-8"}, "pt_BR"},
      {{":fr", "", "", ""}, "fr"},  // an empty entry is skipped
      {{"de", "C", "", "fr_FR.UTF-8"}, "ja"},  // C met on the way
      {{"de:it", "", "", ""}, "en"},
      {{"ja_JP:fr", "", "", ""}, "ja"},
  };
  // "de:pt_BR:fr" shows the walk: de has no catalogue, pt_BR has one and wins before fr is tried.
  // English comes in after the last variable has failed, as with "de:it", and not after the first
  // miss.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale.language + "|" + c.locale.lcAll + "|" + c.locale.lcMessages + "|" + c.locale.lang);
    EXPECT_EQ(DecideLanguage("", "", c.locale), c.expected);
  }
  // There is no fixture here to empty the shared list.
  SetCataloguesForTesting({});
}

// The build's catalogues against every text the code names (compiled the same way).
TEST(BuiltCataloguesTest, EveryCatalogueTranslatesExactlyTheTextsTheCodeNames) {
  Catalogue named;
  ASSERT_TRUE(ParseCatalogue(ReadAll(ZELVORA_TEST_MSGIDS), "msgids", named));
  std::set<std::string> ids;
  for (const auto& [id, text] : named.texts) ids.insert(id);
  // Guards against a nearly empty list of texts, which would make the comparison below mean
  // little.
  ASSERT_GT(ids.size(), 60u);
  ASSERT_TRUE(ids.count("language-name"));
  for (const char* code : {"ja", "en"}) {
    SCOPED_TRACE(code);
    Catalogue c;
    ASSERT_TRUE(ParseCatalogue(ReadAll(std::string(ZELVORA_TEST_CATALOGUES) + "/" + code + ".mo"), code, c));
    std::set<std::string> translated;
    for (const auto& [id, text] : c.texts) {
      translated.insert(id);
      EXPECT_FALSE(text.empty()) << id;
      // TrNumber fills a "%d", TrText a "%s": a translation keeps the marks of its msgid.
      auto marks = [](const std::string& s, const char* mark) {
        std::size_t n = 0;
        // Moves on by 2, the length of a mark, so no mark is counted twice.
        for (std::size_t at = s.find(mark); at != std::string::npos; at = s.find(mark, at + 2)) ++n;
        return n;
      };
      for (const char* mark : {"%d", "%s"}) EXPECT_EQ(marks(text, mark), marks(id, mark)) << id << " -> " << text;
    }
    // Equal sets catch both a text left untranslated and a translation whose text is gone from the
    // code.
    EXPECT_EQ(translated, ids);
  }
}

}  // namespace
