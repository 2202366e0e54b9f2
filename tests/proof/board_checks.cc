/*
 * Compares what runs, stops and appends leave in a board directory with a model run or reference
 * boards, and turns each mismatch found into a sentence. Files are looked up ignoring case and
 * read whole into optional strings, so a missing file stays distinct from an empty one. ReadBoard
 * bundles log, counts and settings; ModelUpdateRun turns such an image into the expected result.
 * After a stop, old and new states both pass, and a leftover journal excuses a torn counts file or
 * log. Marker notes need an order: WholeNote must accept the bytes before Little reads fields or
 * NoteFits compares them. MoveMarkerNote alone writes to disk.
 */
#include "proof/board_checks.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "proof/board_fixtures.h"

namespace tolvane::proof {

namespace fs = std::filesystem;

namespace {

// Shifts a to z down by 32, so 'a' (97) becomes 'A' (65). Bytes outside that range stay as they
// are whatever the locale, and names are compared by folding both sides.
std::string Folded(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return name;
}

// The entry of DIR whose name equals NAME ignoring case.
std::optional<fs::path> FindIgnoringCase(const fs::path& dir, const std::string& name) {
  std::error_code error;
  // With an error code passed in, a directory that cannot be opened gives an iterator already at
  // its end, so a missing folder reads as one without a match. If two entries differ in case only,
  // the first one the iterator yields wins.
  for (const auto& entry : fs::directory_iterator(dir, error)) {
    if (Folded(entry.path().filename().string()) == Folded(name)) return entry.path();
  }
  return std::nullopt;
}

std::optional<std::string> ReadBoardFile(const fs::path& board, const std::string& name) {
  auto path = FindIgnoringCase(board, name);
  if (!path) return std::nullopt;
  return ReadFile(*path);
}

std::string Describe(const SettingsView& s) {
  std::ostringstream out;
  out << "{date '" << s.last_run_date << "', reset days " << s.reset_days << ", counter "
      << s.day_counter << "}";
  return out.str();
}

Problems CheckPostCounts(const std::optional<std::string>& bytes) {
  if (!bytes) return {"TOLVANE.DAT is missing"};
  Problems problems;
  // A size that is not whole records is reported without returning, since the list may still be
  // readable and its names worth checking. Without a sentinel there is no list, so that case does
  // return.
  if (bytes->size() % kPosterRecordSize != 0) {
    problems.push_back("TOLVANE.DAT is " + std::to_string(bytes->size()) +
                       " bytes, not whole records");
  }
  auto list = PosterList(*bytes);
  if (!list) {
    problems.push_back("TOLVANE.DAT has no sentinel");
    return problems;
  }
  std::set<std::string> names;
  // The bound leaves out the last entry, the sentinel, whose name is not checked. Writing i + 1 <
  // size() instead of i < size() - 1 keeps an empty list from wrapping around.
  for (size_t i = 0; i + 1 < list->size(); ++i) {
    if ((*list)[i].name.empty()) problems.push_back("TOLVANE.DAT holds an empty name");
    // insert reports false when the name is already in the set, so a name held three times gives
    // two problems. The comparison is exact, including case.
    if (!names.insert((*list)[i].name).second) {
      problems.push_back("TOLVANE.DAT holds the name '" + (*list)[i].name + "' twice");
    }
  }
  return problems;
}

// The file with the count of every record through the sentinel at 0.
std::string ResetCounts(std::string file) {
  // The bound skips a partial record at the end, which keeps the writes inside the string. Bytes
  // 256 and 257 are the count and 258 the end flag; the flag is tested after the count is cleared,
  // so the sentinel is reset too and the records behind it keep their bytes.
  for (size_t offset = 0; offset + kPosterRecordSize <= file.size(); offset += kPosterRecordSize) {
    file[offset + 256] = 0;
    file[offset + 257] = 0;
    if (file[offset + 258] != 0) break;
  }
  return file;
}

// A copy's name in the history folder: TOLVANE-YYYY-MM-DD[-N].DAT.
bool IsHistoryCopyName(const std::string& name) {
  static const std::regex pattern("TOLVANE-[0-9]{4}-[0-9]{2}-[0-9]{2}(-[0-9]+)?\\.DAT");
  return std::regex_match(name, pattern);
}

// The files of BOARD's history folder, by name.
std::vector<std::pair<std::string, std::string>> HistoryCopies(const fs::path& board) {
  std::vector<std::pair<std::string, std::string>> copies;
  auto folder = FindIgnoringCase(board, "history");
  if (!folder) return copies;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(*folder, error)) {
    // A file that cannot be read is still listed, with empty bytes, so callers can judge its name.
    copies.emplace_back(entry.path().filename().string(), ReadFile(entry.path()).value_or(""));
  }
  return copies;
}

// Where the display files of the settings in RUN lie, relative to the board.
struct DisplayFiles {
  fs::path relative_dir;
  std::vector<std::string> names;
};

// The display directory and the published names; no names when no
// display type is set.
DisplayFiles DisplayFilesOf(const fs::path& run, const std::string& settings) {
  SettingsView s = DecodeSettings(settings);
  DisplayFiles files;
  // The path is worked out from the text alone, without touching the disk: /b/run/show against
  // /b/run gives "show", and the board itself gives ".". Being relative, it can be joined to the
  // old and new boards as well as to the run's own.
  files.relative_dir = fs::path(s.display_dir).lexically_relative(run);
  // The directory is already set here; the empty name list is what tells CheckNoScratch that no
  // display type is in use and that TRANS.FER may stay.
  if (s.display_ext != ".ANS" && s.display_ext != ".BBS") return files;
  files.names.push_back(s.display_file_name);
  std::string duplicate = DuplicateName(s.display_ext, s.display_file_name);
  if (!duplicate.empty()) files.names.push_back(duplicate);
  return files;
}

}  // namespace

bool OnlyNotes(const Problems& problems) {
  // An empty list passes as well, because all_of is true when there is nothing to test.
  return std::all_of(problems.begin(), problems.end(),
                     [](const std::string& problem) { return problem.starts_with(kNote); });
}

std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  // Inserting the buffer of an empty file sets the fail bit on the output stream, but str() still
  // returns an empty string, so an empty file is not taken for a missing one.
  bytes << in.rdbuf();
  return bytes.str();
}

BoardImage ReadBoard(const fs::path& board) {
  return {ReadBoardFile(board, "MOTLEY.LOG"), ReadBoardFile(board, "TOLVANE.DAT"),
          ReadBoardFile(board, "SYSOP.DAT")};
}

std::string TodayText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
  return DateText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::vector<std::string> LoggedLines(const std::string& log_bytes) {
  std::vector<std::string> lines;
  for (std::string& line : ReadDosLines(log_bytes)) {
    if (!IsMarkerLine(line)) lines.push_back(std::move(line));
  }
  return lines;
}

Problems CheckWhole(const fs::path& board) {
  BoardImage image = ReadBoard(board);
  Problems problems = CheckPostCounts(image.post_counts);
  if (!image.settings) {
    problems.push_back("SYSOP.DAT is missing");
  } else if (image.settings->size() != kSettingsRecordSize) {
    problems.push_back("SYSOP.DAT is " + std::to_string(image.settings->size()) + " bytes");
  }
  if (!image.log) problems.push_back("MOTLEY.LOG is missing");
  return problems;
}

Problems CompareWithModel(const BoardImage& before, const fs::path& after,
                          const std::string& today) {
  RunOutcome expected = ModelUpdateRun(before, today);
  if (expected.end != RunEnd::kFinished) return {"the model does not finish on this board"};
  BoardImage got = ReadBoard(after);
  Problems problems;
  // These are optionals, so a file missing on one side counts as a difference, and one missing on
  // both sides as equal.
  if (got.log != expected.board.log) problems.push_back("MOTLEY.LOG differs from the model");
  if (got.post_counts != expected.board.post_counts) {
    auto want = PosterList(expected.board.post_counts.value_or(""));
    auto have = PosterList(got.post_counts.value_or(""));
    // Both lists are decoded again to tell a wrong name, count or end flag from a difference in
    // bytes that the decoded fields do not cover. The size test must come before std::equal, which
    // would otherwise read past the end of a shorter list.
    bool same_list =
        want && have && want->size() == have->size() &&
        std::equal(want->begin(), want->end(), have->begin(),
                   [](const PosterView& a, const PosterView& b) {
                     return a.name == b.name && a.count == b.count && a.end_flag == b.end_flag;
                   });
    problems.push_back(same_list ? "TOLVANE.DAT differs from the model in bytes outside the fields"
                                 : "TOLVANE.DAT differs from the model");
  }
  if (!got.settings || got.settings->size() != expected.board.settings->size()) {
    problems.push_back("SYSOP.DAT is missing or of another size");
  } else {
    SettingsView want = DecodeSettings(*expected.board.settings);
    SettingsView have = DecodeSettings(*got.settings);
    if (!(want == have)) {
      problems.push_back("SYSOP.DAT holds " + Describe(have) + ", the model " + Describe(want));
    }
  }
  // The transfer list is compared just for runs without a display type, the same case in which
  // CheckNoScratch lets it stay.
  std::string ext = DecodeSettings(*expected.board.settings).display_ext;
  if (ext != ".ANS" && ext != ".BBS") {
    auto transfer = ReadBoardFile(after, "trans.fer");
    if (transfer != expected.transfer_list) problems.push_back("trans.fer differs from the model");
  }
  return problems;
}

Problems CompareAppended(const fs::path& initial, const std::string& written,
                         const fs::path& final_board, const std::string& today) {
  BoardImage before = ReadBoard(initial);
  // A missing log counts as empty, so before.log holds a value from here on and can be
  // dereferenced below.
  before.log = before.log.value_or("") + written;
  Problems problems = CompareWithModel(before, final_board, today);
  BoardImage got = ReadBoard(final_board);
  // A log that one run had to write anew has its lines CR LF-ended, and
  // the LF-only lines appended since keep their line ends as the marker
  // moves over them in place: one run over everything would end them all
  // with CR LF. The same lines with other line ends are no loss.
  const std::string model_log = *ModelUpdateRun(before, today).board.log;
  const auto same_lines = [](const std::string& a, const std::string& b) {
    return JoinDosLines(ReadDosLines(a)) == JoinDosLines(ReadDosLines(b));
  };
  for (std::string& problem : problems) {
    // The match is on the exact text CompareWithModel pushes. If that wording changes there, it
    // must change here too, or a difference in line ends becomes a failure instead of a note.
    if (problem == "MOTLEY.LOG differs from the model" && got.log &&
        same_lines(*got.log, model_log)) {
      problem = std::string(kNote) + "MOTLEY.LOG differs from the model in line ends only";
    }
  }
  std::vector<std::string> want = LoggedLines(*before.log);
  std::vector<std::string> have = LoggedLines(got.log.value_or(""));
  if (want != have) {
    // Starts with every wanted line and strikes one out for each line found; what remains was
    // lost, and what finds no partner is extra. Wanted A, B, B against found B, A, A leaves one B
    // lost and one A extra. Lines merely out of order give 0 and 0, yet are still reported because
    // the vectors differ.
    std::multiset<std::string> missing(want.begin(), want.end());
    std::multiset<std::string> extra;
    for (const std::string& line : have) {
      auto at = missing.find(line);
      if (at != missing.end()) {
        // Erasing by iterator removes a single copy; erasing by value would remove every equal
        // line and hide a lost duplicate.
        missing.erase(at);
      } else {
        extra.insert(line);
      }
    }
    // The form with four iterators stops at the end of the shorter list. If the log has the wanted
    // lines and then more, the position is one past the wanted count and no wanted text is quoted.
    auto diverge = std::mismatch(want.begin(), want.end(), have.begin(), have.end());
    problems.push_back(
        "MOTLEY.LOG: " + std::to_string(missing.size()) + " lines lost, " +
        std::to_string(extra.size()) + " lines extra or doubled, first difference at line " +
        std::to_string(diverge.first - want.begin() + 1) + " of " + std::to_string(want.size()) +
        (diverge.first != want.end() ? " (want '" + *diverge.first + "')" : ""));
  }
  RunOutcome expected = ModelUpdateRun(before, today);
  // Adds up the counts of a whole list, or gives 0 when the file is missing or has no sentinel.
  // Comparing sums shows how many actions were lost or doubled, which the model comparison does
  // not say.
  auto total = [](const std::optional<std::string>& file) {
    long sum = 0;
    if (auto list = PosterList(file.value_or(""))) {
      for (const PosterView& p : *list) sum += p.count;
    }
    return sum;
  };
  long want_total = total(expected.board.post_counts);
  long have_total = total(got.post_counts);
  if (want_total != have_total) {
    problems.push_back(std::to_string(have_total) + " posting actions counted, " +
                       std::to_string(want_total) + " written");
  }
  return problems;
}

Problems CheckStopped(const fs::path& run, const fs::path& old_board, const fs::path& new_board) {
  BoardImage now = ReadBoard(run);
  BoardImage old_image = ReadBoard(old_board);
  BoardImage new_image = ReadBoard(new_board);
  bool journal = FindIgnoringCase(run, "TOLVANE.JNL").has_value();
  Problems problems;
  for (const std::string& problem : CheckPostCounts(now.post_counts)) {
    // A write cut short half-way through the commit tears the file; the
    // journal left beside it is what the next run repairs it from.
    problems.push_back(
        journal ? std::string(kNote) + problem + " (the journal is left to repair it)" : problem);
  }
  // An automatic reset empties the totals before anything is counted; a
  // stop right behind it leaves the old list with its counts at 0, which
  // the next run resets again and counts into.
  std::optional<std::string> reset_image;
  if (old_image.post_counts && old_image.settings) {
    // The model runs with the date the new board recorded, not with the clock, so it makes the
    // same reset decision even if the day has changed since.
    RunOutcome model = ModelUpdateRun(old_image, DecodeSettings(*new_image.settings).last_run_date);
    if (model.reset_done) reset_image = ResetCounts(*old_image.post_counts);
  }
  // A missing file was reported above, so it is not reported twice. When no reset was due,
  // reset_image is empty and differs from any file present, so the zeroed list is not accepted.
  if (now.post_counts && now.post_counts != old_image.post_counts &&
      now.post_counts != new_image.post_counts && now.post_counts != reset_image && !journal) {
    problems.push_back("TOLVANE.DAT is neither the old nor the new one, and no journal is left");
  }
  if (!now.settings || now.settings->size() != kSettingsRecordSize) {
    problems.push_back("SYSOP.DAT is missing or not 1134 bytes");
  } else {
    SettingsView s = DecodeSettings(*now.settings);
    // The whole record must equal one side; a mix of old and new fields fails, and a journal does
    // not excuse it.
    if (!(s == DecodeSettings(*old_image.settings)) &&
        !(s == DecodeSettings(*new_image.settings))) {
      problems.push_back("SYSOP.DAT holds " + Describe(s) + ", neither the old nor the new record");
    }
  }
  // While a journal is left, the log may be half-way through its
  // in-place move; the journal holds what the next run puts back.
  if (!now.log) {
    problems.push_back("MOTLEY.LOG is missing");
  } else if (!journal && LoggedLines(*now.log) != LoggedLines(*old_image.log) &&
             LoggedLines(*now.log) != LoggedLines(*new_image.log)) {
    problems.push_back("MOTLEY.LOG lost, doubled or changed a line, and no journal is left");
  }
  DisplayFiles files = DisplayFilesOf(run, *old_image.settings);
  for (const std::string& name : files.names) {
    auto have = ReadFile(run / files.relative_dir / name);
    auto old_file = ReadFile(old_board / files.relative_dir / name);
    auto new_file = ReadFile(new_board / files.relative_dir / name);
    // Missing files compare equal too: if the old board had not published this file yet, its
    // absence after the stop passes. A journal makes no difference here.
    if (have == old_file || have == new_file) continue;
    problems.push_back(!have ? "the display file " + name + " is missing"
                             : "the display file " + name + " is neither the old nor the new one");
  }
  return problems;
}

namespace {

// CRC-32C bit by bit, as the note's layout gives it.
uint32_t Castagnoli(std::string_view bytes) {
  // Starting from all ones and inverting at the end gives 0 for empty input, which is the
  // fingerprint of both ranges when the marker stands at byte 0.
  uint32_t crc = 0xFFFFFFFFu;
  for (char byte : bytes) {
    // The cast prevents sign extension: where char is signed, 0xAF would otherwise turn into
    // 0xFFFFFFAF and spoil the upper bits.
    crc ^= static_cast<unsigned char>(byte);
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied for set bits without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0x82F63B78u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Reads N bytes, lowest first: 0x10 0x27 gives 0x2710, or 10000. There is no bounds check, so the
// caller must know that AT + N lies within the string.
uint64_t Little(const std::string& bytes, size_t at, size_t n) {
  uint64_t value = 0;
  for (size_t i = 0; i < n; ++i) {
    value |= uint64_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
  }
  return value;
}

// The offset of the log's first marker line, as the text rules split
// it (CR, CR LF or LF end a line; 0x1A ends the text).
std::optional<uint64_t> FirstMarkerLine(const std::string& log) {
  size_t start = 0;
  // Without a 0x1A, find returns npos, the largest value, and min falls back to the size of the
  // log.
  const size_t text_end = std::min(log.find('\x1A'), log.size());
  while (start < text_end) {
    size_t end = log.find_first_of("\r\n", start);
    if (end == std::string::npos || end >= text_end)
      return std::nullopt;  // no line end: incomplete
    if (IsMarkerLine(log.substr(start, end - start))) return start;
    // Steps over CR LF as one line end and over a lone CR or LF as one byte. In "AB\r\n\xAF\r\n"
    // the first line ends at 2, the next starts at 4, and 4 is returned.
    start = end + (log[end] == '\r' && end + 1 < log.size() && log[end + 1] == '\n' ? 2 : 1);
  }
  return std::nullopt;
}

// Whether NOTE, a whole note, describes LOG, the bytes of the file ST
// describes: the same file, no shorter, the same fingerprints and the
// EndMarker line at the noted place.
bool NoteFits(const std::string& note, const std::string& log, const struct stat& st) {
  // After the 8-byte tag come device at 8, inode at 16, log size at 24, marker offset at 32, the
  // two fingerprints at 40 and 44, and the note's own checksum at 60.
  const uint64_t size = Little(note, 24, 8);
  const uint64_t marker = Little(note, 32, 8);
  // The second fingerprint covers up to 4096 bytes right before the marker, the first up to 4096
  // from the start of the log. A marker at 10000 gives 5904 to 9999 and 0 to 4095; one at 100
  // makes both cover 0 to 99.
  const uint64_t front = marker - std::min<uint64_t>(marker, 4096);
  const std::string_view bytes = log;
  // The order matters: the size tests must pass before compare and substr, which throw when they
  // start beyond the end. The log may be longer than noted, since lines can be appended behind the
  // marker.
  return Little(note, 8, 8) == static_cast<uint64_t>(st.st_dev) &&
         Little(note, 16, 8) == static_cast<uint64_t>(st.st_ino) && log.size() >= size &&
         marker + 3 <= size && log.compare(marker, 3, "\xAF\r\n") == 0 &&
         Little(note, 40, 4) == Castagnoli(bytes.substr(0, std::min<uint64_t>(marker, 4096))) &&
         Little(note, 44, 4) == Castagnoli(bytes.substr(front, marker - front));
}

bool WholeNote(const std::string& note) {
  // The length is tested first because Little reads up to byte 63. The checksum covers the 60
  // bytes before it, so changing any field means computing it again.
  return note.size() == 64 && note.substr(0, 8) == "TOLVMRK1" &&
         Little(note, 60, 4) == Castagnoli(std::string_view(note).substr(0, 60));
}

// TOLVANE.MRK after a finished run: whole, describing the log beside it,
// and the noted place the first marker line, which a read of the whole
// log would find.
Problems CheckMarkerNote(const fs::path& board) {
  Problems problems;
  const std::optional<std::string> note = ReadBoardFile(board, "TOLVANE.MRK");
  // A board without a note passes; the note is optional.
  if (!note) return problems;
  if (!WholeNote(*note)) {
    problems.push_back("TOLVANE.MRK is damaged");
    return problems;
  }
  const std::optional<fs::path> log_path = FindIgnoringCase(board, "MOTLEY.LOG");
  struct stat st;
  if (!log_path || stat(log_path->c_str(), &st) != 0) {
    problems.push_back("TOLVANE.MRK stands without a log");
    return problems;
  }
  const std::string log = ReadFile(*log_path).value_or("");
  const uint64_t marker = Little(*note, 32, 8);
  if (!NoteFits(*note, log, st)) {
    // NoteFits proves that a marker stands at the noted place, not that it is the first one, so
    // the log is also searched from its start. Finding no marker counts as a mismatch too.
    problems.push_back("TOLVANE.MRK does not describe the log a finished run left");
  } else if (FirstMarkerLine(log) != marker) {
    problems.push_back("TOLVANE.MRK puts the marker at byte " + std::to_string(marker) +
                       ", where a read of the whole log does not find it");
  }
  return problems;
}

}  // namespace

void MoveMarkerNote(const fs::path& board) {
  const std::optional<fs::path> note_path = FindIgnoringCase(board, "TOLVANE.MRK");
  const std::optional<fs::path> log_path = FindIgnoringCase(board, "MOTLEY.LOG");
  struct stat st;
  if (!note_path || !log_path || stat(log_path->c_str(), &st) != 0) return;
  std::string note = ReadFile(*note_path).value_or("");
  if (!WholeNote(note)) return;
  auto put = [&](size_t at, uint64_t value, size_t n) {
    // The reverse of Little: stores the lowest byte first.
    for (size_t i = 0; i < n; ++i) note[at + i] = static_cast<char>(value >> (8 * i));
  };
  put(8, static_cast<uint64_t>(st.st_dev), 8);
  put(16, static_cast<uint64_t>(st.st_ino), 8);
  // Must come after the two writes above, as the checksum covers them. Size, marker and
  // fingerprints stay, because they describe contents rather than the file's identity.
  put(60, Castagnoli(std::string_view(note).substr(0, 60)), 4);
  std::ofstream(*note_path, std::ios::binary | std::ios::trunc) << note;
}

std::optional<uint64_t> NotedMarker(const fs::path& board) {
  const std::optional<std::string> note = ReadBoardFile(board, "TOLVANE.MRK");
  const std::optional<fs::path> log_path = FindIgnoringCase(board, "MOTLEY.LOG");
  struct stat st;
  if (!note || !WholeNote(*note) || !log_path || stat(log_path->c_str(), &st) != 0) {
    return std::nullopt;
  }
  if (!NoteFits(*note, ReadFile(*log_path).value_or(""), st)) return std::nullopt;
  return Little(*note, 32, 8);
}

Problems CheckNoScratch(const fs::path& board) {
  // Names here are in capitals because directory entries are folded before the lookup.
  std::set<std::string> allowed = {"SYSOP.DAT", "TOLVANE.DAT", "MOTLEY.LOG",
                                   "DOOR.CTL",  "TOP10.BBS",   "TOP10.ANS",
                                   "TOP10.ASC", "TOLVANE.LCK", "TOLVANE.MRK"};
  auto settings = ReadBoardFile(board, "SYSOP.DAT");
  DisplayFiles display;
  // A missing or short settings file is not decoded. The display then stays empty, which permits
  // TRANS.FER and skips the second scan.
  if (settings && settings->size() >= kSettingsRecordSize)
    display = DisplayFilesOf(board, *settings);
  if (display.names.empty()) allowed.insert("TRANS.FER");
  std::set<std::string> published;
  for (const std::string& name : display.names) published.insert(Folded(name));
  Problems problems;
  auto scan = [&](const fs::path& dir, bool is_display_dir) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error)) {
      std::string name = Folded(entry.path().filename().string());
      if (entry.is_directory()) {
        // The display directory inside the board is passed over here and scanned by the second
        // call, under its own stricter list.
        if (entry.path().filename() == display.relative_dir) continue;
        if (!is_display_dir && name == "HISTORY") {
          for (const auto& [copy, bytes] : HistoryCopies(board)) {
            if (!IsHistoryCopyName(copy)) {
              problems.push_back("a scratch file " + (entry.path() / copy).string() + " is left");
            }
          }
          continue;
        }
        problems.push_back("a directory " + entry.path().string() + " is left");
        continue;
      }
      // In a separate display directory just the published names may stand. On the board its own
      // files may, and the published ones as well when the display directory is the board itself.
      bool ok = is_display_dir ? published.count(name) > 0
                               : allowed.count(name) > 0 ||
                                     (display.relative_dir == "." && published.count(name));
      if (!ok) problems.push_back("a scratch file " + entry.path().string() + " is left");
    }
  };
  scan(board, false);
  if (!display.relative_dir.empty() && display.relative_dir != ".") {
    scan(board / display.relative_dir, true);
  }
  for (std::string& problem : CheckMarkerNote(board)) problems.push_back(std::move(problem));
  return problems;
}

Problems CheckHistory(const fs::path& run, const fs::path& reference, const fs::path& original) {
  const std::optional<std::string> standing = ReadBoardFile(original, "TOLVANE.DAT");
  Problems problems;
  bool kept = false;
  for (const auto& [name, bytes] : HistoryCopies(run)) {
    if (!IsHistoryCopyName(name)) {
      problems.push_back("history/" + name + " is not a copy's name");
    } else if (standing && bytes == *standing) {
      kept = true;
    } else if (!standing || bytes != ResetCounts(*standing)) {
      // A copy with reset counts is accepted but does not set kept, so a run that holds nothing
      // else still fails when the reference has a copy.
      problems.push_back("history/" + name + " is neither the old TOLVANE.DAT nor the reset one");
    }
  }
  // The undisturbed run decides whether a copy is due at all; how many it made plays no part, as a
  // rerun may add another.
  const bool wanted = !HistoryCopies(reference).empty();
  if (wanted && !kept) problems.push_back("no copy of the old TOLVANE.DAT is kept in history");
  if (!wanted && !HistoryCopies(run).empty()) {
    problems.push_back("history holds copies, but an undisturbed run keeps none");
  }
  return problems;
}

}  // namespace tolvane::proof
