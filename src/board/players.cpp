#include "board/players.h"

#include "board/crypto.h"

bool IsPlayerKey(std::string_view key) {
  if (key.size() != kPlayerKeyChars) return false;
  for (char c : key) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

bool IsPlayerName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameChars || name.front() == ' ' || name.back() == ' ') return false;
  char previous = 0;
  for (char c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != ' ' && c != '.' && c != '_' && c != '-') return false;
    if (c == ' ' && previous == ' ') return false;
    previous = c;
  }
  return true;
}

std::string FoldName(std::string_view name) {
  std::string fold(name);
  for (char& c : fold) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return fold;
}

KeyHash HashPlayerKey(std::string_view key) { return Sha256(key); }
