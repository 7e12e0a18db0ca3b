#pragma once
// The language the player chose on the configuration screen, kept in a small
// file of its own beside the settings file (whose 156 bytes stay as they are):
// the language code and a newline, written with the settings' safe write.

#include <string>
#include <string_view>

inline constexpr std::string_view kLanguageChoicePath = "data/language.txt";

// The stored code, or "" for no choice: no file, or one that does not hold a
// well-formed code ("ja", "en", "pt_BR"). Whether a catalogue exists for it
// is for the caller to decide.
std::string LoadLanguageChoice();
// False when the write failed; the old file is then whole.
bool StoreLanguageChoice(std::string_view code);
