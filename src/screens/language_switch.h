#pragma once
// Changing the language in use while the game runs.

#include <string_view>

// Puts a known language in use (any other puts Japanese): every label made
// from a msgid is told again, widths included, the rule pages change, and the
// configuration screen's marks follow if it is open. Screens filled from
// records (ranking, shop footers, the announcement) take it when next filled.
void ShowLanguage(std::string_view code);
