/*
 * Builds complete board directories for the update job to run on. BaseBoard supplies an ordinary
 * board, and the shaper found under the fixture's name in the Shapers table changes only what that
 * case needs. MakeFixture then encodes the result into a map from path to bytes without touching
 * the disk, and WriteFixture writes that map out. A new fixture needs only a new table entry,
 * unless it must also move the display directory as "samedir" does.
 */
#include "proof/board_fixtures.h"

#include <fstream>
#include <functional>
#include <map>

#include "proof/update_model.h"

namespace tolvane::proof {

namespace fs = std::filesystem;

namespace {

const std::string kMarkerLine = "\xAF\r\n";

// Binary mode keeps the CR LF pairs and the fixed-size records byte for byte. The directory must
// already exist, since a stream does not create one.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string Line(const std::string& text) { return text + "\r\n"; }

// A harvested part: three earlier visits.
std::string OldPart() {
  return Line("OLD TIMER 1/2/1997 9:00am") + Line("posting a message 1/2/1997") +
         Line("read a message 1/2/1997") + Line("ANN LEE 1/2/1997 9:30am") +
         Line("reply to message 1/2/1997") + Line("OLD TIMER 1/3/1997 8:00pm") +
         Line("add a file 1/3/1997");
}

// A new part: visits by known and new callers, posting, reply, add and
// read lines, dates in several forms.
std::string NewPart() {
  // "John Doe" and "JOHN DOE" both call, so names that differ only in case meet in one run. ANN
  // LEE, already listed with 12, brings three more posting actions, while JANE ROE only reads.
  return Line("JOHN DOE 12/25/1996 10:15pm") + Line("posting a message 12/25/1996") +
         Line("read a message 12/25/1996") + Line("reply to message 12/25/1996") +
         Line("JANE ROE 1/5/1997 7:02am") + Line("read a message 1/5/1997") +
         Line("ANN LEE 1/5/1997 7:30am") + Line("posting a message 1/5/1997") +
         Line("posting a message 1/5/1997") + Line("add a file 1/5/1997") +
         Line("John Doe 1/6/1997 1:00am") + Line("posting a message 1/6/1997") +
         Line("JOHN DOE 1/6/1997 2:00am") + Line("reply to message 1/6/1997");
}

// The sentinel record always closes the list, so an empty argument yields a valid list holding the
// sentinel alone.
std::string Posters(const std::vector<std::pair<std::string, int16_t>>& posters) {
  std::string bytes;
  for (const auto& [name, count] : posters) bytes += EncodePoster(name, count, 0);
  return bytes + EncodePoster("", 0, 1);
}

struct Board {
  std::string log = OldPart() + kMarkerLine + NewPart();
  std::string post_counts = Posters({{"OLD TIMER", 3}, {"ANN LEE", 12}});
  SettingsView settings;
  bool published_before = true;  // an earlier display file is in DisplayDir
};

Board BaseBoard(const fs::path& display_dir) {
  Board b;
  b.settings.last_run_date = "1/3/1997";
  b.settings.reset_days = 0;
  b.settings.day_counter = 1;
  b.settings.display_ext = ".ANS";
  b.settings.display_file_name = "hello1.ans";
  b.settings.display_dir = display_dir.string();
  b.settings.excluded = {"SYSOP", "", "", "", ""};
  return b;
}

using Shaper = std::function<void(Board&)>;

// The map sorts by key, so FixtureNames lists "bbs" and "biglog" first, whatever the order of the
// entries here.
const std::map<std::string, Shaper>& Shapers() {
  static const std::map<std::string, Shaper> shapers = {
      {"fresh",
       [](Board& b) {
         b.post_counts = Posters({});
         b.settings.last_run_date = "";
         b.published_before = false;
       }},
      {"newnames", [](Board&) {}},
      {"unmarked", [](Board& b) { b.log = NewPart(); }},
      {"emptylog", [](Board& b) { b.log = ""; }},
      {"markers",
       [](Board& b) {
         // Two lines hold the marker alone; two more begin with the marker byte but carry text, so
         // they are ordinary lines. A hex escape takes in every hex digit after it, so text placed
         // directly behind \xAF must not begin with a digit or a to f.
         b.log = OldPart() + kMarkerLine + Line("JOHN DOE 1/7/1997") + kMarkerLine +
                 Line("\xAFtext behind a marker") + Line("posting a message 1/7/1997") +
                 Line("\xAF old note") + Line("reply 1/7/1997");
       }},
      {"longlines",
       [](Board& b) {
         // Every line behind the marker exceeds 255 characters. In the third, 260 letters and a
         // blank push the date to position 262.
         b.log = OldPart() + kMarkerLine + Line("LONG NAME " + std::string(290, 'L')) +
                 Line("posting a message " + std::string(300, 'p')) +
                 Line(std::string(260, 'N') + " 1/8/1997 4:00pm") +
                 Line("read " + std::string(400, 'r')) + Line("add " + std::string(255, 'a'));
       }},
      {"resetdue",
       [](Board& b) {
         // The counter already equals the reset interval and the last run lies on an earlier day.
         b.settings.reset_days = 3;
         b.settings.day_counter = 3;
         b.settings.last_run_date = "1/1/1990";
       }},
      {"bbs",
       [](Board& b) {
         b.settings.display_ext = ".BBS";
         b.settings.display_file_name = "HELLO6.BBS";
       }},
      {"samedir", [](Board&) {}},
      {"stale",
       [](Board& b) {
         // Posters has already written a sentinel after OLD TIMER, so the two stale records and
         // the second sentinel lie behind the end of the list.
         b.post_counts = Posters({{"OLD TIMER", 3}}) + EncodePoster("STALE ONE", 40, 0) +
                         EncodePoster("STALE TWO", 50, 0) + EncodePoster("", 0, 1);
       }},
      {"nodisplay",
       [](Board& b) {
         b.settings.display_ext = "";
         b.published_before = false;
       }},
      {"biglog",
       [](Board& b) {
         std::string part;
         for (int i = 0; i < 4000; ++i) {
           // The 4000 visits cycle through 97 callers, and the day stays within 1 to 28, valid in
           // February.
           part += Line("CALLER " + std::to_string(i % 97) + " 2/" + std::to_string(i % 28 + 1) +
                        "/1997 10:00pm");
           // Each i divisible by 3 reads, which leaves 2666 posting lines out of 4000.
           part += Line(i % 3 ? "posting a message 2/1/1997" : "read a message 2/1/1997");
         }
         b.log = OldPart() + kMarkerLine + part;
       }},
  };
  return shapers;
}

// Columns count from 1 and need 1 <= first_column <= second_column; otherwise the unsigned
// subtractions wrap to huge lengths.
std::string Templates(const std::string& kind, size_t first_column, size_t second_column) {
  std::string out;
  for (int line = 1; line <= 20; ++line) {
    std::string text;
    if (line == 7 || line == 9 || line == 11 || line == 13 || line == 15) {
      // With columns 24 and 57 this gives 23 blanks, 33 dots up to column 56, then 40 dots from
      // column 57.
      text = std::string(first_column - 1, ' ') + std::string(second_column - first_column, '.') +
             std::string(40, '.');
    } else if (line <= 6) {
      text = kind + " header " + std::to_string(line);
    } else if (line >= 16) {
      text = kind + " footer " + std::to_string(line);
    } else {
      text = "dropped " + std::to_string(line);
    }
    out += Line(text);
  }
  return out;
}

void AddTemplates(std::map<fs::path, std::string>& files, const fs::path& board) {
  files[board / "top10.ans"] = Templates("\x1B[1;37mANSI", 24, 57);
  files[board / "top10.bbs"] = Templates("@X0FWILDCAT", 17, 50);
  files[board / "top10.asc"] = Templates("ASCII", 9, 45);
}

}  // namespace

std::vector<std::string> FixtureNames() {
  std::vector<std::string> names;
  for (const auto& [name, shaper] : Shapers()) names.push_back(name);
  return names;
}

void WriteTemplates(const fs::path& board) {
  std::map<fs::path, std::string> files;
  AddTemplates(files, board);
  for (const auto& [path, bytes] : files) WriteFile(path, bytes);
}

// Only the exact upper-case extensions ".BBS" and ".ANS" give a duplicate. "hello1.ans" with
// ".ANS" misses the upper-case pass, matches the lower-case one and becomes "hello1.asc"; a
// mixed-case "hello1.Ans" gives "".
std::string DuplicateName(const std::string& display_ext, const std::string& file_name) {
  std::string upper;
  if (display_ext == ".BBS") upper = ".BBS";
  if (display_ext == ".ANS") upper = ".ANS";
  if (upper.empty()) return "";
  std::string lower = upper;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  std::string name = file_name;
  std::string duplicate;
  // The second pass works on the name the first has already shortened: "X.ANS.ans" becomes
  // "X.ans", then "X", giving "X.asc".
  for (const std::string& ext : {upper, lower}) {
    size_t at = name.find(ext);
    // A match at position 0 is passed over, since nothing would be left in front of it.
    if (at != std::string::npos && at > 0) {
      name.erase(at, ext.size());
      duplicate = name + ".asc";
    }
  }
  return duplicate;
}

std::optional<FixtureFiles> MakeFixture(const std::string& name, const fs::path& board,
                                        const fs::path& display_dir) {
  auto shaper = Shapers().find(name);
  if (shaper == Shapers().end()) return std::nullopt;
  // For "samedir" the board doubles as the display directory, so the settings name it and it is
  // listed only once below.
  fs::path dir = name == "samedir" ? board : display_dir;
  Board b = BaseBoard(dir);
  shaper->second(b);
  FixtureFiles fixture;
  fixture.directories = {board};
  if (dir != board) fixture.directories.push_back(dir);
  fixture.files[board / "MOTLEY.LOG"] = b.log;
  fixture.files[board / "TOLVANE.DAT"] = b.post_counts;
  fixture.files[board / "SYSOP.DAT"] = EncodeSettings(b.settings);
  fixture.files[board / "DOOR.CTL"] = "";
  AddTemplates(fixture.files, board);
  if (b.published_before) {
    fixture.files[dir / b.settings.display_file_name] = Line("an earlier display file");
    std::string duplicate = DuplicateName(b.settings.display_ext, b.settings.display_file_name);
    if (!duplicate.empty()) fixture.files[dir / duplicate] = Line("an earlier ASCII duplicate");
  }
  return fixture;
}

bool WriteFixture(const std::string& name, const fs::path& board, const fs::path& display_dir) {
  std::optional<FixtureFiles> fixture = MakeFixture(name, board, display_dir);
  if (!fixture) return false;
  // Directories come first because WriteFile needs them; existing ones are left as they are.
  for (const fs::path& dir : fixture->directories) fs::create_directories(dir);
  for (const auto& [path, bytes] : fixture->files) WriteFile(path, bytes);
  return true;
}

}  // namespace tolvane::proof
