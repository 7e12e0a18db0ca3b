#pragma once
// The game's words in the player's language.
//
// Code names each text by its English wording, the msgid of the gettext
// catalogues under po/ (one PO file per language, compiled at build time into
// data/lang/<code>.mo). The catalogue of the language in use gives the words
// drawn; Japanese ("ja") is the game's own language and the one in use until
// another is chosen. A translator adds a language with a PO file alone: every
// catalogue found is offered, named by its entry "language-name".
//
// A text missing from the catalogue in use, or every text while no catalogue
// is loaded, is drawn as its msgid.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text.h"

// Marks a text in a table so that it is gathered into the catalogues; the
// code that draws it looks it up with Tr.
constexpr std::string_view Msg(std::string_view msgid) { return msgid; }

inline constexpr std::string_view kOwnLanguage = "ja";
inline constexpr std::string_view kFallbackLanguage = "en";
inline constexpr std::string_view kCatalogueFolder = "data/lang";

// One compiled catalogue: its language code and its pairs, sorted by msgid.
struct Catalogue {
  std::string code;
  std::string name;  // the language's own name, from "language-name"
  std::vector<std::pair<std::string, std::string>> texts;
  // The translation of msgid, or nullptr when the catalogue has none.
  const std::string* Find(std::string_view msgid) const;
};

// The form of a language code: two or three lowercase letters, optionally
// "_" and two uppercase letters ("ja", "en", "pt_BR").
bool IsLanguageCode(std::string_view code);

// Parses a gettext MO file (either byte order). False for anything short,
// of another magic or revision, or with a string outside the file; the
// header entry (msgid "") and entries with a context or plural are left out.
bool ParseCatalogue(std::span<const std::uint8_t> bytes, std::string_view code, Catalogue& out);

// Replaces the known catalogues with every <code>.mo of the folder (a real
// path) whose name is a language code and that parses, ordered: Japanese first, then by code. Returns how many.
int LoadCatalogues(const std::string& folder);
// Tests only: sets the known catalogues directly.
void SetCataloguesForTesting(std::vector<Catalogue> catalogues);

// The codes of the known catalogues, in offer order.
std::vector<std::string> LanguageCodes();
// The own name of a known language ("日本語", "English"), or the code itself.
std::string_view LanguageName(std::string_view code);
bool HasLanguage(std::string_view code);

// Puts a known language in use; any other code puts Japanese in use.
void UseLanguage(std::string_view code);
std::string_view LanguageInUse();

// The words of msgid in the language in use.
std::string_view Tr(std::string_view msgid);
// Tr(pattern) with its one "%d" replaced by the number (a pattern without
// "%d" is returned as it is; only the first one is replaced).
Text TrNumber(std::string_view pattern, std::int64_t number);
// The same with "%s" and words that are the same in every language (a version number).
Text TrText(std::string_view pattern, std::string_view words);

// The locale variables, in the order they decide: empty when unset.
struct LocaleEnvironment {
  std::string language;     // LANGUAGE, a colon-separated list
  std::string lcAll;        // LC_ALL
  std::string lcMessages;   // LC_MESSAGES
  std::string lang;         // LANG
};
LocaleEnvironment ReadLocaleEnvironment();

// Which language to use: an explicit choice (the saved one, else --lang)
// that names a known language wins. Then the locale: each entry of LANGUAGE
// in order, then LC_ALL, LC_MESSAGES and LANG, each tried by its full code
// ("pt_BR" of "pt_BR.UTF-8") and then its language ("pt"); the first with a
// catalogue wins. C or POSIX met on the way gives Japanese; locales that only
// name languages without a catalogue give English; no locale at all gives
// Japanese.
std::string DecideLanguage(std::string_view savedChoice, std::string_view commandLine,
                           const LocaleEnvironment& locale);
