#include "update/transfer_list.h"

#include <string>

namespace tolvane {

void WriteTransferList(FileSystem& files, RunState& run, const PosterIndex& posters) {
  std::string text;
  posters.WalkList([&](const PosterRecord& record) {
    text += record.name.value();
    text += "\r\n";
    text += std::to_string(record.post_count);
    text += "\r\n";
    run.current_poster = record;
  });
  files.ReplaceFile(kTransferListName, [&](File& file) { file.WriteAt(0, text); });
}

}  // namespace tolvane
