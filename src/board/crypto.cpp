/*
 * Wraps OpenSSL's one-call hashes and the kernel's random source in fixed-size values. Seeds and
 * ids both draw on RandomBytes, which fills its whole span or throws.
 */
#include "board/crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>
#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

Digest Sha256(std::span<const std::uint8_t> bytes) {
  Digest digest{};
  SHA256(bytes.data(), bytes.size(), digest.data());
  return digest;
}

Digest Sha256(std::string_view text) {
  return Sha256(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Digest HmacSha256(std::span<const std::uint8_t> key, std::string_view message) {
  Digest digest{};
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest.data(), &length);
  return digest;
}

void RandomBytes(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    // getrandom may return fewer bytes than asked for, so each call goes on where the last one
    // ended. An interruption by a signal (EINTR) is simply tried again.
    const ssize_t n = getrandom(out.data() + done, out.size() - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("getrandom failed");
    }
    done += static_cast<std::size_t>(n);
  }
}

std::uint64_t RandomSeed() {
  std::array<std::uint8_t, 8> bytes{};
  RandomBytes(bytes);
  std::uint64_t seed = 0;
  for (std::uint8_t b : bytes) seed = seed << 8 | b;
  return seed;
}

std::string RandomId() {
  // Each byte becomes two hex digits, so half of kGameIdChars bytes give an id that IsGameId
  // accepts.
  std::array<std::uint8_t, kGameIdChars / 2> bytes{};
  RandomBytes(bytes);
  return Hex(bytes);
}

bool IsGameId(std::string_view id) {
  if (id.size() != kGameIdChars) return false;
  for (char c : id) {
    // Upper-case digits are refused: an id has just one spelling, the one Hex writes.
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string Hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    // High half first: the byte 0xa7 becomes "a7".
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}
