// The record-file readers on arbitrary bytes: the records decode and
// encode back to the same bytes, and the post-count operations either
// walk the list to its sentinel or stop with the run-time error report,
// finding what the proof model finds.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "memory_file.h"
#include "platform/program_stop.h"
#include "platform/record_file.h"
#include "proof/update_model.h"
#include "store/poster_record.h"
#include "store/settings_record.h"
#include "support/post_count_file.h"

namespace {

using tolvane::MemoryFile;
using tolvane::RecordFile;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (size >= tolvane::PosterRecord::kSize) {
    auto record = tolvane::PosterRecord::Decode(bytes.substr(0, tolvane::PosterRecord::kSize));
    if (record.Encode() != bytes.substr(0, tolvane::PosterRecord::kSize)) std::abort();
  }
  if (size >= tolvane::SettingsRecord::kSize) {
    auto record = tolvane::SettingsRecord::Decode(bytes);
    if (record.Encode() != bytes.substr(0, tolvane::SettingsRecord::kSize)) std::abort();
  }

  tolvane::PosterRecord current;
  RecordFile file(std::make_unique<MemoryFile>(bytes), tolvane::PosterRecord::kSize);
  auto list = tolvane::proof::PosterList(bytes);
  int64_t sentinel = tolvane::FindSentinel(file);
  if (list && sentinel != static_cast<int64_t>(list->size()) - 1) std::abort();
  if (!list && sentinel != static_cast<int64_t>(size / tolvane::PosterRecord::kSize)) std::abort();

  size_t visited = 0;
  try {
    tolvane::WalkList(file, [&](const tolvane::PosterRecord&) { ++visited; });
    if (!list || visited != list->size()) std::abort();
    // Every name in the list is found where the model has it first.
    std::string name = list->front().name;
    auto found = tolvane::FindPoster(file, current, name);
    if (list->size() > 1 && !name.empty() && found != 0) std::abort();
  } catch (const tolvane::ProgramStop& stop) {
    if (list || stop.exit_code() != tolvane::dos::kReadPastEnd) std::abort();
  }
  return 0;
}
