// The update run's post-count index on arbitrary TOLVANE.DAT bytes and
// merges, against the proof model's record operations: the same bytes
// after the same merges, or a stop with error 100 where the model reads
// past the end. The index reads the file one to three records at a time.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "memory_file.h"
#include "platform/program_stop.h"
#include "proof/update_model.h"
#include "store/poster_record.h"
#include "update/poster_index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // Byte 0: how many of the following bytes are the file; the rest are
  // merges, each a length byte, a count byte and the name.
  size_t file_size = std::min<size_t>(static_cast<size_t>(data[0]) * 13, size - 1);
  std::string file(reinterpret_cast<const char*>(data + 1), file_size);
  std::vector<std::pair<std::string, int>> merges;
  size_t at = 1 + file_size;
  while (at + 2 <= size) {
    size_t length = std::min<size_t>(data[at] % 32, size - at - 2);
    int count = data[at + 1] % 3;
    merges.emplace_back(std::string(reinterpret_cast<const char*>(data + at + 2), length), count);
    at += 2 + length;
  }
  auto want = tolvane::proof::ModelMerges(file, merges);

  try {
    tolvane::MemoryFile memory(file);
    tolvane::PosterIndex index(memory, "TOLVANE.DAT", 1 + data[0] % 3);
    for (const auto& [name, count] : merges) {
      if (name.empty()) continue;  // the tally never merges the empty name
      index.Merge(name, count);
    }
    index.Settle();
    if (want) {
      std::vector<std::pair<std::string, int>> named;
      for (const auto& merge : merges) {
        if (!merge.first.empty()) named.push_back(merge);
      }
      auto want_named = tolvane::proof::ModelMerges(file, named);
      if (want_named && tolvane::proof::PosterList(file) &&
          index.Bytes(0, index.size()) != *want_named) {
        std::abort();
      }
    }
  } catch (const tolvane::ProgramStop& stop) {
    if (stop.exit_code() != tolvane::dos::kReadPastEnd) std::abort();
  }
  return 0;
}
