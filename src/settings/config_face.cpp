/*
 * Converts a face name with iconv in one pass, giving an empty string on any failure.
 */
#include "settings/config_face.h"

#include <iconv.h>

std::string Cp932ToUtf8(std::string_view cp932) {
  iconv_t converter = iconv_open("UTF-8", "CP932");
  if (converter == reinterpret_cast<iconv_t>(-1)) return {};

  std::string input(cp932);
  // One code page 932 byte never becomes more than three UTF-8 bytes.
  std::string output(input.size() * 3, '\0');
  char* in = input.data();
  std::size_t inLeft = input.size();
  char* out = output.data();
  std::size_t outLeft = output.size();
  // The second call, without input, flushes what the converter still holds.
  bool whole = iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0 &&
               iconv(converter, nullptr, nullptr, &out, &outLeft) != static_cast<std::size_t>(-1);
  iconv_close(converter);
  if (!whole) return {};
  // Drops the unused tail: one two-byte character reserves 6 bytes, fills 3 and leaves 3.
  output.resize(output.size() - outLeft);
  return output;
}
