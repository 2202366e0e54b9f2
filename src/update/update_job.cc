#include "update/update_job.h"

#include <memory>
#include <string>
#include <string_view>

#include "display/display_chain.h"
#include "door/door_kit.h"
#include "platform/program_stop.h"
#include "store/post_count_file.h"
#include "store/settings_file.h"
#include "update/date_stripping.h"
#include "update/day_counter.h"
#include "update/log_intake.h"
#include "update/poster_index.h"
#include "update/tally.h"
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

// Scratch files of the tally log that older runs used; a run leaves none.
constexpr const char* kOldScratchFiles[] = {"TOLVANE.LOG", "Temp1.log", "MOTLEY.TMP"};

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

std::string ReadWhole(File& file) {
  std::string bytes(static_cast<size_t>(file.Size()), '\0');
  if (!bytes.empty()) file.ReadExactly(0, bytes.data(), bytes.size());
  return bytes;
}

void RemoveOldScratchFiles(FileSystem& files) {
  for (const char* name : kOldScratchFiles) {
    const int error = files.TryRemove(name);
    if (error != 0 && error != dos::kFileNotFound) {
      throw ProgramStop::RuntimeError(error, std::string("deleting ") + name);
    }
  }
}

}  // namespace

void RunUpdate(Platform& platform, RunState& run, const std::vector<std::string>& parameters) {
  FileSystem& files = platform.files;
  Console& console = platform.console;

  DoorKit kit(files, console, parameters);
  kit.Start(kDoorControlFile);
  kit.ClearScreen();
  kit.SetColours(colour::kWhite, colour::kBlack);
  run.start_directory = files.CurrentDirectory();
  kit.WriteLine(kNotice);

  LogIntake intake(files);
  intake.EnsureEndMarker();
  OpenSettings(files, run, kSettingsNameJobs);
  AdvanceDayCounter(platform, run);

  int error = 0;
  std::unique_ptr<File> post_counts = files.TryOpen(kPostCountName, OpenMode::kReadWrite, &error);
  if (!post_counts) {
    platform.speaker.Tone(kMissingToneHertz, kMissingToneMilliseconds);
    console.WriteLine(kPostCountsMissing);
    throw ProgramStop::End(0);
  }
  if (!intake.OpenForHarvest()) {
    console.WriteLine(kLogMissing);
    throw ProgramStop::End(0);
  }

  PosterIndex posters(ReadWhole(*post_counts), run.sentinel, kPostCountName);
  Tally tally(posters);
  std::string line;
  intake.Harvest([&](std::string_view text) {
    line.assign(text);
    StripDates(line);
    if (!line.empty()) tally.Take(line);
  });
  CommitUpdate(files, posters, intake.log(), intake.PrepareMarkerMove());
  post_counts.reset();

  LoadSettings(run);
  WriteTransferList(files, run, posters);
  RemoveOldScratchFiles(files);

  const std::string display_ext = run.settings.display_ext.value();
  KitOutputAdapter output(kit, console);
  if (display_ext == ".BBS") RunDisplayChain(platform, run, output, DisplayType::kWildcat);
  if (display_ext == ".ANS") RunDisplayChain(platform, run, output, DisplayType::kRenegade);
}

}  // namespace tolvane
