#pragma once
// Players: a key the game makes once and keeps in the player's folder, and a
// name the player chooses. The board never stores or shows the key: it keeps
// the key's SHA-256, and a name belongs to the first key that claims it, so
// nobody can post under another's name. A key may rename itself to any free
// name; its entries then show the new one. No passwords, no e-mail.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// 32 characters 0-9 and a-f: 128 random bits written in lower-case hex.
inline constexpr std::size_t kPlayerKeyChars = 32;
bool IsPlayerKey(std::string_view key);

// 1 to 16 characters, each an ASCII letter, a digit, a space, '.', '_' or
// '-'; not starting or ending with a space, and no two spaces in a row, so
// names that look alike on the page are not told apart by blanks. Letters
// are ASCII only: the page's fonts show them everywhere alike, and no two
// names can look the same through another script's look-alike letters.
inline constexpr std::size_t kMaxNameChars = 16;
bool IsPlayerName(std::string_view name);
// The form names are compared in: ASCII letters in lower case. Two names with
// the same fold are the same name.
std::string FoldName(std::string_view name);

using KeyHash = std::array<std::uint8_t, 32>;
KeyHash HashPlayerKey(std::string_view key);
