// The ranking of the totals: every poster with a count of 1 or more whose
// name no excluded name begins, highest count first, equal counts in list
// order. Pure logic; the display chain and the export feed it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

class PosterRanking {
 public:
  // Empty names exclude nobody.
  explicit PosterRanking(const std::array<std::string, 5>& excluded_names);

  // Takes the next poster of the list. It is ranked when COUNT is 1 or
  // more and no excluded name begins NAME (letter case counts; SYSOP
  // keeps off SYSOP and SYSOPS, not sysop or SYS). In the ranking list,
  // and so in every display file, each byte of the name below 32 or 127
  // is a blank.
  void Add(std::string_view name, int16_t count);

  // The ranking list: one line per ranked poster, "NAME... COUNT", cut at
  // 255 characters, highest count first, ties in the order added. The
  // views point into the ranking and stay valid while it lives and
  // nothing is added.
  std::vector<std::string_view> Lines();
  // The posters of the ranking list in its order, each given as its place
  // in the order of adding, counting every poster added (0 for the first).
  std::vector<size_t> Order();

  // True when an excluded name begins NAME.
  bool Excludes(std::string_view name) const;

 private:
  void Sort();

  // The lines lie back to back in one buffer, so a poster costs its
  // line's characters and 16 bytes.
  struct Ranked {
    size_t offset;
    uint16_t length;
    int16_t count;
    uint32_t added;  // the place among the posters added
  };
  std::array<std::string, 5> excluded_names_;
  std::string text_;
  std::vector<Ranked> ranked_;
  uint32_t added_ = 0;
  bool sorted_ = true;
};

}  // namespace tolvane
