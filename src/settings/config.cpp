// Placeholder until the settings file lands: keeps the record in memory only.
#include "settings/config.h"

Config& TheConfig() {
  static Config config;
  return config;
}
void LoadConfig() {}
void ApplyConfig() {}
void SaveConfig() {}
void SetSoundEffectVolume(int) {}
void SetMusicVolume(int) {}
