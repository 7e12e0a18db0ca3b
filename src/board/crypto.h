#pragma once
// Hashes and random bytes the board needs, from OpenSSL and the kernel.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

using Digest = std::array<std::uint8_t, 32>;

Digest Sha256(std::span<const std::uint8_t> bytes);
Digest Sha256(std::string_view text);
Digest HmacSha256(std::span<const std::uint8_t> key, std::string_view message);

// Bytes from the kernel's generator (getrandom); blocks only before the
// kernel's pool was first seeded, never fails otherwise.
void RandomBytes(std::span<std::uint8_t> out);
std::uint64_t RandomSeed();
// 128 random bits in lower-case hex: a game's id, unguessable.
std::string RandomId();
inline constexpr std::size_t kGameIdChars = 32;
bool IsGameId(std::string_view id);

std::string Hex(std::span<const std::uint8_t> bytes);
