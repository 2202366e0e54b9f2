#include "display/display_chain.h"

#include <string>

#include "display/credit_stamp.h"
#include "display/display_format.h"
#include "display/publisher.h"
#include "display/rank_posters.h"
#include "display/template_fill.h"
#include "display/text_lines.h"
#include "platform/program_stop.h"
#include "store/board_files.h"

namespace tolvane {

namespace {

// FORMAT's template filled with RANKING and stamped.
std::vector<std::string> FinishedLines(FileSystem& files, const DisplayFormat& format,
                                       const std::vector<std::string>& ranking) {
  const std::vector<std::string> filled =
      FillTemplateLines(ReadLines(*files.Open(std::string(format.template_name), OpenMode::kRead)),
                        ranking, format.first_column);
  return StampLines(filled, ranking, format.second_column, format.closing_code);
}

}  // namespace

void RefuseTemplatesThatAreNoFiles(FileSystem& files, DisplayType type) {
  for (const DisplayFormat* format : {&FormatFor(type), &kAsciiFormat}) {
    const std::string name(format->template_name);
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
  // the text copy that the update job wrote would only go stale beside
  // it, so it goes once the ranking is made.
  files.Remove(kTransferListName);

  const std::string display_dir = settings.display_dir.value();
  const PublishedNames names = PublishedNamesOf(settings);
  // The checks hold for the duplicate too: its name ends in ".asc", and it
  // goes to the same directory.
  CheckDisplayFileName(names.display_file);
  const std::vector<std::string> lines = FinishedLines(files, FormatFor(type), ranking);
  CheckDisplayDirectory(files, display_dir);
  Publish(files, JoinPath(display_dir, names.display_file), lines);
  Publish(files, JoinPath(display_dir, names.duplicate),
          FinishedLines(files, kAsciiFormat, ranking));
  platform.console.WriteLine("Done...");
}

}  // namespace tolvane
