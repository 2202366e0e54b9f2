/*
 * Turns a poster record into its 259 bytes and back, each field at its offset from the header, and
 * adds to a count within the 16-bit range.
 */
#include "store/poster_record.h"

#include <algorithm>
#include <cassert>

namespace tolvane {

std::string PosterRecord::Encode() const {
  std::string bytes(kSize, '\0');
  name.Encode(bytes.data() + kNameOffset);
  EncodeInt16(bytes.data() + kCountOffset, post_count);
  bytes[kEndFlagOffset] = static_cast<char>(end_flag);
  return bytes;
}

PosterRecord PosterRecord::Decode(std::string_view bytes) {
  assert(bytes.size() >= kSize);
  PosterRecord record;
  record.name.Decode(bytes.data() + kNameOffset);
  record.post_count = DecodeInt16(bytes.data() + kCountOffset);
  record.end_flag = static_cast<uint8_t>(bytes[kEndFlagOffset]);
  return record;
}

int16_t AddCounts(int16_t total, int c) {
  // The sum is formed in int, so 32760 + 10 gives 32770 and is cut to 32767.
  int sum = std::clamp(static_cast<int>(total) + c, -32768, 32767);
  return static_cast<int16_t>(sum);
}

}  // namespace tolvane
