#pragma once
// The layout of a fixed-size file image, written once for both directions.
//
// A record's layout is one function template that names its fields in file
// order, each as little-endian bytes of its own width, so a file's format
// never depends on the compiler's struct layout:
//
//   template <class Walk, class Record>
//   constexpr void ConfigFields(Walk& walk, Record& config) {
//     walk.Field(config.showModePrompt);  // 1 byte
//     walk.Field(config.seVolume);        // 4 bytes
//   }
//
// ByteWriter walks it over a const record and puts the bytes; ByteReader
// walks it over a record and takes them. A field named once is therefore
// written and read at the same offset with the same width. Both cursors stop
// quietly at the end of the image: the writer drops what does not fit, the
// reader takes zeros past it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

// A whole number that a field holds as its own width; bool has no agreed width on disk.
template <class T>
concept FieldNumber = std::is_integral_v<T> && !std::is_same_v<T, bool>;

class ByteWriter {
 public:
  constexpr explicit ByteWriter(std::span<std::uint8_t> bytes) : bytes_(bytes) {}

  template <FieldNumber T>
  constexpr void Field(const T& value) {
    Unsigned(static_cast<std::uint64_t>(value), sizeof(T));
  }
  template <class T, std::size_t N>
  constexpr void Field(const std::array<T, N>& values) {
    for (const T& value : values) Field(value);
  }
  // An enumeration held in one byte.
  template <class E>
    requires std::is_enum_v<E>
  constexpr void EnumByte(const E& value) {
    Field(static_cast<std::uint8_t>(value));
  }
  // `size` bytes: the text's first bytes, then NULs to the end of the field.
  void PaddedText(const std::string& text, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) Put(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
  }

  // Bytes walked so far, counting those past the end of the image.
  constexpr std::size_t Offset() const { return at_; }

 private:
  // One loop for every width, kept out of line: inlined, each field of each
  // record carried its own copy, kilobytes of the page's program.
  [[gnu::noinline]] constexpr void Unsigned(std::uint64_t bits, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) Put(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  constexpr void Put(std::uint8_t value) {
    if (at_ < bytes_.size()) bytes_[at_] = value;
    ++at_;
  }
  std::span<std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

class ByteReader {
 public:
  constexpr explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  template <FieldNumber T>
  constexpr void Field(T& value) {
    value = static_cast<T>(Unsigned(sizeof(T)));
  }
  template <class T, std::size_t N>
  constexpr void Field(std::array<T, N>& values) {
    for (T& value : values) Field(value);
  }
  // Any byte value is taken as it is; the caller checks that it names one.
  template <class E>
    requires std::is_enum_v<E>
  constexpr void EnumByte(E& value) {
    std::uint8_t byte = 0;
    Field(byte);
    value = static_cast<E>(byte);
  }
  // Takes all `size` bytes, padding included; the caller checks what follows the text.
  void PaddedText(std::string& text, std::size_t size) {
    text.assign(size, '\0');
    for (char& c : text) c = static_cast<char>(Take());
  }

  // Bytes walked so far, counting those past the end of the image.
  constexpr std::size_t Offset() const { return at_; }
  // True while every byte taken lay inside the image.
  constexpr bool Whole() const { return at_ <= bytes_.size(); }

 private:
  // Out of line for the same reason as the writer's.
  [[gnu::noinline]] constexpr std::uint64_t Unsigned(std::size_t bytes) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < bytes; ++i) bits |= static_cast<std::uint64_t>(Take()) << (8 * i);
    return bits;
  }
  constexpr std::uint8_t Take() {
    std::uint8_t value = at_ < bytes_.size() ? bytes_[at_] : 0;
    ++at_;
    return value;
  }
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// The bytes a layout walks over a default record, for a static_assert beside
// each layout that holds it to its file's size:
//   static_assert(LaidOutBytes<Config>([](auto& walk, auto& config) { ConfigFields(walk, config); }) == kConfigBytes);
template <class Record, class Layout>
constexpr std::size_t LaidOutBytes(Layout layout) {
  ByteWriter writer({});
  const Record record{};
  layout(writer, record);
  return writer.Offset();
}

// FNV-1a (32 bits) of `bytes`: the checksum the game's record files end with.
constexpr std::uint32_t Fnv1a32(std::span<const std::uint8_t> bytes) {
  std::uint32_t hash = 2166136261u;
  for (const std::uint8_t byte : bytes) {
    hash ^= byte;
    hash *= 16777619u;
  }
  return hash;
}
