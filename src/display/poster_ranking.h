// The ranking of the totals: every poster with a count of 1 or more whose
// name no excluded name begins, highest count first, equal counts in list
// order. Pure logic; the display chain and the export feed it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/poster_record.h"

namespace tolvane {

class PosterRanking {
 public:
  // Empty names exclude nobody.
  explicit PosterRanking(std::array<std::string, 5> excluded_names);

  // Takes the next poster of the list. It is ranked when COUNT is 1 or
  // more and no excluded name begins NAME (letter case counts; SYSOP
  // keeps off SYSOP and SYSOPS, not sysop or SYS), judged on NAME as it
  // stands. In the ranking list, and so in every display file, the name
  // can send no control and form no code (BreakCodes).
  void Add(std::string_view name, int16_t count);

  // The ranking list: one line per ranked poster, "NAME... COUNT", cut at
  // 255 characters, highest count first, ties in the order added. The
  // views point into the ranking and stay valid while it lives and
  // nothing is added.
  std::vector<std::string_view> Lines();

  // True when an excluded name begins NAME.
  bool Excludes(std::string_view name) const;

 private:
  // The lines lie back to back in one buffer, so a poster costs its
  // line's characters and 16 bytes.
  struct Ranked {
    size_t offset;
    uint16_t length;
    int16_t count;
  };
  std::array<std::string, 5> excluded_names_;
  std::string text_;
  std::vector<Ranked> ranked_;
};

// The glyph that stands for "@" in a name, and the blank for the "%" of
// a pause: CP437 alpha looks like the at sign, and no BBS reads a code
// from it.
inline constexpr char kAtLookAlike = static_cast<char>(0xE0);

// NAME as a display file may show it, of the same length so no column
// moves: a byte below 32 or 127 (ESC above all) becomes a blank; every
// "@" becomes kAtLookAlike, so no @...@ run (Wildcat!'s @CLS@, @0C@,
// @PAUSE@) can open or close in it, whatever the template holds around
// it; and a "%" that "PA" follows (Renegade's %PA, in either case), or
// that ends the name or comes right before its last "P" (where bytes
// behind the name could complete it), becomes a blank.
void BreakCodes(std::string& name);

// The places in TOTALS of the posters RANKING ranks, in its order (highest
// count first, equal counts in list order), at most MOST of them. Adding
// only these to RANKING gives the first MOST lines of the whole ranking:
// a board of 100,000 callers need not have every line made and sorted.
std::vector<size_t> RankedPlaces(const std::vector<ListedPoster>& totals,
                                 const PosterRanking& ranking, size_t most);

}  // namespace tolvane
