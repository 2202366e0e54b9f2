// Writing one ranked entry into a template line at a column: the entry
// is put in before the column and as many characters as it has are then
// taken out behind it, so over a run of placeholders the line keeps its
// length and the template's frame stays where its author drew it.
#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// The line with ENTRY written at COLUMN (counted from 1, at least 1).
//  - A line with at least COLUMN - 1 + |ENTRY| characters has its
//    characters COLUMN .. COLUMN + |ENTRY| - 1 replaced by the entry.
//  - A shorter line that reaches COLUMN - 1 keeps its first COLUMN - 1
//    characters, followed by the entry.
//  - A line shorter than COLUMN - 1 gets the entry appended at its end.
//  - The result never exceeds 255 characters: when line and entry do not
//    fit together, the line's tail is cut first (so the result is
//    shorter than the line by the characters the cut took).
// An empty entry leaves the line as it is.
std::string OverlayEntry(std::string_view line, std::string_view entry, size_t column);

// The same for a ranked entry, which begins with a caller's name: a pause
// that the line's bytes right in front of the entry would complete with
// its first characters ("%" before "PA", "%P" before "A", in either case,
// Renegade's %PA) is broken there, the template's "%" becoming a blank.
// The name itself comes broken already (poster_ranking.h: BreakCodes).
std::string OverlayRankedEntry(std::string_view line, std::string_view entry, size_t column);

}  // namespace tolvane
