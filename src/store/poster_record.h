// The poster record: one 259-byte record of TOLVANE.DAT.
//
//   offset  size  field
//        0   256  PosterName  string[255], the caller's name as logged
//      256     2  PostCount   int16
//      258     1  EndFlag     0 for a poster, 1 for the sentinel
//
// The list is the records from 0 up to the first whose EndFlag is not 0
// (the sentinel); records behind the sentinel are not part of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/coding.h"

namespace tolvane {

struct PosterRecord {
  ShortString<255> name;
  int16_t post_count = 0;
  uint8_t end_flag = 0;

  // Where each field starts in the record (the table above).
  static constexpr size_t kNameOffset = 0;
  static constexpr size_t kCountOffset = kNameOffset + ShortString<255>::kSize;
  static constexpr size_t kEndFlagOffset = kCountOffset + 2;
  static constexpr size_t kSize = kEndFlagOffset + 1;

  bool IsSentinel() const { return end_flag != 0; }
  std::string Encode() const;
  static PosterRecord Decode(std::string_view bytes);
};

static_assert(PosterRecord::kCountOffset == 256 && PosterRecord::kEndFlagOffset == 258);
static_assert(PosterRecord::kSize == 259);

// The sentinel as the program writes it: no name (all name bytes zero),
// count 0, EndFlag 1.
inline constexpr PosterRecord kSentinelRecord{{}, 0, 1};

// A poster of the list as the jobs that read it in memory hold it: the
// display chain's ranking and the export.
struct ListedPoster {
  std::string name;  // CP437, as stored
  int16_t count = 0;
};

// The count a total reaches when C is added: it stops at the 16-bit
// limits instead of wrapping to the other sign.
int16_t AddCounts(int16_t total, int c);

}  // namespace tolvane
