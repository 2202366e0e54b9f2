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
// every line is at most 255 characters and ends with CR LF or with LF
// alone, only the bytes from the marker to the end of the harvest are
// rewritten, in place ("»" CR LF and the lines become the lines and "»"
// CR LF), so the log keeps its file and its length and a door holding it
// open loses nothing. The lines keep the door's line ends: a door that
// ends its lines with LF alone would otherwise have its log written anew
// every night, and lose what it appends meanwhile. Any other log (no
// marker, several, a line to cut or ended by a lone CR) is written anew
// through MOTLEY.NEW: every line that is not a marker line, cut to 255
// characters and CR LF-ended, then the EndMarker, then the bytes behind
// the harvest as they are.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "store/board_files.h"
#include "update/log_line_reader.h"
#include "update/marker_note.h"
#include "update/move_piece_sums.h"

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
  // kInPlace: the journal's entries for the first pieces of the move
  // (move_pieces.h), summed as the harvest read the bytes; the commit
  // sums the others from the log.
  std::vector<std::string> piece_entries;
  // Where the EndMarker line stands once the move is made; nullopt when
  // no start was found.
  std::optional<uint64_t> marker_after;
};

// What the harvest hands over, in the log's order.
class HarvestSink {
 public:
  virtual ~HarvestSink() = default;
  // A line in front of the harvest, last first, before any harvested
  // line; returning false ends the walk back.
  virtual bool TakePreceding(std::string_view line) = 0;
  // A harvested line, at most 255 characters.
  virtual void TakeLine(std::string_view line) = 0;
  // A run of plain lines (plain_lines.h), whole and with their CR LF, as
  // the bulk pass reads them. By default each goes to TakeLine.
  virtual void TakePlainLines(std::string_view lines);
  // The last line has been handed over; called before the marker move is
  // prepared, so that whatever the sink does with the lines is done
  // before the harvest writes anything.
  virtual void Finish() {}
};

// The result of a harvest: the log as read, and how its marker moves.
struct HarvestedLog {
  File& log;
  MarkerMove move;
};

class LogIntake {
 public:
  // Finds the log's marker, reading the log up to the first marker line;
  // finds nothing when the log does not exist. When the log holds no
  // marker, the whole log is new: its lines are harvested from the first
  // on, and the marker goes behind them in the one rewrite the commit
  // makes. With a NOTE (marker_note.h) that fits the log, the marker is
  // taken from it and nothing in front of it is read. WORKS_FOR_ROOT: the
  // run started as root and works with the board owner's rights
  // (WriteLogScratch).
  explicit LogIntake(FileSystem& files, const std::optional<MarkerNote>& note = std::nullopt,
                     bool works_for_root = false);

  // Whether the marker was found from the note, without reading the log
  // in front of it.
  bool found_by_note() const { return found_by_note_; }

  // For a run that stops before it commits: replaces an unmarked log by
  // one that starts with the EndMarker, followed by every complete line
  // and the bytes behind them, as a marked log would have it. Once the
  // harvest prepares the marker's move it does nothing: a log that failed
  // to take the move is left as it was.
  void MarkIfUnmarked();
  // Opens the log for the harvest unless it is open; false when it is not
  // there.
  bool OpenForHarvest();
  // Hands every harvested line to SINK and finishes it, then decides how the marker moves
  // (for a new log, writes MOTLEY.NEW and syncs it). Nothing under the
  // log's name changes: the commit (update_commit.h) carries the move
  // out. Call it once.
  HarvestedLog Harvest(HarvestSink& sink);

 private:
  struct Span {
    uint64_t start;
    uint64_t end;
  };
  void StartSurvey();
  // Notes LINE; true when it is a line of the harvest.
  bool Survey(const LogLine& line);
  void WalkBack(HarvestSink& sink);
  // Sums the harvested bytes not yet summed, up to END.
  void SumUpTo(uint64_t end);
  MarkerMove PrepareMarkerMove();

  FileSystem& files_;
  bool works_for_root_;
  std::unique_ptr<File> log_;

  // What the pass has seen so far.
  bool all_move_in_place_ = true;
  uint64_t marker_lines_ = 0;
  std::optional<Span> start_;  // the marker line the harvest starts behind
  bool start_is_end_marker_ = false;
  bool unmarked_ = false;  // the harvest starts in front of the first line
  uint64_t harvest_end_ = 0;
  bool preparing_move_ = false;
  bool found_by_note_ = false;
  // The sums of the move's pieces, while the marker may move in place.
  std::optional<MovePieceSums> sums_;
};

}  // namespace tolvane
