// A replay file is shared between players: any bytes may come as one. Each
// input is decoded as it is and once more with its last four bytes made the
// CRC of the rest, so the fuzzer reaches the header's fields and the zlib
// stream behind the check. What decodes, encoded again and decoded, gives the
// same header and stream. The input is also read as a file, as a ranking
// reads a place's header and a watch the whole file: both agree with the
// decoder.

#include <zlib.h>

#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "records/replay_file.h"

namespace {

bool SameHeader(const ReplayHeader& a, const ReplayHeader& b) {
  return a.mode == b.mode && a.score == b.score && a.bestChain == b.bestChain && a.date == b.date &&
         a.frames == b.frames && a.gameVersion == b.gameVersion && a.language == b.language &&
         a.format == b.format && a.seed == b.seed && a.seedSource == b.seedSource && a.day == b.day;
}

// Decodes bytes; when they are accepted, the round trip through the encoder holds.
bool DecodeAndCheck(std::span<const std::uint8_t> bytes, Replay& out) {
  if (!DecodeReplay(bytes, out)) return false;
  FUZZ_CHECK(out.stream.size() <= kMaxReplayStreamBytes);
  const std::vector<std::uint8_t> again = EncodeReplay(out.header, out.stream);
  FUZZ_CHECK(!again.empty());
  Replay back;
  FUZZ_CHECK(DecodeReplay(again, back));
  FUZZ_CHECK(SameHeader(back.header, out.header));
  FUZZ_CHECK(back.stream == out.stream);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  Replay raw;
  const bool rawDecodes = DecodeAndCheck(input, raw);

  // The same bytes with a CRC that fits.
  std::vector<std::uint8_t> fitted(input.begin(), input.end());
  Replay fixed;
  bool fixedDecodes = false;
  if (fitted.size() >= 4) {
    const std::size_t crcAt = fitted.size() - 4;
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), fitted.data(), static_cast<uInt>(crcAt));
    for (int i = 0; i < 4; ++i) fitted[crcAt + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    fixedDecodes = DecodeAndCheck(fitted, fixed);
  }

  // As a file: the header reader takes what the decoder takes, with the same header.
  const std::string path = fuzz_support::UseScratchPlayerFolder() + "/input.zrp";
  fuzz_support::WriteWholeFile(path, input);
  ReplayHeader header;
  const bool headerReads = ReadReplayHeader(path, header);
  if (fixedDecodes) {
    FUZZ_CHECK(headerReads);
    FUZZ_CHECK(SameHeader(header, fixed.header));
  }
  Replay file;
  const bool fileReads = ReadReplayFile(path, file);
  FUZZ_CHECK(fileReads == rawDecodes);
  if (fileReads) FUZZ_CHECK(SameHeader(file.header, raw.header) && file.stream == raw.stream);
  return 0;
}
