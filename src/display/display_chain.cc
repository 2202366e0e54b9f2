#include "display/display_chain.h"

#include <string>

#include "display/credit_stamp.h"
#include "display/publisher.h"
#include "display/rank_posters.h"
#include "display/template_fill.h"
#include "display/text_lines.h"
#include "platform/program_stop.h"
#include "store/board_files.h"
#include "store/display_kinds.h"

namespace tolvane {

namespace {

// KIND's template filled with RANKING and stamped.
std::vector<std::string> FinishedLines(FileSystem& files, const DisplayKindFacts& kind,
                                       const std::vector<std::string>& ranking) {
  const std::vector<std::string> filled =
      FillTemplateLines(ReadLines(*files.Open(std::string(kind.template_name), OpenMode::kRead)),
                        ranking, kind.first_column);
  return StampLines(filled, ranking, kind.second_column, kind.closing_code);
}

}  // namespace

void RefuseTemplatesThatAreNoFiles(FileSystem& files, DisplayType type) {
  for (const DisplayKindFacts* kind : {&FactsOf(type), &FactsOf(DisplayKind::kAscii)}) {
    const std::string name(kind->template_name);
    const std::string why = files.NotAFile(name);
    if (!why.empty()) throw ProgramStop::RuntimeError(dos::kAccessDenied, "opening " + name + why);
  }
}

void RunDisplayChain(Platform& platform, KitOutput& kit, const SettingsRecord& settings,
                     const std::vector<ListedPoster>& totals, DisplayType type) {
  FileSystem& files = platform.files;
  const std::vector<std::string> ranking =
      RankPosters(totals, settings.ExcludedNames(), kit, platform.random);
  // A board that builds a display file has its totals published in it;
  // a text copy (the update job writes none for such a board, but one
  // may stand from a run without a display type) would only go stale
  // beside it, so it goes once the ranking is made.
  if (const int error = files.TryRemove(kTransferListName);
      error != 0 && error != dos::kFileNotFound) {
    throw ProgramStop::RuntimeError(error, std::string("deleting ") + kTransferListName);
  }

  const std::string display_dir = settings.display_dir.value();
  const PublishedNames names = PublishedNamesOf(settings);
  // The checks hold for the duplicate too: its name ends in the ASCII
  // kind's extension, and it goes to the same directory.
  CheckDisplayFileName(names.display_file);
  const Publication display_file{JoinPath(display_dir, names.display_file),
                                 FinishedLines(files, FactsOf(type), ranking)};
  CheckDisplayDirectory(files, display_dir);
  std::vector<std::string> duplicate_lines;
  try {
    duplicate_lines = FinishedLines(files, FactsOf(DisplayKind::kAscii), ranking);
  } catch (const ProgramStop&) {
    // The display file is published whatever becomes of its duplicate.
    Publish(files, {display_file});
    throw;
  }
  // The two together: one flush of the disk carries both.
  Publish(files,
          {display_file, {JoinPath(display_dir, names.duplicate), std::move(duplicate_lines)}});
  platform.console.WriteLine("Done...");
}

}  // namespace tolvane
