/*
 * Walks, updates and extends a poster list that ends at a sentinel record. Each step seeks before
 * it reads or writes, so no function relies on where another left the file.
 */
#include "support/post_count_file.h"

namespace tolvane {

int64_t FindSentinel(RecordFile& file) {
  const int64_t count = file.Count();
  for (int64_t n = 0; n < count; ++n) {
    file.Seek(n);
    if (PosterRecord::Decode(file.Read()).IsSentinel()) return n;
  }
  return count;
}

std::optional<int64_t> FindPoster(RecordFile& file, PosterRecord& current, std::string_view name) {
  // Has no upper bound of its own, so the sentinel ends the search, and CURRENT then holds the
  // sentinel.
  for (int64_t n = 0;; ++n) {
    file.Seek(n);
    current = PosterRecord::Decode(file.Read());
    if (current.IsSentinel()) return std::nullopt;
    if (current.name.value() == name) return n;
  }
}

void AddToPoster(RecordFile& file, PosterRecord& current, int64_t n, int c) {
  current.post_count = AddCounts(current.post_count, c);
  file.Seek(n);
  file.Write(current.Encode());
}

void AppendPoster(RecordFile& file, PosterRecord& current, std::string_view name, int c) {
  // With the sentinel at record 3, it is written at 4 first and the poster then replaces record 3.
  const int64_t p = FindSentinel(file);
  current.name.set(name);
  current.post_count = AddCounts(0, c);
  current.end_flag = 0;
  file.Seek(p + 1);
  file.Write(kSentinelRecord.Encode());
  file.Seek(p);
  file.Write(current.Encode());
}

void WalkList(RecordFile& file, const std::function<void(const PosterRecord&)>& visit) {
  for (int64_t n = 0;; ++n) {
    file.Seek(n);
    const PosterRecord record = PosterRecord::Decode(file.Read());
    visit(record);
    if (record.IsSentinel()) return;
  }
}

}  // namespace tolvane
