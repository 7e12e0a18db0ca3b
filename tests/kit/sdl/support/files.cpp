/*
 * Builds the small image, sound and damaged files the tests load, and the odd things that can
 * stand at a path. The WAV and MP3 writers share one generated tone, and the Put helpers append
 * fixed-order integers to a string that then goes to disk through WriteBytes. Whole PNGs go
 * through libpng instead, while the false-header PNG is put together chunk by chunk. Failures are
 * reported as false, so a test has to check each result.
 */
#include "support/files.h"

#include <lame/lame.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <fstream>

namespace kittest {
namespace {

constexpr int kRate = 44100;

// Interleaved stereo with the same value left and right: 0.5 seconds gives 22050 frames, so 44100
// samples. The length must not be negative, since it is cast to an unsigned size.
std::vector<std::int16_t> Tone(double seconds) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * kRate) * 2);
  for (std::size_t i = 0; i < samples.size() / 2; ++i) {
    auto v = static_cast<std::int16_t>(3000 * std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / kRate));
    samples[2 * i] = samples[2 * i + 1] = v;
  }
  return samples;
}

// Low byte first, as WAV fields need: 0x1234 is appended as 34 12.
void Put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<std::uint16_t>(v >> 16));
}
// High byte first, as PNG needs for lengths, sizes and checksums.
void PutBig32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// The length counts the data alone, but the checksum covers type and data together, hence the
// joined body.
void PutChunk(std::string& png, const std::string& type, const std::string& data) {
  PutBig32(png, static_cast<std::uint32_t>(data.size()));
  std::string body = type + data;
  png += body;
  PutBig32(png, static_cast<std::uint32_t>(
                    crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zelvora-kit-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself, so the pattern holds the real name afterwards.
  // On failure root_ stays empty and the destructor removes nothing.
  if (mkdtemp(pattern.data()) != nullptr) root_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
}

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& rgba) {
  std::vector<std::uint8_t> bytes;
  for (std::uint32_t p : rgba) {
    // Split by shifts, so the byte order is R, G, B, A on any host: 0x3366CCFF becomes 33 66 CC
    // FF.
    bytes.push_back(static_cast<std::uint8_t>(p >> 24));
    bytes.push_back(static_cast<std::uint8_t>(p >> 16));
    bytes.push_back(static_cast<std::uint8_t>(p >> 8));
    bytes.push_back(static_cast<std::uint8_t>(p));
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  // A row stride of 0 means tightly packed rows. libpng cannot see the vector's length, so rgba
  // must hold at least width x height pixels.
  return png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
}

bool WriteSolidPng(const std::string& path, int width, int height, std::uint32_t rgba) {
  return WritePng(path, width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, rgba));
}

bool WriteWav(const std::string& path, double seconds) {
  std::vector<std::int16_t> samples = Tone(seconds);
  auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string out = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36. One second has 176400 data bytes, so 176436 is written.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 2);
  Put32(out, kRate);
  Put32(out, kRate * 4);
  Put16(out, 4);
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  out.append(reinterpret_cast<const char*>(samples.data()), dataBytes);
  return WriteBytes(path, out);
}

bool WriteMp3(const std::string& path, double seconds) {
  std::vector<std::int16_t> samples = Tone(seconds);
  lame_t lame = lame_init();
  if (lame == nullptr) return false;
  lame_set_in_samplerate(lame, kRate);
  lame_set_num_channels(lame, 2);
  lame_set_brate(lame, 128);
  bool ok = lame_init_params(lame) >= 0;
  int frames = static_cast<int>(samples.size() / 2);
  // LAME's worst case is 1.25 bytes per frame plus 7200, with another 7200 for the flush. One
  // second gets 55125 + 14400 = 69525 bytes.
  std::vector<unsigned char> mp3(static_cast<std::size_t>(frames) * 5 / 4 + 7200 + 7200);
  int written = 0;
  if (ok) {
    int n = lame_encode_buffer_interleaved(lame, samples.data(), frames, mp3.data(), static_cast<int>(mp3.size()));
    ok = n >= 0;
    written = ok ? n : 0;
  }
  if (ok) {
    // LAME holds back the last frames until flushed, so the tail is added behind what was already
    // written.
    int n = lame_encode_flush(lame, mp3.data() + written, static_cast<int>(mp3.size()) - written);
    ok = n >= 0;
    written += ok ? n : 0;
  }
  lame_close(lame);
  return ok && WriteBytes(path, std::string(reinterpret_cast<const char*>(mp3.data()), written));
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}



bool WritePngHeader(const std::string& path, std::uint32_t width, std::uint32_t height) {
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  PutBig32(header, width);
  PutBig32(header, height);
  // The explicit length keeps the zero bytes; without it the string would end at the first one.
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", std::string("\x78\x01\x01\x00\x00\xff\xff\x00\x00\x00\x01", 11));
  PutChunk(png, "IEND", "");
  return WriteBytes(path, png);
}

// The file must already exist, and a size below its present one would cut it short.
bool GrowSparse(const std::string& path, std::int64_t bytes) { return ::truncate(path.c_str(), bytes) == 0; }

// Each call fails when something already stands at the path, so the name must be unused.
bool Place(const std::string& path, NotAFile what) {
  switch (what) {
    case NotAFile::Fifo: return ::mkfifo(path.c_str(), 0644) == 0;
    case NotAFile::Folder: return ::mkdir(path.c_str(), 0755) == 0;
    case NotAFile::LinkToDevZero: return ::symlink("/dev/zero", path.c_str()) == 0;
  }
  return false;
}

}  // namespace kittest
