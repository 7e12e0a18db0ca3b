/*
 * Derives the comparable form of a name and the stored hash of a key.
 */
#include "board/players.h"

#include "board/crypto.h"

std::string FoldName(std::string_view name) {
  std::string fold(name);
  for (char& c : fold) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return fold;
}

KeyHash HashPlayerKey(std::string_view key) { return Sha256(key); }
