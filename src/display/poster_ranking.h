// The ranking of the transfer list: every poster with a count of 1 or more
// whose name no excluded name begins, highest count first, equal counts
// in the order the transfer list gives them. Pure logic on the list's
// name and count lines; the ranking step feeds it and writes the result.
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

  // Takes one pair of the transfer list. The poster is ranked when the
  // count line is a count from 1 to 32767 in plain decimal ("7", not
  // "07", " 7" or "+7") and no excluded name begins the name line (letter
  // case counts; SYSOP keeps off SYSOP and SYSOPS, not sysop or SYS).
  // In the ranking list, and so in every display file, each byte of the
  // name below 32 or 127 is a blank.
  void Add(std::string_view name_line, std::string_view count_line);

  // The ranking list: one line per ranked poster, "NAME... COUNT", cut at
  // 255 characters, highest count first, ties in the order added. The
  // views point into the ranking and stay valid while it lives and
  // nothing is added.
  std::vector<std::string_view> Lines();
  // The posters of the ranking list in its order, each given as its place
  // in the order of adding, counting every pair added (0 for the first).
  std::vector<size_t> Order();

  // True when an excluded name begins NAME_LINE.
  bool Excludes(std::string_view name_line) const;

  // The count a count line stands for, or 0 when it is not a count from
  // 1 to 32767 in plain decimal.
  static int16_t ParseCount(std::string_view count_line);

 private:
  void Sort();

  // The lines lie back to back in one buffer, so a poster costs its
  // line's characters and 16 bytes.
  struct Ranked {
    size_t offset;
    uint16_t length;
    int16_t count;
    uint32_t added;  // the place among the pairs added
  };
  std::array<std::string, 5> excluded_names_;
  std::string text_;
  std::vector<Ranked> ranked_;
  uint32_t added_ = 0;
  bool sorted_ = true;
};

}  // namespace tolvane
