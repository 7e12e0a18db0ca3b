/*
 * Stores a config through the game's own save call and reads the file back as raw bytes, so tests
 * can check a field without relying on LoadConfig.
 */
#include "support/config_file.h"

#include <filesystem>
#include <fstream>

namespace screens_testing {

void StoreConfig(const Config& config) {
  std::filesystem::create_directories("data");
  TheConfig() = config;
  SaveConfig();
}

std::array<std::uint8_t, kConfigBytes> StoredConfigBytes() {
  std::array<std::uint8_t, kConfigBytes> bytes{};
  std::ifstream file(std::string(kConfigPath), std::ios::binary);
  file.read(reinterpret_cast<char*>(bytes.data()), bytes.size());
  return bytes;
}

std::int32_t StoredInt32(int offset) {
  auto bytes = StoredConfigBytes();
  std::uint32_t value = 0;
  // Goes from the highest byte down: 2C 01 00 00 becomes 0x12C, which is 300.
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[offset + i];
  return static_cast<std::int32_t>(value);
}

}  // namespace screens_testing
