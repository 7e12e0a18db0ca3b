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

// A key and a name are held to the rules the game writes them by
// (IsPlayerKey, IsPlayerName). Letters are ASCII only: the page's fonts show
// them everywhere alike, and no two names can look the same through another
// script's look-alike letters.
#include "records/world_player.h"

// The form names are compared in: ASCII letters in lower case. Two names with
// the same fold are the same name.
std::string FoldName(std::string_view name);

using KeyHash = std::array<std::uint8_t, 32>;
KeyHash HashPlayerKey(std::string_view key);
