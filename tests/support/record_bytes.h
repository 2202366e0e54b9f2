// Byte images of TOLVANE.DAT records for tests.
#pragma once

#include <string>

#include "store/poster_record.h"

namespace tolvane {

inline std::string PosterBytes(const std::string& name, int16_t count, uint8_t end_flag = 0) {
  PosterRecord record;
  record.name.set(name);
  record.post_count = count;
  record.end_flag = end_flag;
  return record.Encode();
}

inline std::string SentinelBytes() { return PosterBytes("", 0, 1); }

}  // namespace tolvane
