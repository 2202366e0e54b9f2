/*
 * Checks the poster list, then walks it into a replacement file, two lines a record.
 */
#include "update/transfer_list.h"

#include <string>

#include "platform/text_file.h"

namespace tolvane {

void WriteTransferList(FileSystem& files, const PosterIndex& posters) {
  posters.CheckWalkable();
  files.ReplaceFile(kTransferListName, [&](File& file) {
    TextWriter writer(file);
    posters.WalkList([&](std::string_view name, int16_t count) {
      writer.WriteLine(name);
      writer.WriteLine(std::to_string(count));
    });
    // What the writer still holds must reach FILE before the callback returns.
    writer.Flush();
  });
}

}  // namespace tolvane
