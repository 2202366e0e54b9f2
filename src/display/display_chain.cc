#include "display/display_chain.h"

#include "display/display_format.h"
#include "display/duplicate_name.h"
#include "display/publisher.h"
#include "display/rank_posters.h"
#include "platform/program_stop.h"

namespace tolvane {

namespace {

void MakeDisplayFile(Platform& platform, RunState& run, const DisplayFormat& format,
                     const std::string& published_name) {
  const std::string filled_name = FilledFileName(published_name);
  FillTemplate(platform, run, format.template_name, filled_name, format.first_column);
  StampAndPublish(platform, run, filled_name, published_name, format);
}

}  // namespace

void RunDisplayChain(Platform& platform, RunState& run, KitOutput& kit, DisplayType type) {
  RankPosters(platform, run, kit);
  MakeDisplayFile(platform, run, FormatFor(type), run.settings.display_file_name.value());

  run.duplicate_name =
      DeriveDuplicateName(run.settings.display_ext.value(), run.settings.display_file_name.value());
  MakeDisplayFile(platform, run, kAsciiFormat, run.duplicate_name);

  // Untested, like the clean-up steps of the publishing: a failure stays
  // pending, and with nothing tested after it the run ends quietly.
  LeavePending(run, platform.files.TryRemove(kRankingListName),
               std::string("deleting ") + kRankingListName);
  if (run.pending_error == 0) platform.console.WriteLine("Done...");
  throw ProgramStop::End(0);
}

}  // namespace tolvane
