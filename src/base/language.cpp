/*
 * Reads gettext .mo catalogues from a folder and looks up texts in the one in use. LoadCatalogues
 * parses the files, SetCatalogues replaces the list, and UseLanguage points inUse at one entry,
 * through which Tr, TrNumber and TrText search. DecideLanguage only returns a code and judges by
 * the loaded list, so it must run after LoadCatalogues, and its answer takes effect through
 * UseLanguage. Views from Tr, LanguageName and LanguageInUse can point into the catalogues and
 * must not be kept across a reload.
 */
#include "base/language.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "kit/regular_file.h"

namespace {

// A catalogue of the game is a few kilobytes; anything far larger is not one.
constexpr std::int64_t kMaxCatalogueBytes = 4ll << 20;
// The first word of a .mo file. Read in the wrong byte order it appears as 0xde120495, which is
// how ParseCatalogue learns that all words must be swapped.
constexpr std::uint32_t kMoMagic = 0x950412de;
// Translators: not shown as it is; the catalogue's entry is the language's own name.
constexpr std::string_view kNameEntry = Msg("language-name");

std::vector<Catalogue> catalogues;
// Points into catalogues, so it must be set again whenever that list changes. Null when the list
// has neither the language asked for nor the game's own; texts then show as their msgids.
const Catalogue* inUse = nullptr;

// Puts the list in place, in offer order, and keeps the language in use when
// the new list has it.
void SetCatalogues(std::vector<Catalogue> list) {
  // A copy, because the view from LanguageInUse may point into the list that is about to be
  // replaced.
  std::string current(LanguageInUse());
  std::sort(list.begin(), list.end(), [](const Catalogue& a, const Catalogue& b) {
    // false sorts before true, so the game's own language comes first and the others follow by
    // code.
    return std::pair(a.code != kOwnLanguage, a.code) < std::pair(b.code != kOwnLanguage, b.code);
  });
  catalogues = std::move(list);
  inUse = nullptr;
  UseLanguage(current);
}

// Reads u32 at offset in the file's byte order; false past the end.
bool ReadWord(std::span<const std::uint8_t> bytes, std::size_t offset, bool swapped, std::uint32_t& out) {
  // The first test keeps the subtraction from wrapping below zero; comparing offset + 4 with the
  // size instead could overflow for a huge offset.
  if (offset > bytes.size() || bytes.size() - offset < 4) return false;
  const std::uint8_t* p = bytes.data() + offset;
  out = swapped ? (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3])
                : (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0]);
  return true;
}

// String i of the table at tableOffset: a length and an offset, the bytes
// within the file and followed by their NUL.
bool ReadString(std::span<const std::uint8_t> bytes, std::uint32_t tableOffset, std::uint32_t i, bool swapped,
                std::string_view& out) {
  std::uint32_t length = 0, offset = 0;
  // An entry takes 8 bytes, the length and then the offset: entry 3 of a table at 28 starts at 52.
  // The sum is done in size_t so that large 32-bit values from the file do not wrap where size_t
  // is wider.
  std::size_t entry = std::size_t{tableOffset} + std::size_t{i} * 8;
  if (!ReadWord(bytes, entry, swapped, length) || !ReadWord(bytes, entry + 4, swapped, offset)) return false;
  // "<=" leaves room for the NUL: a string of length 5 at offset 100 needs a file of at least 106
  // bytes. The range tests must come first, as the last test reads the byte after the string.
  if (offset >= bytes.size() || bytes.size() - offset <= length || bytes[offset + length] != 0) return false;
  // The view points into the file's bytes, which must outlive it; ParseCatalogue copies what it
  // keeps into strings.
  out = {reinterpret_cast<const char*>(bytes.data()) + offset, length};
  return true;
}

std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// "pt_BR.UTF-8@euro" -> "pt_BR"; "C" and "POSIX" (with any suffix) -> "C".
std::string CodeOfLocale(std::string_view locale) {
  std::string_view code = locale.substr(0, locale.find_first_of(".@"));
  std::string_view language = code.substr(0, code.find('_'));
  if (language == "C" || language == "POSIX") return "C";
  return std::string(code);
}

bool AllOf(std::string_view text, char first, char last) {
  return std::all_of(text.begin(), text.end(), [=](char c) { return c >= first && c <= last; });
}

}  // namespace

// Accepts two or three small letters, alone or with "_" and two capitals: "en" and "pt_BR" pass,
// "pt_" and "EN" do not. LoadCatalogues uses this on file names to choose which .mo files to read.
bool IsLanguageCode(std::string_view code) {
  std::string_view language = code.substr(0, code.find('_'));
  if (language.size() < 2 || language.size() > 3 || !AllOf(language, 'a', 'z')) return false;
  if (language.size() == code.size()) return true;
  std::string_view region = code.substr(language.size() + 1);
  return region.size() == 2 && AllOf(region, 'A', 'Z');
}

// A binary search, so texts must be sorted by msgid. ParseCatalogue sorts them; a list given to
// SetCataloguesForTesting must come sorted.
const std::string* Catalogue::Find(std::string_view msgid) const {
  auto it = std::lower_bound(texts.begin(), texts.end(), msgid,
                             [](const auto& pair, std::string_view key) { return pair.first < key; });
  return it != texts.end() && it->first == msgid ? &it->second : nullptr;
}

// Writes to out only on success; a single string that does not fit the file rejects the whole
// catalogue.
bool ParseCatalogue(std::span<const std::uint8_t> bytes, std::string_view code, Catalogue& out) {
  std::uint32_t magic = 0, revision = 0, count = 0, originals = 0, translations = 0;
  if (!ReadWord(bytes, 0, false, magic)) return false;
  bool swapped = magic != kMoMagic;
  if (swapped && (!ReadWord(bytes, 0, true, magic) || magic != kMoMagic)) return false;
  if (!ReadWord(bytes, 4, swapped, revision) || !ReadWord(bytes, 8, swapped, count) ||
      !ReadWord(bytes, 12, swapped, originals) || !ReadWord(bytes, 16, swapped, translations)) {
    return false;
  }
  // Major revision 0 is the only one gettext writes; minor revisions add nothing we read.
  if (revision >> 16 != 0 || count > bytes.size() / 8) return false;
  Catalogue catalogue;
  catalogue.code = std::string(code);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string_view msgid, msgstr;
    if (!ReadString(bytes, originals, i, swapped, msgid) || !ReadString(bytes, translations, i, swapped, msgstr)) {
      return false;
    }
    // The header, and forms this game never uses: a context (EOT) or a plural (NUL).
    if (msgid.empty() || msgid.find_first_of(std::string_view("\x04\0", 2)) != std::string_view::npos) continue;
    catalogue.texts.emplace_back(msgid, msgstr.substr(0, msgstr.find('\0')));
  }
  // Must come before the Find below, which relies on this order.
  std::sort(catalogue.texts.begin(), catalogue.texts.end());
  const std::string* name = catalogue.Find(kNameEntry);
  catalogue.name = name ? *name : catalogue.code;
  out = std::move(catalogue);
  return true;
}

// A folder that cannot be opened gives no entries and no exception. The old list is replaced even
// then, and the result is 0.
int LoadCatalogues(const std::string& folder) {
  std::vector<Catalogue> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::filesystem::path& path = entry.path();
    if (path.extension() != ".mo" || !IsLanguageCode(path.stem().string())) continue;
    std::vector<std::uint8_t> bytes;
    // A file that cannot be taken is passed over, so one bad catalogue does not keep the others
    // from loading.
    if (ReadRegularFile(path.c_str(), kMaxCatalogueBytes, bytes).state != FileState::Opened) continue;
    Catalogue catalogue;
    if (ParseCatalogue(bytes, path.stem().string(), catalogue)) found.push_back(std::move(catalogue));
  }
  SetCatalogues(std::move(found));
  return static_cast<int>(catalogues.size());
}

void SetCataloguesForTesting(std::vector<Catalogue> list) { SetCatalogues(std::move(list)); }

std::vector<std::string> LanguageCodes() {
  std::vector<std::string> codes;
  for (const Catalogue& c : catalogues) codes.push_back(c.code);
  return codes;
}

std::string_view LanguageName(std::string_view code) {
  for (const Catalogue& c : catalogues) {
    if (c.code == code) return c.name;
  }
  return code;
}

bool HasLanguage(std::string_view code) {
  return std::any_of(catalogues.begin(), catalogues.end(), [&](const Catalogue& c) { return c.code == code; });
}

// A code that is not in the list selects the game's own language instead, so callers need not
// check with HasLanguage first.
void UseLanguage(std::string_view code) {
  inUse = nullptr;
  for (const Catalogue& c : catalogues) {
    if (c.code == code) inUse = &c;
  }
  if (inUse) return;
  for (const Catalogue& c : catalogues) {
    if (c.code == kOwnLanguage) inUse = &c;
  }
}

std::string_view LanguageInUse() { return inUse ? std::string_view(inUse->code) : kOwnLanguage; }

std::string_view Tr(std::string_view msgid) {
  const std::string* text = inUse ? inUse->Find(msgid) : nullptr;
  return text ? std::string_view(*text) : msgid;
}

// The number goes in after translation, so each language may put "%d" where its grammar wants it.
// Only the first "%d" is replaced: "No. %d!" with 3 gives "No. 3!".
Text TrNumber(std::string_view pattern, std::int64_t number) {
  std::string_view words = Tr(pattern);
  std::size_t at = words.find("%d");
  if (at == std::string_view::npos) return Text(words);
  return Concat(words.substr(0, at), number, words.substr(at + 2));
}

Text TrText(std::string_view pattern, std::string_view inserted) {
  std::string_view words = Tr(pattern);
  std::size_t at = words.find("%s");
  if (at == std::string_view::npos) return Text(words);
  // The inserted text is not searched again, so a "%s" within it stays as it is.
  return Concat(words.substr(0, at), inserted, words.substr(at + 2));
}

LocaleEnvironment ReadLocaleEnvironment() {
  return {std::string(Variable("LANGUAGE")), std::string(Variable("LC_ALL")), std::string(Variable("LC_MESSAGES")),
          std::string(Variable("LANG"))};
}

std::string DecideLanguage(std::string_view savedChoice, std::string_view commandLine,
                           const LocaleEnvironment& locale) {
  for (std::string_view explicitChoice : {savedChoice, commandLine}) {
    // A choice whose catalogue is not loaded is passed over, and the next source decides.
    if (!explicitChoice.empty() && HasLanguage(explicitChoice)) return std::string(explicitChoice);
  }
  // LANGUAGE is a list of preferences; the others name one locale each.
  std::vector<std::string_view> candidates;
  // Splits at colons in order of preference: "pt_BR:en" gives "pt_BR" and then "en". Empty parts
  // are skipped further down.
  for (std::string_view rest = locale.language; !rest.empty();) {
    const std::size_t colon = rest.find(':');
    candidates.push_back(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  for (const std::string* variable : {&locale.lcAll, &locale.lcMessages, &locale.lang}) candidates.push_back(*variable);

  bool named = false;  // some candidate named a language this copy has no texts for
  for (std::string_view candidate : candidates) {
    if (candidate.empty()) continue;
    const std::string code = CodeOfLocale(candidate);
    // "C" ends the search at once, so "C:en" gives the game's own language even when English is
    // loaded.
    if (code == "C") return std::string(kOwnLanguage);
    // The full code first ("pt_BR"), then its language ("pt").
    for (const std::string& tried : {code, code.substr(0, code.find('_'))}) {
      // The game's own language is accepted without a catalogue, since the msgids can stand in for
      // its texts. For "pt_BR" with only "pt" loaded, the second round returns "pt".
      if (tried == kOwnLanguage || HasLanguage(tried)) return tried;
    }
    named = true;
  }
  // With only "fr_FR" named and no French loaded, the fallback language is returned; with no
  // locale set at all, the game's own.
  return std::string(named ? kFallbackLanguage : kOwnLanguage);
}
