#include "proof/differential_cases.h"

#include <algorithm>
#include <vector>

#include "support/split_mix.h"

namespace tolvane::proof {

namespace {

using Random = SplitMix64;

const std::vector<std::string> kNames = {"JOHN DOE",
                                         "John Doe",
                                         "JOHN DOE ",
                                         "JOHN  DOE",
                                         " JOHN DOE",
                                         "john doe",
                                         "JANE ROE",
                                         "Maddie Roe",        // holds "add": a posting action
                                         "Alfred Treadwell",  // holds "read": a reading action
                                         "THADDEUS BROWN",    // upper case: a name
                                         "Conrad Ready",  // neither word: "Ready" has a capital R
                                         "Broadway Joe",  // neither word
                                         "Dreadnought",   // holds "read"
                                         "NIGHT OWL",
                                         "SYSOP",
                                         "SYSOPS",
                                         "Sys",
                                         "M\x9aLLER",
                                         "\x8E"
                                         "LKE",
                                         "A",
                                         "AB",
                                         "ABC",
                                         "ABCD",
                                         "Z"};

const std::vector<std::string> kActions = {
    "posting a message",
    "reply to message",
    "add a file",
    "read a message",
    "read mail",
    "Posting",     // capital: a name line
    "ADD",         // capital: a name line
    "unreadable",  // holds "read"
    "padding",     // holds "add"
    "spostingx",
    "quickreply",
    "readdress"};  // holds both "read" and "add": a posting action

std::string DateFor(Random& random) {
  static const std::vector<std::string> kTimes = {"10:15pm", "1:05am", "", "12:00pm"};
  std::string date = std::to_string(1 + random.Below(12)) + "/" +
                     std::to_string(1 + random.Below(31)) + "/" +
                     std::to_string(1990 + random.Below(12));
  std::string time = random.Pick(kTimes);
  return time.empty() ? date : date + " " + time;
}

// One line of the new part.
std::string MakeLine(Random& random, const std::vector<std::string>& names) {
  uint32_t kind = random.Below(100);
  std::string line;
  if (kind < 30) {
    line = random.Pick(names);
  } else if (kind < 80) {
    line = random.Pick(kActions);
  } else if (kind < 84) {
    // A date at positions 1 to 5.
    static const std::vector<std::string> kLeads = {"", "A", "AB", "ABC", "ABCD"};
    line = random.Pick(kLeads) + " " + DateFor(random) + (random.Chance(50) ? " JOE" : " posting");
    return line;
  } else if (kind < 88) {
    // Over 255 characters: the keyword may lie beyond the cut.
    std::string filler(200 + random.Below(150), random.Chance(50) ? 'x' : ' ');
    line = random.Chance(50) ? random.Pick(names) + filler : filler + random.Pick(kActions);
  } else if (kind < 91) {
    line = "";
  } else if (kind < 94) {
    // Several date patterns; the later month in the list wins.
    line = random.Pick(names) + " 3/4/1997 and 12/1/1996 and 1/2/1997";
    return line;
  } else if (kind < 97) {
    // A marker (alone, or with blanks), or a caller's handle beginning
    // with the marker character.
    const uint32_t form = random.Below(3);
    line = std::string(1, kMarkerByte) + (form == 0 ? "" : form == 1 ? "  " : "SHADOW\xAE");
    if (form < 2) return line;  // a handle may carry a date like any name
  } else {
    line = random.Pick(names);
    for (int i = 0; i < 2; ++i) {
      line.push_back(' ');
      line.append(DateFor(random));
    }
    return line;
  }
  if (!line.empty() && random.Chance(60)) {
    line.push_back(' ');
    line.append(DateFor(random));
  }
  return line;
}

std::string LineEnd(Random& random) {
  uint32_t kind = random.Below(100);
  if (kind < 90) return "\r\n";
  if (kind < 94) return "\n";
  if (kind < 97) return "\r";
  return "\r\r\n";
}

std::string MakePostCounts(Random& random, std::vector<std::string>& names) {
  std::string bytes;
  uint32_t posters = random.Below(6);
  std::vector<std::string> used;
  for (uint32_t i = 0; i < posters; ++i) {
    std::string name = random.Pick(names);
    if (name.empty() || std::find(used.begin(), used.end(), name) != used.end()) continue;
    used.push_back(name);
    static const std::vector<int16_t> kCounts = {0, 1, 7, 498, 499, 500, 32766, 32767, -1, -32768};
    std::string record = EncodePoster(name, random.Pick(kCounts), 0);
    if (random.Chance(20))
      std::fill(record.begin() + 1 + static_cast<std::ptrdiff_t>(name.size()), record.begin() + 256,
                'q');  // left-overs behind the name
    bytes += record;
  }
  if (random.Chance(5)) {
    // A list longer than a run reads at once, the callers of the log
    // among other posters on every side of a piece's edge, some of them
    // twice: the first record of a name counts.
    const uint32_t others = 1000 + random.Below(3000);
    std::string list;
    for (uint32_t i = 0; i < others; ++i) {
      if (random.Chance(1)) list += EncodePoster(random.Pick(names), 5, 0);
      list +=
          EncodePoster("CALLER " + std::to_string(i), static_cast<int16_t>(random.Below(40)), 0);
    }
    const size_t at = kPosterRecordSize * random.Below(others);
    bytes = list.substr(0, at) + bytes + list.substr(at);
  }
  bytes += EncodePoster("", 0, 1);
  if (random.Chance(20)) {
    // Stale records behind the sentinel.
    bytes += EncodePoster("STALE " + std::to_string(random.Below(9)), 5, 0);
    if (random.Chance(50)) bytes += EncodePoster("", 0, 1);
    if (random.Chance(50)) bytes += EncodePoster("JANE ROE", 3, 0);
  }
  return bytes;
}

}  // namespace

DifferentialCase MakeDifferentialCase(uint64_t start, uint64_t index, const std::string& today) {
  Random random(start * 1000003 + index);
  DifferentialCase c;
  std::vector<std::string> names = kNames;
  // A few long names, so that 255-character names meet in the list.
  names.push_back(std::string(255, 'N'));
  names.push_back(std::string(254, 'N') + "M");

  // The harvested part, the marker and the new part.
  std::string log;
  uint32_t shape = random.Below(100);
  uint32_t old_lines = random.Below(8);
  uint32_t new_lines = random.Below(40);
  if (shape < 8) {
    log = "";  // empty log
  } else {
    bool marked = shape >= 20;
    if (marked) {
      for (uint32_t i = 0; i < old_lines; ++i) {
        std::string line = MakeLine(random, names);
        if (IsMarkerLine(line)) line = "OLD " + line;
        log += line + LineEnd(random);
      }
      log += std::string(1, kMarkerByte) + "\r\n";
    }
    for (uint32_t i = 0; i < new_lines; ++i) {
      std::string line = MakeLine(random, names);
      if (!marked && IsMarkerLine(line)) line = "NEW " + line;
      log += line + LineEnd(random);
    }
    if (random.Chance(5)) log += random.Pick(names);  // a last line without its end
    if (random.Chance(3)) log.insert(log.size() - log.size() / 3, "\x1A");
  }
  c.board.log = log;
  c.board.post_counts = MakePostCounts(random, names);

  SettingsView s;
  static const std::vector<int16_t> kResetDays = {0, 0, 0, 1, 3, 7, -1};
  s.reset_days = random.Pick(kResetDays);
  s.day_counter = static_cast<int16_t>(random.Below(10));
  s.last_run_date = random.Chance(40) ? today : (random.Chance(50) ? "" : "1/1/1990");
  s.excluded = {"SYSOP", "", "", "", ""};
  c.with_display = random.Chance(10);
  if (c.with_display) {
    s.display_ext = ".ANS";
    s.display_file_name = "top.ans";
  }
  s.created_flag = static_cast<uint8_t>(random.Below(2));
  c.board.settings = EncodeSettings(s);
  return c;
}

}  // namespace tolvane::proof
