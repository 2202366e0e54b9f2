// Date stripping and the tally's line classes on arbitrary lines, against
// the proof model's own reading of the rules.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "proof/update_model.h"
#include "update/date_stripping.h"
#include "update/line_classifier.h"
#include "update/plain_line_kinds.h"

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
  // So does the sorting of plain lines, on the line with more plain lines
  // behind it (the vector pass looks 70 bytes ahead) and alone, when the
  // line is plain.
  if (line.size() <= 255 && line.find_first_of("\r\n\x1A") == std::string::npos) {
    for (const std::string& run : {line + "\r\n", line + "\r\n" + std::string(80, 'x') + "\r\n"}) {
      tolvane::SortedLines sorted;
      tolvane::SortPlainLines(run, sorted);
      const size_t expected = stripped.empty() ? 0 : 1;
      if (sorted.count < expected || (expected == 1 && sorted.kinds[0] != got) ||
          (expected == 1 && got == tolvane::LineKind::kNameLine && sorted.names[0] != stripped)) {
        std::abort();
      }
    }
  }
  return 0;
}
