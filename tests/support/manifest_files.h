#pragma once
// The game's files as the fake kit sees them. Free of GoogleTest, so the fuzz
// targets (tests/fuzz) build their game with the same picture sizes.

namespace testing_world {

// Makes every file of the asset manifest loadable in the fake, at the sizes
// the game's pictures have, under the read-only data folder in force; sounds
// load too.
void AddManifestFiles();

}  // namespace testing_world
