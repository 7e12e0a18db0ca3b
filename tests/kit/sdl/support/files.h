#pragma once
// Small files the tests make for the kit to load.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kittest {

// A fresh folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string Path(const std::string& name) const { return (root_ / name).string(); }

 private:
  std::filesystem::path root_;
};

// A PNG of width x height from RGBA pixels (0xRRGGBBAA each, rows top to bottom).
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& rgba);
// A PNG of one colour.
bool WriteSolidPng(const std::string& path, int width, int height, std::uint32_t rgba);
// A 16-bit stereo PCM WAV of a quiet tone.
bool WriteWav(const std::string& path, double seconds);
// An MP3 of a quiet tone, encoded with LAME.
bool WriteMp3(const std::string& path, double seconds);
bool WriteBytes(const std::string& path, const std::string& bytes);

// A PNG whose header claims width x height over a body of a few bytes, as a
// damaged or hostile file can: decoding it whole would take width x height x 4.
bool WritePngHeader(const std::string& path, std::uint32_t width, std::uint32_t height);
// Extends the file with a hole up to `bytes`, keeping what it holds.
bool GrowSparse(const std::string& path, std::int64_t bytes);

// What can stand at a path in place of a readable file.
enum class NotAFile { Fifo, Folder, LinkToDevZero };
bool Place(const std::string& path, NotAFile what);

}  // namespace kittest
