/*
 * Runs the asset generator as a separate process and decodes what it wrote. The readers report a
 * bad file through an empty result instead of an exception, so tests check sizes or the format
 * first. RunGenerator keeps its error log in a TempDir that vanishes on return, which is why the
 * text is copied out before then.
 */
#include "asset_files.h"

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace assetgen_test {

std::filesystem::path GeneratedData() { return ZELVORA_GENERATED_DATA; }
std::filesystem::path GeneratedPackage() { return ZELVORA_GENERATED_PACKAGE; }
std::filesystem::path GeneratedCatalogues() { return GeneratedData() / "lang"; }

std::vector<std::string> CatalogueCodes() {
  std::vector<std::string> codes;
  for (const auto& entry : std::filesystem::directory_iterator(GeneratedCatalogues()))
    if (entry.path().extension() == ".mo") codes.push_back(entry.path().stem().string());
  // Directory iteration has no fixed order.
  std::sort(codes.begin(), codes.end());
  return codes;
}

Picture ReadPng(const std::filesystem::path& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  Picture picture;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  // Set between the two calls: the first fills in the file's own format, and both the buffer size
  // and the final read follow this field. At 4 bytes a pixel, 800 by 600 takes 1920000 bytes.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return picture;
  picture.width = int(image.width);
  picture.height = int(image.height);
  picture.rgba = std::move(pixels);
  return picture;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

Wave ReadWav(const std::filesystem::path& path) {
  const std::vector<uint8_t> b = ReadBytes(path);
  auto u32 = [&](size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24; };
  auto u16 = [&](size_t at) { return uint16_t(b[at] | b[at + 1] << 8); };
  Wave wave;
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return wave;
  // Filled apart from wave, so a file cut short after its format chunk still returns format 0.
  Wave parsed;
  bool haveFormat = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = u32(at + 4);
    // Checked before the chunk's body is read, so the offsets below stay inside the file.
    if (at + 8 + size > b.size()) return wave;
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
      parsed.format = u16(at + 8);
      parsed.channels = u16(at + 10);
      parsed.rate = int(u32(at + 12));
      parsed.bits = u16(at + 22);
      haveFormat = true;
    } else if (std::memcmp(b.data() + at, "data", 4) == 0 && haveFormat) {
      // Samples are read as 16-bit values whatever bits says, with channels left interleaved.
      parsed.samples.resize(size / 2);
      for (size_t i = 0; i < parsed.samples.size(); ++i) parsed.samples[i] = int16_t(u16(at + 8 + 2 * i));
      return parsed;
    }
    // Chunks start at even offsets: a body of 5 bytes moves on by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return wave;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zelvora-assets-XXXXXX").string();
  // On failure path_ stays empty, and the destructor then removes nothing.
  if (::mkdtemp(pattern.data())) path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

int RunGenerator(const std::filesystem::path& dataDir, const std::string& extra,
                 const std::filesystem::path& catalogues, std::string* errors) {
  const TempDir log;
  const std::filesystem::path errorFile = log.Path() / "stderr";
  // The paths are quoted for the shell, but extra is not, so it can hold several arguments.
  std::string command = std::string("'") + ZELVORA_ASSETGEN + "' '" + dataDir.string() + "' --lang '" +
                        catalogues.string() + "' " + extra + " > /dev/null";
  if (errors) command += " 2> '" + errorFile.string() + "'";
  // This is a wait status, not the plain exit code: on Linux, exit code 1 arrives as 256. Compare
  // it with 0.
  const int status = std::system(command.c_str());
  if (errors) {
    const std::vector<uint8_t> bytes = ReadBytes(errorFile);
    *errors = std::string(bytes.begin(), bytes.end());
  }
  return status;
}

}  // namespace assetgen_test
