/*
 * Keeps the player's key, name and board address in one-line text files and checks each text
 * before using it. Reads go through FirstLine and then a rule such as IsPlayerKey, so a missing or
 * malformed file ends in a fallback: a new key, a name built from the key, or no address. The key
 * is also held in memory for the rest of the run.
 */
#include "records/world_player.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>

#include "kit/kit.h"
#include "records/safe_file.h"

namespace {

std::string keyInUse;  // read or made in this run; empty until then

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The file's text up to its first line's end, at most `limit` bytes read.
template <std::size_t limit>
std::string FirstLine(std::string_view path) {
  std::array<std::uint8_t, limit> bytes{};
  const long count = ReadFilePrefix(path, bytes);
  if (count <= 0) return {};
  std::string text(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(count));
  text = text.substr(0, text.find('\n'));
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

}  // namespace

bool IsPlayerKey(std::string_view key) {
  if (key.size() != kPlayerKeyChars) return false;
  for (char c : key) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string PlayerKey() {
  if (!keyInUse.empty()) return keyInUse;
  // Two bytes beyond the key leave room for "\r\n", and a 33-character line still comes back too
  // long, so it is refused instead of being cut to a valid key.
  std::string kept = FirstLine<kPlayerKeyChars + 2>(kPlayerKeyPath);
  if (IsPlayerKey(kept)) return keyInUse = kept;
  const std::uint64_t high = KitSeed();
  const std::uint64_t low = KitSeed();
  char text[kPlayerKeyChars + 1] = {};
  // Zero padding gives each half 16 digits whatever its value: 0x1f becomes fourteen zeros and
  // "1f", so the text passes IsPlayerKey when read back.
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(high),
                static_cast<unsigned long long>(low));
  keyInUse = text;
  WriteFileSafely(kPlayerKeyPath, Bytes(keyInUse + "\n"));
  return keyInUse;
}

void ForgetPlayerKeyForTesting() { keyInUse.clear(); }

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '.' ||
         c == '_' || c == '-';
}

bool IsPlayerName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameChars || name.front() == ' ' || name.back() == ' ') return false;
  char previous = 0;
  for (char c : name) {
    if (!IsNameCharacter(c) || (c == ' ' && previous == ' ')) return false;
    previous = c;
  }
  return true;
}

bool PlayerChoseName() { return IsPlayerName(FirstLine<kMaxNameChars + 2>(kPlayerNamePath)); }

std::string PlayerName() {
  std::string kept = FirstLine<kMaxNameChars + 2>(kPlayerNamePath);
  if (IsPlayerName(kept)) return kept;
  // Seven characters and six make 13, within kMaxNameChars, so the fallback also meets
  // IsPlayerName.
  return "player-" + PlayerKey().substr(0, 6);
}

bool StorePlayerName(std::string_view name) {
  if (!IsPlayerName(name)) return false;
  return WriteFileSafely(kPlayerNamePath, Bytes(std::string(name) + "\n"));
}

std::string BoardAddressFrom(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '/')) text.remove_suffix(1);
  const std::string_view scheme = text.starts_with("https://") ? "https://"
                                  : text.starts_with("http://") ? "http://"
                                                                : "";
  if (scheme.empty() || text.size() == scheme.size()) return {};
  for (char c : text) {
    // Without the cast, bytes above 0x7F would be negative where char is signed, and be refused
    // like control characters.
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return {};
  }
  return std::string(text);
}

std::string LoadBoardAddress() { return BoardAddressFrom(FirstLine<512>(kBoardAddressPath)); }
