#include "display/rank_posters.h"

#include <array>

#include "display/poster_ranking.h"
#include "display/ranking_indicator.h"
#include "platform/text_file.h"

namespace tolvane {

void RankPosters(Platform& platform, RunState& run, KitOutput& kit) {
  FileSystem& files = platform.files;
  CheckPendingError(run);  // opening the transfer list is a tested step
  // The first drawing comes before the list is opened, as each of the
  // indicator's turns used to come before a pass over the list.
  DrawRankingIndicator(kit, platform.random, RankingIndicatorStep(1));

  std::array<std::string, 5> excluded;
  for (size_t i = 0; i < excluded.size(); ++i) excluded[i] = run.settings.excluded_names[i].value();
  PosterRanking ranking(excluded);
  {
    std::unique_ptr<File> transfer = files.Open(kTransferListName, OpenMode::kRead);
    std::unique_ptr<File> ranked = files.Open(kRankingListName, OpenMode::kCreateNew);
    TextReader reader(*transfer);
    while (!reader.AtEnd()) {
      std::string name_line = reader.ReadLine();
      std::string count_line = reader.ReadLine();  // empty when the list ends early
      ranking.Add(name_line, count_line);
    }
    for (int drawing = 2; drawing <= kRankingIndicatorDrawings; ++drawing) {
      DrawRankingIndicator(kit, platform.random, RankingIndicatorStep(drawing));
    }
    TextWriter writer(*ranked);
    for (std::string_view line : ranking.Lines()) writer.WriteLine(line);
    writer.Flush();
  }
  files.Remove(kTransferListName);
}

}  // namespace tolvane
