// The tally's kind of every harvested line, and a name line's name with
// its dates stripped, told in one pass over the line: a first run over a
// backlog of millions of lines spends most of its counting here.
//
// Runs of plain lines (plain_lines.h) are sorted straight from the read
// buffer. Where the processor has AVX2, the first 64 bytes of a line are
// looked at 32 at a time for its CR, its slashes, and the places where a
// posting word or "read" may begin (the word's first and last letters in
// place), so most lines are told from a few bit masks and a check of the
// few places flagged. A line of 64 characters or more, and the lines at
// the end of a run, are sorted one by one as SortLine does, with the same
// result.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "update/line_classifier.h"

namespace tolvane {

// Sorts LINE, a harvested line as read, dates and all: false when it is
// empty once its dates are stripped (the tally takes no such line);
// otherwise *KIND is ClassifyLine of the stripped line and, for a name
// line, *STRIPPED the stripped line (an action's text is left as it
// comes), which lives as long as LINE's bytes and SCRATCH do.
bool SortLine(std::string_view line, std::string& scratch, LineKind* kind,
              std::string_view* stripped);

// The sorted lines of a piece of a run, in order.
struct SortedLines {
  static constexpr size_t kMost = 256;
  size_t count = 0;
  std::array<LineKind, kMost> kinds;
  // A name line's stripped text, into the run's bytes or into BUILT; an
  // action's is empty (the tally does not use it).
  std::array<std::string_view, kMost> names;
  std::vector<std::string> built;  // names the stripping had to build
};

// How SortPlainLines looks at the bytes; tests compare the two.
enum class LineSorting {
  kFastest,   // with AVX2 where the processor has it
  kOneByOne,  // every line as SortLine does, on any processor
};

// Sorts plain lines from the front of LINES (whole plain lines, each with
// its CR LF) into SORTED, from its start: at most SortedLines::kMost of
// them, those empty once stripped left out. Returns how many bytes of
// LINES it sorted, always whole lines, and at least one line when LINES
// is not empty. The names live as long as LINES's bytes and SORTED do,
// until SORTED is used again.
size_t SortPlainLines(std::string_view lines, SortedLines& sorted,
                      LineSorting how = LineSorting::kFastest);

}  // namespace tolvane
