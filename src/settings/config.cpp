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

// The file's layout, in the order of the header's table.
template <class Walk, class Record>
constexpr void ConfigFields(Walk& walk, Record& config) {
  walk.Field(config.showModePrompt);
  walk.Field(config.windowed);
  walk.Field(config.unused);
  walk.Field(config.seVolume);
  walk.Field(config.bgmVolume);
  walk.Field(config.vcLevel);
  walk.Field(config.esdLevel);
  walk.Field(config.fontFace);
  walk.Field(config.fontSize);
  walk.Field(config.fontType);
}
static_assert(LaidOutBytes<Config>([](auto& walk, auto& config) { ConfigFields(walk, config); }) == kConfigBytes);

}  // namespace

Config& TheConfig() {
  static Config config;
  return config;
}

ConfigBytes ConfigToBytes(const Config& config) {
  ConfigBytes bytes{};
  ByteWriter writer(bytes);
  ConfigFields(writer, config);
  return bytes;
}

Config ConfigFromBytes(const ConfigBytes& bytes) {
  Config config;
  ByteReader reader(bytes);
  ConfigFields(reader, config);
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
  KitSetFontFace(Cp932ToUtf8(FaceBytes(config)));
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
