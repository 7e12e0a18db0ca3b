#pragma once
// Changing the language in use while the game runs.

#include <string_view>

// Puts a known language in use (any other puts Japanese): every label made
// from a msgid is told again, widths included, and the rule pages change.
// Screens filled from records (ranking, shop footers, the announcement) take
// it when next filled; marks placed by language (the configuration screen's)
// are the caller's to place again.
void ShowLanguage(std::string_view code);
