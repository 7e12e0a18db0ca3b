// The language choice file as the game reads it at start: any bytes at
// data/language.txt. What loads is no choice, or a well-formed code that is
// the whole file, with or without its newline.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/data_paths.h"
#include "base/language.h"
#include "fuzz_support.h"
#include "settings/language_choice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = fuzz_support::UseScratchPlayerFolder();
  fuzz_support::WriteWholeFile(WritablePath(kLanguageChoicePath), fuzz_support::Bytes(data, size));

  const std::string code = LoadLanguageChoice();
  if (!code.empty()) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(IsLanguageCode(code));
    FUZZ_CHECK(file == code || file == code + "\n");
  }
  FUZZ_CHECK((fuzz_support::FolderContents(folder) == std::vector<std::string>{"language.txt"}));
  return 0;
}
