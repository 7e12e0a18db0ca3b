#pragma once
// What the fuzz targets share: a scratch player folder, whole-file writes of
// the input, and checks whose failure libFuzzer keeps as a finding.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A property every input must keep. A failure aborts with the condition
// named, which libFuzzer reports as a crash and saves the input of.
#define FUZZ_CHECK(condition) ((condition) ? void(0) : fuzz_support::Fail(#condition, __FILE__, __LINE__))

namespace fuzz_support {

[[noreturn]] void Fail(const char* condition, const char* file, int line);

// Makes a fresh, empty folder (in $TMPDIR, else /dev/shm, else /tmp) and puts
// it in force as the player's folder: every "data/..." record the game reads
// or writes lies in it. The read-only data folder is a name that does not
// exist, so only what the fake kit was given loads. The folder is removed
// when the program ends normally. Returns its path.
const std::string& UseScratchPlayerFolder();

// Replaces path with exactly these bytes, making its folders; a plain write,
// the target's own, not the game's.
void WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);

// Every path under folder (files and folders, relative, sorted).
std::vector<std::string> FolderContents(const std::string& folder);

// The input as a span.
inline std::span<const std::uint8_t> Bytes(const std::uint8_t* data, std::size_t size) {
  return {data, size};
}

}  // namespace fuzz_support
