/*
 * Finds, changes and appends poster records by scanning the list from record 0 up to the sentinel.
 * FindPoster leaves its match in run.current_poster, and AddToPoster writes that buffer back to
 * record n. AddToPoster therefore has to follow a FindPoster that returned the same n, with no
 * other use of the buffer in between.
 */
#include "store/post_count_file.h"

namespace tolvane {

int64_t FindSentinel(RecordFile& file) {
  const int64_t count = file.Count();
  for (int64_t n = 0; n < count; ++n) {
    file.Seek(n);
    if (PosterRecord::Decode(file.Read()).IsSentinel()) return n;
  }
  return count;
}

std::optional<int64_t> FindPoster(RecordFile& file, RunState& run, std::string_view name) {
  for (int64_t n = 0;; ++n) {
    file.Seek(n);
    run.current_poster = PosterRecord::Decode(file.Read());
    if (run.current_poster.IsSentinel()) return std::nullopt;
    if (run.current_poster.name.value() == name) return n;
  }
}

void AddToPoster(RecordFile& file, RunState& run, int64_t n, int c) {
  run.current_poster.post_count = AddCounts(run.current_poster.post_count, c);
  file.Seek(n);
  file.Write(run.current_poster.Encode());
}

void AppendPoster(RecordFile& file, RunState& run, std::string_view name, int c) {
  const int64_t p = FindSentinel(file);
  run.current_poster.name.set(name);
  run.current_poster.post_count = AddCounts(0, c);
  run.current_poster.end_flag = 0;
  run.sentinel.end_flag = 1;
  // The new sentinel goes in first: until record p is overwritten, the old sentinel there still
  // ends the list.
  file.Seek(p + 1);
  file.Write(run.sentinel.Encode());
  file.Seek(p);
  file.Write(run.current_poster.Encode());
}

void WalkList(RecordFile& file, RunState& run,
              const std::function<void(const PosterRecord&)>& visit) {
  for (int64_t n = 0;; ++n) {
    file.Seek(n);
    run.current_poster = PosterRecord::Decode(file.Read());
    // VISIT gets the sentinel too, as its last call.
    visit(run.current_poster);
    if (run.current_poster.IsSentinel()) return;
  }
}

}  // namespace tolvane
