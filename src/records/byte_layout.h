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
  void Uint16(std::uint16_t value) { Unsigned(value, 2); }
  void Int32(std::int32_t value) { Unsigned(static_cast<std::uint32_t>(value), 4); }
  void Uint32(std::uint32_t value) { Unsigned(value, 4); }
  void Int64(std::int64_t value) { Unsigned(static_cast<std::uint64_t>(value), 8); }
  template <typename T, std::size_t N>
  void Bytes(const std::array<T, N>& values) {
    static_assert(sizeof(T) == 1);
    for (T value : values) Put(static_cast<std::uint8_t>(value));
  }

 private:
  void Unsigned(std::uint64_t bits, int bytes) {
    for (int i = 0; i < bytes; ++i) Put(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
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
  std::uint16_t Uint16() { return static_cast<std::uint16_t>(Unsigned(2)); }
  std::int32_t Int32() { return static_cast<std::int32_t>(Unsigned(4)); }
  std::uint32_t Uint32() { return static_cast<std::uint32_t>(Unsigned(4)); }
  std::int64_t Int64() { return static_cast<std::int64_t>(Unsigned(8)); }
  template <typename T, std::size_t N>
  void Bytes(std::array<T, N>& values) {
    static_assert(sizeof(T) == 1);
    for (T& value : values) value = static_cast<T>(Take());
  }

 private:
  std::uint64_t Unsigned(int bytes) {
    std::uint64_t bits = 0;
    for (int i = 0; i < bytes; ++i) bits |= static_cast<std::uint64_t>(Take()) << (8 * i);
    return bits;
  }
  std::uint8_t Take() {
    std::uint8_t value = at_ < bytes_.size() ? bytes_[at_] : 0;
    ++at_;
    return value;
  }
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};
