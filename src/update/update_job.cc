#include "update/update_job.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "display/display_chain.h"
#include "display/publisher.h"
#include "display/template_fill.h"
#include "door/door_kit.h"
#include "platform/program_stop.h"
#include "store/board_files.h"
#include "store/poster_record.h"
#include "store/settings_file.h"
#include "update/date_stripping.h"
#include "update/day_counter.h"
#include "update/line_classifier.h"
#include "update/log_intake.h"
#include "update/marker_note.h"
#include "update/poster_index.h"
#include "update/shown_posters.h"
#include "update/tally.h"
#include "update/tally_pipeline.h"
#include "update/transfer_list.h"
#include "update/update_commit.h"

namespace tolvane {

namespace {

constexpr std::string_view kNotice = "Creating Display file... Please wait...";
constexpr std::string_view kPostCountsMissing =
    "\xAF TOLVANE.DAT missing, run Tolvane /S for setup";
constexpr std::string_view kLogMissing = "error finding MOTLEY.LOG";
constexpr int kMissingToneHertz = 220;
constexpr int kMissingToneMilliseconds = 200;

// Tally-log files that older runs left; a run leaves none. They only ever
// held copies of log lines. MOTLEY.TMP and copi.txt are not touched: a run
// of the old program stopped between its delete and its rename leaves the
// log's only copy in them.
constexpr const char* kOldScratchFiles[] = {"TOLVANE.LOG", "Temp1.log"};

// The display chain draws its indicator through the kit. Plain mode
// writes only text, so the indicator, which lives by colours and
// backspaces, is left out there.
class KitOutputAdapter : public KitOutput {
 public:
  KitOutputAdapter(DoorKit& kit, const Console& console)
      : kit_(kit), draws_(console.ShowsScreen()) {}
  void SetForeground(int colour) override {
    if (draws_) kit_.SetForeground(colour);
  }
  void Write(std::string_view text) override {
    if (draws_) kit_.Write(text);
  }

 private:
  DoorKit& kit_;
  bool draws_;
};

void RemoveOldScratchFiles(FileSystem& files) {
  for (const char* name : kOldScratchFiles) {
    const int error = files.TryRemove(name);
    if (error != 0 && error != dos::kFileNotFound) {
      throw ProgramStop::RuntimeError(error, std::string("deleting ") + name);
    }
  }
}

// Counts every harvested line, its date stripped, on POSTERS: a big
// harvest on threads (tally_pipeline.h), plain lines in bulk; then
// settles POSTERS, keeping the posters SHOWN on the display files.
class Counting : public HarvestSink {
 public:
  Counting(PosterIndex& posters, ShownPosters& shown)
      : posters_(posters), shown_(shown), tally_(posters), pipeline_(tally_) {}

  bool TakePreceding(std::string_view text) override {
    // Back to the caller named last: actions after that name line that
    // this run harvests are that caller's.
    const std::string_view line = StripDates(text, scratch_);
    if (line.empty() || ClassifyLine(line) != LineKind::kNameLine) return true;
    tally_.Continue(line);
    return false;
  }
  void TakeLine(std::string_view text) override { pipeline_.Take(text); }
  void TakePlainLines(std::string_view lines) override { pipeline_.TakePlainLines(lines); }
  void Finish() override {
    pipeline_.Finish();
    posters_.Settle([&](std::string_view name, int16_t count) { shown_.Take(name, count); });
  }

 private:
  PosterIndex& posters_;
  ShownPosters& shown_;
  Tally tally_;
  TallyPipeline pipeline_;
  std::string scratch_;
};

// Notes where the marker stands once the commit is made, for the next
// run; a note that would say what the one standing says is left as it is.
// Without a PREVIOUS note that served, the run read the log in full.
// HARVESTED is the log the run read, which a move in place keeps; a
// replaced log is opened anew.
void NoteMarker(FileSystem& files, File& harvested, const MarkerMove& move, int32_t today,
                const std::optional<MarkerNote>& previous) {
  const bool full_read = !previous;
  if (!move.marker_after) return;
  std::unique_ptr<File> replaced;
  if (move.kind == MarkerMove::Kind::kReplace) {
    replaced = files.OpenIfThere(kLogName, OpenMode::kRead);
    if (!replaced) return;
  }
  File& log = replaced ? *replaced : harvested;
  const MarkerNote note = NoteFor(log, log.Stamp(), *move.marker_after, today, full_read, previous);
  if (previous && note == *previous) return;
  WriteMarkerNote(files, note);
}

// Runs STEPS; a ProgramStop out of them leaves the log marked first, as
// a run that marked it before stopping would have. A guard object cannot
// do this from its destructor: marking writes the log, and a failure of
// that while the stop unwinds would end the program unreported.
template <typename Steps>
auto MarkingTheLogOnStop(LogIntake& intake, Steps steps) {
  try {
    return steps();
  } catch (const ProgramStop&) {
    intake.MarkIfUnmarked();
    throw;
  }
}

// A display name that would replace a file of the board stops the run
// before it changes any file, the log's marker included.
void RefuseToChangeTheBoard(FileSystem& files, const SettingsRecord& settings) {
  RefuseUnpublishableDisplayNames(files, settings);
  RefuseDisplayDirectoryOthersMayWrite(files, settings);
  RefuseToPublishOverBoardFiles(files, settings, BoardFiles());
  if (const std::optional<DisplayType> type = DisplayTypeOf(settings.display_ext.value())) {
    RefuseTemplatesThatAreNoFiles(files, *type);
  }
}

// What the run holds at its commit point: TOLVANE.DAT's index with the
// harvest counted on it, the posters the display files show, and the log
// with the marker's move.
struct CountedRun {
  CountedRun(std::unique_ptr<File> file, LogIntake& intake, const SettingsRecord& settings)
      : post_counts(std::move(file)),
        posters(*post_counts, kPostCountName),
        shown(settings.ExcludedNames()),
        harvested(Count(intake, posters, shown)) {}

  static HarvestedLog Count(LogIntake& intake, PosterIndex& posters, ShownPosters& shown) {
    Counting counting(posters, shown);
    return intake.Harvest(counting);
  }

  std::unique_ptr<File> post_counts;
  PosterIndex posters;
  ShownPosters shown;
  HarvestedLog harvested;
};

// The run from the day counter to its commit point; null, with MISSING
// set to the run's end, when TOLVANE.DAT or MOTLEY.LOG is not there.
std::unique_ptr<CountedRun> CountUpdate(Platform& platform, LogIntake& intake,
                                        SettingsFile& settings_file, JobOutcome* missing) {
  FileSystem& files = platform.files;
  AdvanceDayCounter(files, platform.clock, platform.console, settings_file);
  // Only a file that is not there is "missing": telling the sysop to run
  // /S over a file that is there but failed to open would cost the totals.
  std::unique_ptr<File> post_counts = files.OpenIfThere(kPostCountName, OpenMode::kReadWrite);
  if (!post_counts) {
    platform.speaker.Tone(kMissingToneHertz, kMissingToneMilliseconds);
    platform.console.WriteLine(kPostCountsMissing);
    *missing = JobOutcome::EndProgram(
        dos::kFileNotFound,
        "tolvane: TOLVANE.DAT is missing: nothing was counted (tolvane /S sets it up)");
    return nullptr;
  }
  if (!intake.OpenForHarvest()) {
    platform.console.WriteLine(kLogMissing);
    *missing = JobOutcome::EndProgram(dos::kFileNotFound,
                                      "tolvane: MOTLEY.LOG is missing: nothing was counted");
    return nullptr;
  }
  return std::make_unique<CountedRun>(std::move(post_counts), intake, settings_file.record());
}

// The run after its commit point (JOURNALED when the commit went through
// the journal): the transfer list or the display files.
JobOutcome FinishUpdate(Platform& platform, DoorKit& kit, const SettingsRecord& settings,
                        std::unique_ptr<CountedRun> counted, bool journaled) {
  FileSystem& files = platform.files;
  // The settings stay as this job loaded and checked them: a store that
  // landed since must not change what is published, nor where.
  const std::optional<DisplayType> type = DisplayTypeOf(settings.display_ext.value());
  // The display chain would delete the transfer list at once: it is
  // written only for a board without a display type, where it stays, and
  // its directory's sync makes the journal's deletion durable. Without
  // it the directory is synced here, before the display files change, so
  // that no power cut leaves the journal standing beside display files
  // half replaced.
  if (!type) {
    WriteTransferList(files, counted->posters);
  } else if (journaled) {
    files.SyncDirectory("");
  }
  std::vector<ListedPoster> totals;
  if (type) {
    counted->posters.CheckWalkable();
    totals = counted->shown.List();
  }
  counted.reset();  // the index's memory and TOLVANE.DAT, before the display chain
  RemoveOldScratchFiles(files);
  if (!type) {
    // The posts are counted and trans.fer stays, which is all that such a
    // board publishes; the front end goes on with the next switch, as
    // after any job that does not end the program. A nightly run must
    // still not pass for one that published.
    return JobOutcome::GoOnFailing(dos::kInvalidData, kNothingPublishedReport);
  }

  KitOutputAdapter output(kit, platform.console);
  RunDisplayChain(platform, output, settings, totals, *type);
  // A run that published ends the program: the parameters after /U are
  // the door kit's as much as the front end's.
  return JobOutcome::EndProgram(0);
}

}  // namespace

JobOutcome RunUpdate(Platform& platform, SettingsRecord& settings,
                     const std::vector<std::string>& parameters) {
  FileSystem& files = platform.files;

  DoorKit kit(files, platform.console, parameters);
  kit.Start(kDoorControlFile);
  kit.ClearScreen();
  kit.SetColours(colour::kWhite, colour::kBlack);
  kit.WriteLine(kNotice);

  // A note of where the last run left the marker spares reading the
  // harvested part of the log (marker_note.h).
  const int32_t today = DayNumber(platform.clock.Today());
  std::optional<MarkerNote> note = ReadMarkerNote(files);
  if (note && !NoteStillServes(*note, today)) note.reset();
  LogIntake intake(files, note, platform.works_for_root);
  if (!intake.found_by_note()) note.reset();

  SettingsFile settings_file = MarkingTheLogOnStop(intake, [&] {
    SettingsFile file = SettingsFile::Open(files, kSettingsNameJobs, settings);
    file.Load();
    return file;
  });
  RefuseToChangeTheBoard(files, settings);
  JobOutcome missing = JobOutcome::GoOn();
  std::unique_ptr<CountedRun> counted = MarkingTheLogOnStop(
      intake, [&] { return CountUpdate(platform, intake, settings_file, &missing); });
  if (!counted) {
    intake.MarkIfUnmarked();
    return missing;
  }

  const HarvestedLog& harvested = counted->harvested;
  const bool journaled = CommitUpdate(files, counted->posters, harvested.log, harvested.move, [&] {
    NoteMarker(files, harvested.log, harvested.move, today, note);
  });
  return FinishUpdate(platform, kit, settings, std::move(counted), journaled);
}

}  // namespace tolvane
