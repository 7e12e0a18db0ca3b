#pragma once
// Cursors that put and take fields of a fixed-size file image in order, as
// little-endian bytes, so a file's format never depends on the compiler's
// struct layout. Both stop quietly at the end of the image.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class ByteWriter {
 public:
  explicit ByteWriter(std::span<std::uint8_t> bytes) : bytes_(bytes) {}

  void Byte(std::uint8_t value) { Put(value); }
  void Int32(std::int32_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) Put(static_cast<std::uint8_t>(bits >> shift));
  }
  template <typename T, std::size_t N>
  void Bytes(const std::array<T, N>& values) {
    static_assert(sizeof(T) == 1);
    for (T value : values) Put(static_cast<std::uint8_t>(value));
  }

 private:
  void Put(std::uint8_t value) {
    if (at_ < bytes_.size()) bytes_[at_] = value;
    ++at_;
  }
  std::span<std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint8_t Byte() { return Take(); }
  std::int32_t Int32() {
    std::uint32_t bits = 0;
    for (int shift = 0; shift < 32; shift += 8) bits |= static_cast<std::uint32_t>(Take()) << shift;
    return static_cast<std::int32_t>(bits);
  }
  template <typename T, std::size_t N>
  void Bytes(std::array<T, N>& values) {
    static_assert(sizeof(T) == 1);
    for (T& value : values) value = static_cast<T>(Take());
  }

 private:
  std::uint8_t Take() {
    std::uint8_t value = at_ < bytes_.size() ? bytes_[at_] : 0;
    ++at_;
    return value;
  }
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};
