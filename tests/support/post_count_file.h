// The record operations on an open TOLVANE.DAT, record by record, each
// walking from record 0 as the file's readers always have. The update job
// works on an in-memory index of the list instead (update/poster_index.h);
// these are the reference that the tests and the fuzz targets hold it to.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/record_file.h"
#include "store/poster_record.h"

namespace tolvane {

// The number of the first record whose EndFlag is not 0, or the number of
// records when there is none.
int64_t FindSentinel(RecordFile& file);
// The record holding NAME exactly, read into CURRENT; nullopt when the
// sentinel comes first. 100 when the list has no sentinel.
std::optional<int64_t> FindPoster(RecordFile& file, PosterRecord& current, std::string_view name);
// Adds C to the count of record N, which FindPoster left in the current
// record, and writes it back. The total stops at 32767.
void AddToPoster(RecordFile& file, PosterRecord& current, int64_t n, int c);
// Puts a new poster, built in CURRENT, where the sentinel stood and the
// sentinel one record on. The sentinel is written first, so a stop between the two writes
// still leaves a list that ends in a sentinel.
void AppendPoster(RecordFile& file, PosterRecord& current, std::string_view name, int c);
// Hands records 0, 1, ... to VISIT, the sentinel included, then stops.
void WalkList(RecordFile& file, const std::function<void(const PosterRecord&)>& visit);

}  // namespace tolvane
