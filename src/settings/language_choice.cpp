/*
 * Reads and writes the language code, checking its form both ways.
 */
#include "settings/language_choice.h"

#include <array>
#include <cstdint>

#include "base/language.h"
#include "records/safe_file.h"

std::string LoadLanguageChoice() {
  std::array<std::uint8_t, 16> bytes{};
  long count = ReadFilePrefix(kLanguageChoicePath, bytes);
  // A full buffer may mean a longer file cut off, so at most 15 bytes are accepted; failed reads
  // fall under 2.
  if (count < 2 || count >= static_cast<long>(bytes.size())) return "";
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(count));
  // Only one newline goes: "ja\n" becomes "ja".
  if (text.back() == '\n') text.remove_suffix(1);
  return IsLanguageCode(text) ? std::string(text) : "";
}

// A malformed code also returns false, before the file is touched.
bool StoreLanguageChoice(std::string_view code) {
  if (!IsLanguageCode(code)) return false;
  std::string text = std::string(code) + "\n";
  return WriteFileSafely(kLanguageChoicePath,
                         {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}
