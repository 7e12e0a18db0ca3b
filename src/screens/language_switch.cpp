/*
 * Switches the language and its pictures, then retells the shared labels and each scene's own.
 */
#include "screens/language_switch.h"

#include "assets/asset.h"
#include "assets/manifest.h"
#include "base/language.h"
#include "state/game_app.h"

void ShowLanguage(std::string_view code) {
  if (code == LanguageInUse()) return;
  UseLanguage(code);
  // Asks for the language again because an unknown code does not become the one in use.
  UseLanguagePictures(LanguageInUse());
  for (Asset& label : Assets().labels) RetellLabel(label);
  for (int id = 0; id < kSceneCount; ++id) {
    for (Asset& own : SceneOf(static_cast<SceneId>(id)).localAssets) RetellLabel(own);
  }
}
