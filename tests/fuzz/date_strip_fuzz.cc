// Date stripping and the tally's line classes on arbitrary lines, against
// the proof model's own reading of the rules.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "proof/update_model.h"
#include "update/date_stripping.h"
#include "update/line_classifier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Harvested lines hold at most 255 characters; longer ones test the
  // rules beyond that as well.
  const std::string line(reinterpret_cast<const char*>(data), size);
  std::string scratch;
  const std::string stripped(tolvane::StripDates(line, scratch));
  if (stripped != tolvane::proof::StripDate(line)) std::abort();
  using Kind = tolvane::proof::LineKind;
  Kind want = tolvane::proof::ClassifyLine(stripped);
  tolvane::LineKind got = tolvane::ClassifyLine(stripped);
  bool same = (want == Kind::kPosting && got == tolvane::LineKind::kPostingAction) ||
              (want == Kind::kReading && got == tolvane::LineKind::kReadingAction) ||
              (want == Kind::kName && got == tolvane::LineKind::kNameLine);
  if (!same) std::abort();
  // The counting's one pass gives the same line and class.
  std::string scratch_too;
  tolvane::LineKind fused;
  if (tolvane::StripDatesAndClassify(line, scratch_too, &fused) != stripped || fused != got) {
    std::abort();
  }
  return 0;
}
