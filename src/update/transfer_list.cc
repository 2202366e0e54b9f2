#include "update/transfer_list.h"

#include <string>

#include "platform/text_file.h"

namespace tolvane {

void WriteTransferList(FileSystem& files, RunState& run, const PosterIndex& posters) {
  posters.CheckWalkable();
  files.ReplaceFile(kTransferListName, [&](File& file) {
    TextWriter writer(file);
    posters.WalkList([&](const PosterRecord& record) {
      writer.WriteLine(record.name.value());
      writer.WriteLine(std::to_string(record.post_count));
      run.current_poster = record;
    });
    writer.Flush();
  });
}

}  // namespace tolvane
