#pragma once
// The player as the world board knows them, kept in the player's folder: a
// random key made once (never shown: it is what ties a name to this player),
// the name they chose, and the board's address when they set one.

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::string_view kPlayerKeyPath = "data/save/player.key";
inline constexpr std::string_view kPlayerNamePath = "data/save/name.txt";
// One line, the board's address (http://host:port or https://host), written
// by the player; none by default, and then the game never uses the network.
inline constexpr std::string_view kBoardAddressPath = "data/board.txt";

// 32 lower-case hexadecimal digits.
inline constexpr std::size_t kPlayerKeyChars = 32;
bool IsPlayerKey(std::string_view key);
// The key kept in the player's folder. The first call without one makes it
// from the kit's seed source and writes it with the safe write; a folder that
// keeps nothing gets a new key each run, the same for the rest of this one.
std::string PlayerKey();
// Forgets the key read or made, so the next PlayerKey reads the file (tests).
void ForgetPlayerKeyForTesting();

// 1 to kMaxNameChars characters, each an ASCII letter, a digit, a space, '.',
// '_' or '-'; no space first or last and no two in a row, so two names are
// never told apart by blanks alone. The board holds names to the same rule.
inline constexpr std::size_t kMaxNameChars = 16;
bool IsNameCharacter(char c);
bool IsPlayerName(std::string_view name);
// The name kept, or the one a player who chose none plays under:
// "player-" and the first six digits of the key.
std::string PlayerName();
// Whether the player chose a name (the file holds one IsPlayerName accepts).
bool PlayerChoseName();
// Writes a name IsPlayerName accepts; false for any other, or when it cannot be written.
bool StorePlayerName(std::string_view name);

// The address in kBoardAddressPath: its first line without surrounding blanks
// and trailing slashes, when it begins with http:// or https://; else empty.
std::string LoadBoardAddress();
// The same rule for an address given on the command line: the address as
// used, or empty when it is none.
std::string BoardAddressFrom(std::string_view text);
