// The log steps of the update run on MOTLEY.LOG, the title door's log:
// making sure it holds an EndMarker, harvesting the complete lines behind
// the marker, and preparing the marker's move behind them.
//
// The marker separates what earlier runs harvested (in front) from what
// the door wrote since (behind). Nothing here shortens the log or loses a
// byte of it: an incomplete last line, and everything from a 0x1A byte
// on, stay behind the marker for a later run.
//
// Marker lines: the marker character alone, or followed by blanks only
// (IsMarkerLine). Every other line is the door's, whatever its first
// character, and is kept and counted like any other: a caller's handle
// may begin with "»".
//
// Where the harvest starts: behind the first marker line; in an unmarked
// log, at its first line. Further marker lines in the harvest are handed
// to nobody. The lines in front of the start are handed over too, last
// first, so the tally can go on with the caller named last.
//
// How the marker moves (the commit carries it out, update_commit.h): when
// the log holds exactly one marker line, the EndMarker with CR LF, and
// every line is CR LF-ended and at most 255 characters, only the bytes
// from the marker to the end of the harvest are rewritten, in place
// ("»" CR LF and the lines become the lines and "»" CR LF), so the log
// keeps its file and its length and a door holding it open loses
// nothing. Any other log is written anew through MOTLEY.NEW: every line
// that is not a marker line, cut to 255 characters and CR LF-ended, then
// the EndMarker, then the bytes behind the harvest as they are.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/file_system.h"
#include "store/board_files.h"
#include "update/log_line_reader.h"

namespace tolvane {

inline constexpr std::string_view kEndMarkerLine = "\xAF\r\n";

struct MarkerMove {
  enum class Kind {
    kNone,     // the marker stands behind the harvest already, or no start was found
    kInPlace,  // the bytes from MARKER to HARVEST_END are rewritten
    kReplace,  // MOTLEY.NEW is the new log
  };
  Kind kind = Kind::kNone;
  uint64_t marker = 0;
  uint64_t harvest_end = 0;
  uint64_t scratch_length = 0;  // kReplace: the bytes of MOTLEY.NEW ...
  uint64_t copied_to = 0;       // ... which stand for this many bytes of the old log
};

class LogIntake {
 public:
  explicit LogIntake(FileSystem& files) : files_(files) {}

  // Does nothing when the log does not exist. Reads until a marker line.
  // When there is none, the whole log is new: its
  // lines are harvested from the first on, and the marker goes behind
  // them in the one rewrite the commit makes. A run that stops before it
  // harvests calls MarkIfUnmarked, which gives the log its marker in
  // front of every line, as a marked log would have it.
  void EnsureEndMarker();
  // Replaces an unmarked log by one that starts with the EndMarker,
  // followed by every complete line and the bytes behind them.
  void MarkIfUnmarked();
  // Opens the log for the harvest unless it is open; false when it
  // cannot be opened.
  bool OpenForHarvest();
  // Hands every harvested line (at most 255 characters) to TAKE, in order.
  // Before the first, hands the lines in front of the harvest to
  // PRECEDING, last first, until it returns false. Given TAKE_PLAIN,
  // runs of plain lines (plain_lines.h) go to it instead, whole and with
  // their CR LF, as a bulk pass reads them; in the order of the lines.
  void Harvest(const std::function<void(std::string_view)>& take,
               const std::function<bool(std::string_view)>& preceding,
               const std::function<void(std::string_view)>& take_plain = {});
  // Decides how the marker moves; for a new log, writes MOTLEY.NEW and
  // syncs it. Nothing under the log's name changes.
  MarkerMove PrepareMarkerMove();
  // The log as open for the harvest.
  File& log() { return *log_; }

 private:
  struct Span {
    uint64_t start;
    uint64_t end;
  };
  void StartSurvey();
  void Survey(const LogLine& line);
  void StartHarvest();

  FileSystem& files_;
  std::unique_ptr<File> log_;
  std::unique_ptr<LogLineReader> reader_;
  const std::function<void(std::string_view)>* take_ = nullptr;
  const std::function<bool(std::string_view)>* preceding_ = nullptr;

  // What the pass has seen so far.
  bool all_written_as_read_ = true;
  uint64_t marker_lines_ = 0;
  std::optional<Span> start_;  // the marker line the harvest starts behind
  bool start_is_end_marker_ = false;
  bool unmarked_ = false;  // the harvest starts in front of the first line
  uint64_t harvest_end_ = 0;
};

}  // namespace tolvane
