#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen_test {

// The tree the build generated for the game (ZELVORA_DATA_DIR).
std::filesystem::path GeneratedData();
// The files the build generated for installing (ZELVORA_PACKAGE_DIR).
std::filesystem::path GeneratedPackage();

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // straight alpha, row-major

  uint8_t Alpha(int x, int y) const { return rgba[(size_t(y) * width + x) * 4 + 3]; }
};

// Decodes a PNG to RGBA; an empty picture when the file is missing or bad.
Picture ReadPng(const std::filesystem::path& path);

struct Wave {
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::vector<int16_t> samples;
};

// Parses a RIFF WAVE file; format stays 0 when the file is not one.
Wave ReadWav(const std::filesystem::path& path);

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);

// A fresh empty folder under the system temp folder, removed on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The catalogues the build compiled (ZELVORA_DATA_DIR/lang), one <code>.mo each.
std::filesystem::path GeneratedCatalogues();
// Their language codes, sorted.
std::vector<std::string> CatalogueCodes();

// Runs the generator into `dataDir` with the catalogues of `catalogues` and
// extra arguments; its exit status. Its error output goes to `errors` when given.
int RunGenerator(const std::filesystem::path& dataDir, const std::string& extra = "",
                 const std::filesystem::path& catalogues = GeneratedCatalogues(), std::string* errors = nullptr);

}  // namespace assetgen_test
