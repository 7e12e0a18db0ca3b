// The settings file as the game reads it at start: any bytes at
// data/config.txt, loaded and put in force on the fake kit. The record read is
// the file's first 156 bytes over the record in memory, exactly; written back
// it gives those bytes again; the face name the kit is given is UTF-8.

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "base/data_paths.h"
#include "fuzz_support.h"
#include "kit/fake/fake_kit.h"
#include "settings/config.h"

namespace {

bool ValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (int k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fake::Reset();
  fake::Get().recording = false;  // the log would grow with every input
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = fuzz_support::UseScratchPlayerFolder();
  fuzz_support::WriteWholeFile(WritablePath(kConfigPath), fuzz_support::Bytes(data, size));

  // A short file keeps the tail of the record in memory: zeros here.
  TheConfig() = Config();
  LoadConfig();
  ConfigBytes expected{};
  std::copy_n(data, std::min(size, expected.size()), expected.begin());
  const ConfigBytes loaded = ConfigToBytes(TheConfig());
  FUZZ_CHECK(loaded == expected);
  FUZZ_CHECK(ConfigToBytes(ConfigFromBytes(loaded)) == loaded);

  const long facesBefore = fake::Get().Count(fake::Op::SetFontFace);
  ApplyConfig();
  FUZZ_CHECK(fake::Get().Count(fake::Op::SetFontFace) == facesBefore + 1);
  FUZZ_CHECK(ValidUtf8(fake::Get().fontFace));
  FUZZ_CHECK(TheConfig().fontType == 2);
  FUZZ_CHECK((fuzz_support::FolderContents(folder) == std::vector<std::string>{"config.txt"}));
  return 0;
}
