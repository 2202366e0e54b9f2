// The display chain at the end of an update run, on lines from the
// totals to the published files:
//
//   RankPosters(totals) -> FillTemplateLines -> StampLines -> Publish
//
// for the selected type's template, then the same ranking for the ASCII
// duplicate. Only the templates are read and only the two display files
// are written; the transfer list trans.fer, the totals as text that the
// update job wrote, is deleted once the ranking is made. "Done..." on the
// console ends it.
#pragma once

#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "store/poster_record.h"
#include "store/settings_record.h"

namespace tolvane {

// The door kit's output as the ranking indicator uses it.
class KitOutput {
 public:
  virtual ~KitOutput() = default;
  virtual void SetForeground(int colour) = 0;
  virtual void Write(std::string_view text) = 0;
};

// Stops with the run-time error report when a template the chain of TYPE
// will read is there but is no regular file (a FIFO would hold the run):
// the update run asks before it changes anything, since the templates are
// read only after its commit.
void RefuseTemplatesThatAreNoFiles(FileSystem& files, DisplayType type);

// SETTINGS as the update job loaded them last; TOTALS the listed posters
// in list order.
void RunDisplayChain(Platform& platform, KitOutput& kit, const SettingsRecord& settings,
                     const std::vector<ListedPoster>& totals, DisplayType type);

}  // namespace tolvane
