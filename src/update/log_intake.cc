#include "update/log_intake.h"

#include "platform/program_stop.h"
#include "platform/text_file.h"
#include "update/log_replacement.h"
#include "update/plain_lines.h"
#include "update/preceding_lines.h"

namespace tolvane {

namespace {

const std::string_view kEndMarker = kEndMarkerLine.substr(0, 1);

// Where the rewritten log's EndMarker line goes.
enum class MarkerAt { kFirstLine, kBehindTheLines };
// What becomes of the marker lines that the log holds.
enum class OldMarkers { kKept, kDropped };

// Writes the lines of LOG in front of END (nullopt: every complete line),
// with or without the marker lines it holds (OLD_MARKERS), with the
// EndMarker where MARKER_AT says, then copies the bytes behind them as
// they are; returns {bytes of the scratch, bytes of the log copied}, and
// puts where the EndMarker line went into *MARKER when given.
std::pair<uint64_t, uint64_t> WriteLog(File& log, File& scratch, MarkerAt marker_at,
                                       std::optional<uint64_t> end, OldMarkers old_markers,
                                       uint64_t* marker = nullptr) {
  const bool marker_first = marker_at == MarkerAt::kFirstLine;
  const bool drop_marker_lines = old_markers == OldMarkers::kDropped;
  TextWriter writer(scratch);
  if (marker_first) writer.WriteLine(kEndMarker);
  LogLineReader reader(log);
  LogLine line;
  uint64_t copy_from = 0;
  bool more = true;
  while ((more = reader.Next(&line)) && (!end || line.start < *end)) {
    if (!(drop_marker_lines && line.IsMarker())) writer.WriteLine(line.text);
    copy_from = line.end;
  }
  if (!more) copy_from = reader.complete_end();
  if (!marker_first) {
    if (marker) *marker = writer.Offset();
    writer.WriteLine(kEndMarker);
  }
  writer.Flush();
  const auto [copied_to, scratch_length] = CopyToEnd(log, copy_from, scratch, writer.Offset());
  scratch.Sync();
  return {scratch_length, copied_to};
}

}  // namespace

void HarvestSink::TakePlainLines(std::string_view lines) {
  ForEachPlainLine(lines, [&](std::string_view line) { TakeLine(line); });
}

void LogIntake::StartSurvey() {
  all_move_in_place_ = true;
  marker_lines_ = 0;
  start_.reset();
  start_is_end_marker_ = false;
  unmarked_ = false;
}

bool LogIntake::Survey(const LogLine& line) {
  const bool marker = line.IsMarker();
  // The move writes the marker as "»" CR LF where the old one stood.
  if (!(marker ? line.WrittenAsRead() : line.MovesInPlace())) all_move_in_place_ = false;
  if (marker) ++marker_lines_;
  // An extra marker is no line of the door's: nobody's name or action.
  if (start_) return !marker;
  if (marker) {
    start_ = Span{line.start, line.end};
    start_is_end_marker_ = line.IsEndMarker();
  }
  return false;
}

void LogIntake::WalkBack(HarvestSink& sink) {
  VisitPrecedingLines(*log_, start_->start,
                      [&](std::string_view line) { return sink.TakePreceding(line); });
}

LogIntake::LogIntake(FileSystem& files, const std::optional<MarkerNote>& note, bool works_for_root)
    : files_(files), works_for_root_(works_for_root) {
  if (!files_.Exists(kLogNameMarking)) return;
  log_ = files_.Open(kLogNameMarking, OpenMode::kRead);
  StartSurvey();
  if (note) {
    if (NoteFits(*note, *log_, log_->Stamp())) {
      // What the survey of the lines in front would have found: they are
      // a run's, with this marker the only one.
      marker_lines_ = 1;
      start_ = Span{note->marker, note->marker + kEndMarkerLine.size()};
      start_is_end_marker_ = true;
      found_by_note_ = true;
      return;
    }
  }
  LogLineReader reader(*log_, SkipPlainLines(*log_, 0));
  LogLine line;
  while (reader.Next(&line)) {
    Survey(line);
    if (line.IsMarker()) return;  // marked; the harvest starts behind this line
  }
  // No marker: the whole log is new.
  StartSurvey();
  unmarked_ = true;
  start_ = Span{0, 0};
}

void LogIntake::MarkIfUnmarked() {
  if (!unmarked_ || preparing_move_) return;
  std::pair<uint64_t, uint64_t> lengths;
  std::unique_ptr<File> scratch = WriteLogScratch(
      files_, kLogNameMarking,
      [&](File& file) {
        lengths = WriteLog(*log_, file, MarkerAt::kFirstLine, std::nullopt, OldMarkers::kKept);
      },
      works_for_root_);
  try {
    ReplaceLog(files_, *log_, *scratch, lengths.first, lengths.second, kLogNameMarking);
  } catch (const ProgramStop&) {
    scratch.reset();
    files_.TryRemove(LogScratchOf(files_, kLogNameMarking));
    throw;
  }
  scratch.reset();
  log_ = files_.Open(kLogNameMarking, OpenMode::kRead);
  StartSurvey();
  unmarked_ = false;
}

bool LogIntake::OpenForHarvest() {
  if (log_) return true;
  // Only a log that is not there is "missing"; a log that is there but
  // cannot be read is a fault the sysop must see as one.
  log_ = files_.OpenIfThere(kLogNameHarvest, OpenMode::kRead, FileSystem::NotThere::kFileOrPath);
  if (!log_) return false;
  StartSurvey();
  return true;
}

HarvestedLog LogIntake::Harvest(HarvestSink& sink) {
  if (!OpenForHarvest()) {
    throw ProgramStop::RuntimeError(dos::kFileNotFound, std::string("opening ") + kLogNameHarvest);
  }
  uint64_t from = 0;
  if (start_) {
    WalkBack(sink);  // the start was found while the marker was looked for
    // With the EndMarker the only marker so far, the marker may move in
    // place over what is read now: the bytes are summed for the journal
    // as they come.
    if (start_is_end_marker_ && marker_lines_ == 1) sums_.emplace(start_->start);
    // Plain lines ask nothing of the survey: they are neither markers nor
    // lines a rewrite would change. A backlog is stepped over in bulk.
    from = SkipPlainLines(*log_, start_->end, [&](std::string_view lines) {
      if (sums_) sums_->Take(lines);
      sink.TakePlainLines(lines);
    });
  }
  LogLineReader reader(*log_, from);
  LogLine line;
  while (reader.Next(&line)) {
    const bool starts_harvest = !start_ && line.IsMarker();
    if (Survey(line)) sink.TakeLine(line.text);
    if (starts_harvest) WalkBack(sink);
  }
  harvest_end_ = reader.complete_end();
  sink.Finish();
  preparing_move_ = true;
  return HarvestedLog{*log_, PrepareMarkerMove()};
}

void LogIntake::SumUpTo(uint64_t end) {
  constexpr size_t kPiece = size_t{1} << 20;
  std::string bytes;
  for (uint64_t at = start_->end + sums_->taken(); at < end && !sums_->full();) {
    bytes.resize(static_cast<size_t>(std::min<uint64_t>(end - at, kPiece)));
    log_->ReadExactly(at, bytes.data(), bytes.size());
    sums_->Take(bytes);
    at += bytes.size();
  }
}

MarkerMove LogIntake::PrepareMarkerMove() {
  MarkerMove move;
  if (!start_) return move;
  const bool in_place = all_move_in_place_ && marker_lines_ == 1 && start_is_end_marker_;
  const uint64_t harvested = harvest_end_ - start_->end;
  if (in_place && harvested == 0) {
    move.marker_after = start_->start;
    return move;
  }
  if (in_place) {
    // A log that cannot be written stops the run here, before the commit.
    files_.Open(kLogName, OpenMode::kReadWrite);
    move.kind = MarkerMove::Kind::kInPlace;
    move.marker = start_->start;
    move.harvest_end = harvest_end_;
    move.marker_after = harvest_end_ - kEndMarkerLine.size();
    if (sums_) {
      // The lines behind the plain ones were read line by line; their
      // bytes are summed from the log.
      SumUpTo(harvest_end_);
      move.piece_entries = sums_->Finish();
    }
    return move;
  }
  // The journal will name MOTLEY.NEW: its entry must last as its bytes do,
  // so its directory is synced too.
  std::pair<uint64_t, uint64_t> lengths;
  uint64_t marker = 0;
  WriteLogScratch(
      files_, kLogName,
      [&](File& file) {
        lengths = WriteLog(*log_, file, MarkerAt::kBehindTheLines, harvest_end_,
                           OldMarkers::kDropped, &marker);
      },
      works_for_root_);
  move.kind = MarkerMove::Kind::kReplace;
  move.marker_after = marker;
  move.scratch_length = lengths.first;
  move.copied_to = lengths.second;
  return move;
}

}  // namespace tolvane
