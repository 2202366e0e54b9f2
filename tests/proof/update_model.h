// An independent model of what one update run (/U) does to a board's
// files, for the proof suites: the differential check compares the
// program with it, and the crash and concurrency suites use it to know
// what an uninterrupted run must leave behind.
//
// It is written from the board's file rules alone and shares no code with
// the program: its own DOS line reader, its own record layout, its own
// date stripping and tally. It works on whole file images in memory and
// follows the rules step by step (marker, harvest, date stripping, the
// name-line/action-line tally with its first-name rule, the record
// operations with their in-place writes, the day counter and the
// automatic reset), so that a difference from the program shows up as a
// difference in bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvane::proof {

inline constexpr size_t kPosterRecordSize = 259;
inline constexpr size_t kSettingsRecordSize = 1134;
inline constexpr char kMarkerByte = '\xAF';

// The board's persistent files; nullopt for a file that does not exist.
struct BoardImage {
  std::optional<std::string> log;          // MOTLEY.LOG
  std::optional<std::string> post_counts;  // TOLVANE.DAT
  std::optional<std::string> settings;     // SYSOP.DAT
};

enum class RunEnd {
  kFinished,           // the counts are merged and trans.fer written
  kLogMissing,         // "error finding MOTLEY.LOG", exit code 0
  kPostCountsMissing,  // "» TOLVANE.DAT missing, ...", exit code 0
  kRuntimeError,       // the run-time error report; error_code says which
};

struct RunOutcome {
  RunEnd end = RunEnd::kFinished;
  int error_code = 0;
  BoardImage board;                          // the files after the run
  std::optional<std::string> transfer_list;  // trans.fer, when written
  std::vector<std::string> tally_lines;      // the harvested lines after date stripping
  bool reset_done = false;
  std::string carried_caller;  // the caller named in front of the harvest, if any
};

// One update run on BEFORE, with TODAY as the date text ("12/25/1996").
// Where the run would stop with a run-time error, the outcome names the
// error and the board is left as it was before the run, since a run that
// fails must change nothing that a later run cannot finish.
RunOutcome ModelUpdateRun(const BoardImage& before, const std::string& today);

// The lines of a text file as the board's programs read them: a line ends
// at CR (an LF right after it belongs to the line end) or at a lone LF, a
// line keeps at most 255 characters, and 0x1A ends the file.
std::vector<std::string> ReadDosLines(std::string_view bytes);

// The log as the update run harvests it: its complete lines, and where
// the bytes begin that stay behind the marker for a later run. A line is
// complete when a line end follows it; a CR at the file's very end is not
// yet one (its LF may be on the way), and 0x1A ends the text, so an
// incomplete last line and everything from a 0x1A on stay as they are,
// behind the marker. A last line that is a marker line is taken as
// complete: it is a marker that lost its line end.
struct LogText {
  std::vector<std::string> lines;
  std::vector<std::string> bytes;  // each line as it stands, its line end too
  size_t tail = 0;
};
LogText SplitLog(std::string_view bytes);

// A marker line: the byte 0xAF alone or followed by blanks only. Every
// other line is the title door's, whatever its first byte.
bool IsMarkerLine(std::string_view line);

// Lines joined with CR LF behind each.
std::string JoinDosLines(const std::vector<std::string>& lines);

// A log line without its date: the blank before the month and up to 79
// characters behind it are removed, when the date begins at position 5
// or later.
std::string StripDate(std::string line);

enum class LineKind { kPosting, kReading, kName };
LineKind ClassifyLine(std::string_view line);

// The date text of a day: month/day/year without leading zeros.
std::string DateText(int year, int month, int day);

// The record operations alone: MERGES (name, count) applied to the file
// one after another as the tally merges, FindPoster, then AddToPoster or
// AppendPoster; nullopt where a read runs past the end of the file.
std::optional<std::string> ModelMerges(std::string file,
                                       const std::vector<std::pair<std::string, int>>& merges);

// A decoded poster record, for the checkers.
struct PosterView {
  std::string name;
  int16_t count = 0;
  uint8_t end_flag = 0;
};
PosterView DecodePoster(std::string_view record);
// The list through its sentinel; nullopt when no record ends it.
std::optional<std::vector<PosterView>> PosterList(std::string_view file);

// A poster record with the name bytes behind the length zero.
std::string EncodePoster(std::string_view name, int16_t count, uint8_t end_flag);

// The settings fields the update run reads and writes.
struct SettingsView {
  std::string last_run_date;
  int16_t reset_days = 0;
  int16_t day_counter = 0;
  std::string display_ext;
  std::string display_file_name;
  std::string display_dir;
  std::vector<std::string> excluded;  // five entries
  uint8_t created_flag = 0;
  bool operator==(const SettingsView&) const = default;
};
SettingsView DecodeSettings(std::string_view record);
std::string EncodeSettings(const SettingsView& settings);

}  // namespace tolvane::proof
