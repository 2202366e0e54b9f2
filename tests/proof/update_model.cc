/*
 * Computes in memory what one update run does to the settings, log and poster files.
 * ModelUpdateRun advances the day counter, splits the log at its marker, moves the marker behind
 * the complete lines and tallies the lines that stood after it. Those lines pass through
 * StripDate, Tally::Run turns them into merges, and Tally::Merge applies these to fixed-size
 * records held in a RecordImage. A read past the last whole record throws Stop, which
 * ModelUpdateRun and ModelMerges catch and turn into their result. The encoders and decoders share
 * the offsets and the GetText, PutText and 16-bit helpers with the run.
 */
#include "proof/update_model.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace tolvane::proof {

namespace {

// Also the capacity of the long text fields, the most a single length byte can state.
constexpr size_t kMaxLine = 255;
// One length byte and 255 text bytes come first; the two count bytes and the flag at 258 then make
// up the 259-byte record.
constexpr size_t kCountOffset = 256;
constexpr size_t kFlagOffset = 258;
constexpr size_t kDateCut = 79;
constexpr int kReadPastEnd = 100;
constexpr int kFileNotFound = 2;

// Settings field offsets and widths (length byte included).
constexpr size_t kLastRunDate = 0;
constexpr size_t kResetDays = 256;
constexpr size_t kDayCounter = 258;
constexpr size_t kDisplayExt = 260;
constexpr size_t kDisplayFileName = 516;
constexpr size_t kDisplayDir = 772;
constexpr size_t kExcludedFirst = 1028;
constexpr size_t kExcludedWidth = 21;
// Five excluded names of 21 bytes fill 1028 to 1132, so this flag is the last byte of the
// 1134-byte record.
constexpr size_t kCreatedFlag = 1133;

// The leading blank keeps " 1/" from matching inside " 11/". The order matters: StripDate lets the
// last matching entry win.
const std::array<std::string_view, 12> kDatePatterns = {
    " 1/", " 2/", " 3/", " 4/", " 5/", " 6/", " 7/", " 8/", " 9/", " 10/", " 11/", " 12/"};

// A stop of the modelled run with a run-time error.
struct Stop {
  // Becomes RunOutcome::error_code when it ends an update run.
  int code;
};

// Low byte first. Going through uint8_t keeps a byte of 0x80 or more from being sign-extended into
// the other half: FF FF gives -1. The offset is not checked, so both bytes must exist.
int16_t GetInt16(std::string_view bytes, size_t offset) {
  auto lo = static_cast<uint8_t>(bytes[offset]);
  auto hi = static_cast<uint8_t>(bytes[offset + 1]);
  return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

void PutInt16(std::string& bytes, size_t offset, int16_t value) {
  auto bits = static_cast<uint16_t>(value);
  bytes[offset] = static_cast<char>(bits & 0xFF);
  bytes[offset + 1] = static_cast<char>(bits >> 8);
}

// The stored length is cut to the field's capacity, so a length byte of 200 in a 20-character
// field yields 20 characters and never runs into the next field.
std::string GetText(std::string_view bytes, size_t offset, size_t capacity) {
  size_t length = std::min<size_t>(static_cast<uint8_t>(bytes[offset]), capacity);
  return std::string(bytes.substr(offset + 1, length));
}

// Writes the text and its length byte; the bytes behind it stay.
void PutText(std::string& bytes, size_t offset, size_t capacity, std::string_view text) {
  text = text.substr(0, std::min(text.size(), capacity));
  bytes[offset] = static_cast<char>(text.size());
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset + 1));
}

// Adds in int and clamps before narrowing: 32760 + 10 gives 32767 instead of wrapping to a
// negative count.
int16_t AddSaturating(int16_t total, int add) {
  int sum = std::clamp(total + add, -32768, 32767);
  return static_cast<int16_t>(sum);
}

// TOLVANE.DAT as the record operations see it: whole records only, a
// read beyond the last whole record stops the run.
class RecordImage {
 public:
  // Holds its own copy of the file, so a caller must take bytes() back to keep the changes.
  explicit RecordImage(std::string bytes) : bytes_(std::move(bytes)) {}

  std::string Read(size_t index) const {
    // A partial record at the end cannot be read: in 600 bytes, records 0 and 1 end at 518, and
    // record 2 would need 777.
    if ((index + 1) * kPosterRecordSize > bytes_.size()) throw Stop{kReadPastEnd};
    return bytes_.substr(index * kPosterRecordSize, kPosterRecordSize);
  }
  void Write(size_t index, const std::string& record) {
    size_t offset = index * kPosterRecordSize;
    // Writing behind the end grows the file, and a partial last record is overwritten from its
    // start. This is how the list gets longer.
    if (bytes_.size() < offset + kPosterRecordSize) bytes_.resize(offset + kPosterRecordSize, '\0');
    std::copy(record.begin(), record.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

bool IsEnd(const std::string& record) { return record[kFlagOffset] != 0; }

// The record operations and the tally on top of them.
class Tally {
 public:
  explicit Tally(RecordImage& file) : file_(file) {}

  // Searches from the first record up to the sentinel and adds to the first record with this exact
  // name, else appends one. The end flag is tested before the name, so text left in the sentinel
  // never counts as a match. A file without a sentinel throws Stop before anything is written.
  void Merge(const std::string& name, int count) {
    std::string current;
    for (size_t i = 0;; ++i) {
      current = file_.Read(i);
      if (IsEnd(current)) break;
      if (GetText(current, 0, kMaxLine) == name) {
        PutInt16(current, kCountOffset, AddSaturating(GetInt16(current, kCountOffset), count));
        file_.Write(i, current);
        return;
      }
    }
    // Finds the same record the loop stopped at, since nothing was written in between.
    size_t sentinel = FindSentinel();
    // The new poster is built in the record buffer, which still holds the
    // sentinel just read; the fresh sentinel comes from a zeroed buffer.
    PutText(current, 0, kMaxLine, name);
    // Replaces the sentinel's count, adding nothing to it. The count must fit 16 bits, as this
    // cast does not clamp.
    PutInt16(current, kCountOffset, static_cast<int16_t>(count));
    current[kFlagOffset] = 0;
    file_.Write(sentinel, current);
    // With the sentinel at record 3, the new poster takes record 3 and the new sentinel record 4,
    // over whatever stood there. Without this write the list would have no end.
    file_.Write(sentinel + 1, EncodePoster("", 0, 1));
  }

  // Gives the number of whole records when none has its end flag set.
  size_t FindSentinel() const {
    size_t whole = file_.bytes().size() / kPosterRecordSize;
    for (size_t i = 0; i < whole; ++i) {
      if (IsEnd(file_.Read(i))) return i;
    }
    return whole;
  }

  // CALLER, when not empty, is the caller named last in front of the
  // harvest: action lines before the harvest's first name line are his.
  void Run(const std::vector<std::string>& lines, const std::string& caller) {
    size_t next = 0;
    auto read = [&]() -> std::string {
      // Past the end this yields an empty line, which ClassifyLine calls a name. That ends the
      // inner loop when the harvest holds action lines only and no caller is known.
      return next < lines.size() ? lines[next++] : std::string();
    };
    std::string name = caller;
    int pending = 0;
    bool name_seen = !caller.empty();
    while (next < lines.size()) {
      // Until a name is known, this loop reads on; after that it takes one line per pass, so each
      // line causes its own merge. "ANN", "posting", "read" merge 0, 1 and 0 for ANN: the name
      // line alone already enters her in the list, and her total grows by 1.
      do {
        std::string line = read();
        switch (ClassifyLine(line)) {
          case LineKind::kPosting:
            pending = AddSaturating(static_cast<int16_t>(pending), 1);
            break;
          case LineKind::kReading:
            break;
          case LineKind::kName:
            name = line;
            // Drops postings counted before the first name, which belong to nobody.
            pending = 0;
            name_seen = true;
            break;
        }
      } while (!name_seen);
      // The name is empty when the lines ran out before a name came; nothing is merged then.
      if (!name.empty()) Merge(name, pending);
      pending = 0;
    }
  }

 private:
  RecordImage& file_;
};

// Writes before testing the flag, so the sentinel's count is zeroed too. Names and flags stay.
void ResetTotals(RecordImage& file) {
  for (size_t i = 0;; ++i) {
    std::string record = file.Read(i);
    PutInt16(record, kCountOffset, 0);
    file.Write(i, record);
    if (IsEnd(record)) return;
  }
}

// Gives two lines per record, name and count, and includes the sentinel: one written by Merge adds
// an empty line and "0" at the end.
std::string TransferList(const RecordImage& file) {
  std::string out;
  for (size_t i = 0;; ++i) {
    std::string record = file.Read(i);
    out += GetText(record, 0, kMaxLine) + "\r\n";
    out += std::to_string(GetInt16(record, kCountOffset)) + "\r\n";
    if (IsEnd(record)) return out;
  }
}

// The caller named last in front of the harvest: the last line there
// that, with its date stripped, is a name line (marker lines aside).
std::string CallerBefore(const std::vector<std::string>& lines,
                         std::vector<std::string>::const_iterator harvest_start) {
  for (auto line = harvest_start; line != lines.begin();) {
    --line;
    if (IsMarkerLine(*line)) continue;
    std::string stripped = StripDate(*line);
    // The test for empty is needed because ClassifyLine takes an empty line for a name.
    if (!stripped.empty() && ClassifyLine(stripped) == LineKind::kName) return stripped;
  }
  return "";
}

// The day counter step on the settings record; may reset the totals.
// Returns whether it did.
bool AdvanceDayCounter(std::string& settings, std::optional<std::string>& post_counts,
                       const std::string& today) {
  // A second run under the same date text leaves the counter alone, so it counts dates with a run
  // and not runs.
  if (today == GetText(settings, kLastRunDate, kMaxLine)) return false;
  int16_t reset_days = GetInt16(settings, kResetDays);
  int16_t counter = GetInt16(settings, kDayCounter);
  if (reset_days > 0) counter = static_cast<int16_t>(counter + 1);
  // With reset_days 7, a counter of 7 becomes 8, which exceeds 7, so the totals are cleared and
  // this day counts as day 1 of the next round.
  bool reset = reset_days > 0 && counter > reset_days;  // a negative count never resets
  if (reset) {
    // A missing count file is a run-time error only when a reset is due; otherwise the caller
    // reports it as its own kind of end.
    if (!post_counts) throw Stop{kFileNotFound};
    RecordImage file(*post_counts);
    ResetTotals(file);
    // Stored only after ResetTotals came through, so a Stop inside it leaves the counts untouched.
    post_counts = file.bytes();
    counter = 1;
  }
  PutInt16(settings, kDayCounter, counter);
  return reset;
}

}  // namespace

bool IsMarkerLine(std::string_view line) {
  if (line.empty() || line[0] != kMarkerByte) return false;
  // The marker byte alone passes, since all_of holds for an empty range.
  return std::all_of(line.begin() + 1, line.end(), [](char c) { return c == ' '; });
}

std::vector<std::string> ReadDosLines(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t i = 0;
  const size_t n = bytes.size();
  auto at_end = [&] { return i >= n || bytes[i] == '\x1A'; };
  while (!at_end()) {
    std::string line;
    while (!at_end()) {
      char c = bytes[i++];
      if (c == '\r') {
        if (!at_end() && bytes[i] == '\n') ++i;
        break;
      }
      if (c == '\n') break;
      // Characters past 255 are read and dropped, so a long line stays one line and does not spill
      // into a second.
      if (line.size() < kMaxLine) line.push_back(c);
    }
    // Keeps a last line without a line end, unlike SplitLog.
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string JoinDosLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

LogText SplitLog(std::string_view bytes) {
  LogText text;
  const size_t n = bytes.size();
  // find gives npos without a 0x1A, and min turns that into the full size. Both limits are needed
  // below: a CR right before 0x1A ends its line, while a CR as the file's last byte does not.
  const size_t text_end = std::min(bytes.find('\x1A'), n);
  size_t i = 0;
  while (i < text_end) {
    const size_t start = i;
    std::string line;
    bool ended = false;
    while (i < text_end) {
      char c = bytes[i++];
      if (c == '\r') {
        if (i < text_end && bytes[i] == '\n') {
          ++i;
        } else if (i == n) {
          break;  // a CR at the very end: its LF may be on the way
        }
        ended = true;
        break;
      }
      if (c == '\n') {
        ended = true;
        break;
      }
      if (line.size() < kMaxLine) line.push_back(c);
    }
    if (!ended && !IsMarkerLine(line)) {
      // Leaves the unfinished line to the tail: "ANN\r\nposting" gives the one line "ANN" and tail
      // 5.
      text.tail = start;
      return text;
    }
    text.lines.push_back(std::move(line));
    // The raw bytes keep what the 255-character cut removed, and stay index for index beside
    // lines.
    text.bytes.emplace_back(bytes.substr(start, i - start));
  }
  text.tail = i;
  return text;
}

// Picks one month pattern, then cuts at that pattern only. "ANN LEE 12/25/1996 10:00" has " 12/"
// at index 7 and becomes "ANN LEE".
std::string StripDate(std::string line) {
  std::string_view chosen;
  for (std::string_view pattern : kDatePatterns) {
    size_t at = line.find(pattern);
    // Only a pattern's first occurrence is looked at; one before index 4 rules that pattern out,
    // even if it occurs again later.
    if (at != std::string::npos && at >= 4) chosen = pattern;
  }
  if (chosen.empty()) return line;
  // Repeats because text behind the cut moves up and may hold the pattern again. Each pass
  // shortens the line, so the loop ends.
  for (;;) {
    size_t at = line.find(chosen);
    if (at == std::string::npos || at < 4) return line;
    line.erase(at, kDateCut);
  }
}

// The words match anywhere in the line, in lower case only, and the posting words win: "read
// reply" is a posting. Whatever matches nothing is a name, the empty line included, which
// Tally::Run relies on.
LineKind ClassifyLine(std::string_view line) {
  auto has = [&](std::string_view word) { return line.find(word) != std::string_view::npos; };
  if (has("posting") || has("reply") || has("add")) return LineKind::kPosting;
  if (has("read")) return LineKind::kReading;
  return LineKind::kName;
}

// AdvanceDayCounter compares dates as text, so one day must always be spelled the same way.
std::string DateText(int year, int month, int day) {
  return std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year);
}

PosterView DecodePoster(std::string_view record) {
  return {GetText(record, 0, kMaxLine), GetInt16(record, kCountOffset),
          static_cast<uint8_t>(record[kFlagOffset])};
}

// The sentinel is the last entry of the list, and records behind it are ignored. An empty file has
// no sentinel and gives nullopt.
std::optional<std::vector<PosterView>> PosterList(std::string_view file) {
  std::vector<PosterView> list;
  for (size_t offset = 0; offset + kPosterRecordSize <= file.size(); offset += kPosterRecordSize) {
    list.push_back(DecodePoster(file.substr(offset, kPosterRecordSize)));
    if (list.back().end_flag != 0) return list;
  }
  return std::nullopt;
}

std::string EncodePoster(std::string_view name, int16_t count, uint8_t end_flag) {
  std::string record(kPosterRecordSize, '\0');
  PutText(record, 0, kMaxLine, name);
  PutInt16(record, kCountOffset, count);
  record[kFlagOffset] = static_cast<char>(end_flag);
  return record;
}

// Reads fixed offsets without a size check, so the record must hold at least kSettingsRecordSize
// bytes.
SettingsView DecodeSettings(std::string_view record) {
  SettingsView s;
  s.last_run_date = GetText(record, kLastRunDate, kMaxLine);
  s.reset_days = GetInt16(record, kResetDays);
  s.day_counter = GetInt16(record, kDayCounter);
  s.display_ext = GetText(record, kDisplayExt, kMaxLine);
  s.display_file_name = GetText(record, kDisplayFileName, kMaxLine);
  s.display_dir = GetText(record, kDisplayDir, kMaxLine);
  for (size_t i = 0; i < 5; ++i) {
    s.excluded.push_back(GetText(record, kExcludedFirst + i * kExcludedWidth, 20));
  }
  s.created_flag = static_cast<uint8_t>(record[kCreatedFlag]);
  return s;
}

std::string EncodeSettings(const SettingsView& s) {
  std::string record(kSettingsRecordSize, '\0');
  PutText(record, kLastRunDate, kMaxLine, s.last_run_date);
  PutInt16(record, kResetDays, s.reset_days);
  PutInt16(record, kDayCounter, s.day_counter);
  PutText(record, kDisplayExt, kMaxLine, s.display_ext);
  PutText(record, kDisplayFileName, kMaxLine, s.display_file_name);
  PutText(record, kDisplayDir, kMaxLine, s.display_dir);
  // Entries missing from the vector stay zero and decode as empty names; entries after the fifth
  // are not written.
  for (size_t i = 0; i < 5 && i < s.excluded.size(); ++i) {
    PutText(record, kExcludedFirst + i * kExcludedWidth, 20, s.excluded[i]);
  }
  record[kCreatedFlag] = static_cast<char>(s.created_flag);
  return record;
}

std::optional<std::string> ModelMerges(std::string file,
                                       const std::vector<std::pair<std::string, int>>& merges) {
  RecordImage image(std::move(file));
  try {
    Tally tally(image);
    for (const auto& [name, count] : merges) tally.Merge(name, count);
  } catch (const Stop&) {
    // Gives up the whole image, including merges that had already succeeded.
    return std::nullopt;
  }
  return image.bytes();
}

RunOutcome ModelUpdateRun(const BoardImage& before, const std::string& today) {
  RunOutcome outcome;
  outcome.board = before;
  BoardImage after = before;
  try {
    if (!after.settings) throw Stop{kFileNotFound};
    if (after.settings->size() < kSettingsRecordSize) throw Stop{kReadPastEnd};
    std::string settings = after.settings->substr(0, kSettingsRecordSize);
    // Must come before today's date is stored, because it compares today with the stored date.
    outcome.reset_done = AdvanceDayCounter(settings, after.post_counts, today);
    PutText(settings, kLastRunDate, kMaxLine, today);
    // Saved ahead of the checks for missing files, so the date and counter move on even when the
    // run ends there. Bytes behind the record are kept.
    after.settings = settings + after.settings->substr(kSettingsRecordSize);

    if (!after.post_counts) {
      outcome.end = RunEnd::kPostCountsMissing;
      outcome.board = after;
      return outcome;
    }
    if (!after.log) {
      outcome.end = RunEnd::kLogMissing;
      outcome.board = after;
      return outcome;
    }

    // The log's complete lines; an unmarked log gets its marker in front
    // of all of them.
    LogText text = SplitLog(*after.log);
    std::vector<std::string>& lines = text.lines;
    auto marker = std::find_if(lines.begin(), lines.end(), IsMarkerLine);
    // The insert invalidates iterators, so marker is taken anew from its result. From here lines
    // has one entry more than text.bytes.
    if (marker == lines.end()) marker = lines.insert(lines.begin(), std::string(1, kMarkerByte));
    // Marker lines behind the first are nobody's lines, and go.
    std::vector<std::string> harvested;
    std::copy_if(marker + 1, lines.end(), std::back_inserter(harvested),
                 [](const std::string& line) { return !IsMarkerLine(line); });
    // The marker moves in place over the lines as they stand when it is
    // the one marker line, "»" CR LF, and every line ends with CR LF or LF
    // and holds at most 255 characters; else the log is written anew, the
    // lines cut and CR LF-ended.
    const auto count = [](const std::string& line_bytes) {
      // Measures the raw line without its line end, before any cut to 255.
      const bool crlf = line_bytes.size() >= 2 && line_bytes.ends_with("\r\n");
      return line_bytes.size() - (crlf ? 2 : 1);
    };
    // The index check matters for an empty log: the marker was put in, but text.bytes has no entry
    // to look at.
    bool in_place = !text.lines.empty() &&
                    std::count_if(lines.begin(), lines.end(), IsMarkerLine) == 1 &&
                    marker - lines.begin() < static_cast<std::ptrdiff_t>(text.bytes.size()) &&
                    text.bytes[static_cast<size_t>(marker - lines.begin())] == "\xAF\r\n";
    for (const std::string& line_bytes : text.bytes) {
      if (!line_bytes.ends_with('\n') || count(line_bytes) > kMaxLine) in_place = false;
    }
    if (lines.size() != text.bytes.size()) in_place = false;  // the marker was put in
    std::string moved;
    std::vector<std::string> kept;
    // One index serves both vectors, because in_place holds only when their sizes match.
    for (size_t i = 0; i < lines.size(); ++i) {
      if (IsMarkerLine(lines[i])) continue;
      kept.push_back(lines[i]);
      if (in_place) moved += text.bytes[i];
    }
    kept.push_back(std::string(1, kMarkerByte));
    // Either way the result is the lines, the marker, then the untouched tail. A log of "ANN",
    // marker, "posting" becomes "ANN", "posting", marker; moving in place keeps lone LF line ends,
    // rewriting turns them into CR LF.
    after.log = (in_place ? moved + "\xAF\r\n" : JoinDosLines(kept)) + after.log->substr(text.tail);

    for (const std::string& line : harvested) {
      std::string stripped = StripDate(line);
      // An empty line would pass for a name in Tally::Run and take the following postings away
      // from their caller.
      if (!stripped.empty()) outcome.tally_lines.push_back(std::move(stripped));
    }
    RecordImage file(*after.post_counts);
    // marker still points into lines, which has not changed since the insert; kept and harvested
    // are copies.
    outcome.carried_caller = CallerBefore(lines, marker);
    Tally(file).Run(outcome.tally_lines, outcome.carried_caller);
    outcome.transfer_list = TransferList(file);
    after.post_counts = file.bytes();
    outcome.board = after;
    outcome.end = RunEnd::kFinished;
  } catch (const Stop& stop) {
    outcome.end = RunEnd::kRuntimeError;
    outcome.error_code = stop.code;
    // Undoes the settings and log changes as well. The tally lines, carried caller and reset flag
    // keep what was set before the stop.
    outcome.board = before;
    outcome.transfer_list.reset();
  }
  return outcome;
}

}  // namespace tolvane::proof
