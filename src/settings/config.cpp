#include "settings/config.h"

#include <algorithm>
#include <string>

#include "assets/asset.h"
#include "kit/kit.h"
#include "records/byte_layout.h"
#include "records/safe_file.h"
#include "settings/config_face.h"

namespace {

// Percent beyond 0..100 only comes from a hand-edited file; the kit hears it as
// silence or full volume either way, and clamping keeps percent * 255 in range.
void ApplyVolume(const std::array<std::int32_t, kVolumeListSize>& list, int percent) {
  int volume = KitVolumeFromPercent(std::clamp(percent, 0, 100));
  for (std::int32_t handle : list) {
    if (handle == -1) return;
    KitSetSoundVolume(volume, handle);
  }
}

// The face name ends at its first NUL, or fills the whole field.
std::string_view FaceBytes(const Config& config) {
  const auto& face = config.fontFace;
  return {face.data(), static_cast<std::size_t>(std::find(face.begin(), face.end(), '\0') - face.begin())};
}

}  // namespace

Config& TheConfig() {
  static Config config;
  return config;
}

ConfigBytes ConfigToBytes(const Config& config) {
  ConfigBytes bytes{};
  ByteWriter w(bytes);
  w.Byte(config.showModePrompt);
  w.Byte(config.windowed);
  w.Bytes(config.unused);
  w.Int32(config.seVolume);
  w.Int32(config.bgmVolume);
  w.Int32(config.vcLevel);
  w.Int32(config.esdLevel);
  w.Bytes(config.fontFace);
  w.Int32(config.fontSize);
  w.Int32(config.fontType);
  return bytes;
}

Config ConfigFromBytes(const ConfigBytes& bytes) {
  Config config;
  ByteReader r(bytes);
  config.showModePrompt = r.Byte();
  config.windowed = r.Byte();
  r.Bytes(config.unused);
  config.seVolume = r.Int32();
  config.bgmVolume = r.Int32();
  config.vcLevel = r.Int32();
  config.esdLevel = r.Int32();
  r.Bytes(config.fontFace);
  config.fontSize = r.Int32();
  config.fontType = r.Int32();
  return config;
}

void LoadConfig() {
  // The file's bytes land over the record's own image, so a short file keeps the tail.
  ConfigBytes bytes = ConfigToBytes(TheConfig());
  if (ReadFilePrefix(kConfigPath, bytes) >= 0) TheConfig() = ConfigFromBytes(bytes);
}

void ApplyConfig() {
  LoadConfig();
  Config& config = TheConfig();
  SetSoundEffectVolume(config.seVolume);
  SetMusicVolume(config.bgmVolume);
  KitSetFontFace(Cp932ToUtf8(FaceBytes(config)), -1);
  KitSetFontSize(config.fontSize);
  KitSetFontType(config.fontType);
  KitSetFontThickness(6);
  config.fontType = 2;
}

void SaveConfig() {
  WriteFileSafely(kConfigPath, ConfigToBytes(TheConfig()));
  ApplyConfig();
}

bool StoreWindowed(std::uint8_t windowed) {
  ConfigBytes bytes = ConfigToBytes(Config());
  ReadFilePrefix(kConfigPath, bytes);
  Config stored = ConfigFromBytes(bytes);
  stored.windowed = windowed;
  TheConfig().windowed = windowed;
  return WriteFileSafely(kConfigPath, ConfigToBytes(stored));
}

void SetSoundEffectVolume(int percent) {
  Assets().soundVolume = percent;
  ApplyVolume(Assets().soundVolumeList, percent);
}

void SetMusicVolume(int percent) {
  Assets().musicVolume = percent;
  ApplyVolume(Assets().musicVolumeList, percent);
}
