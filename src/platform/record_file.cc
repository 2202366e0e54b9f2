/*
 * Moves whole fixed-size records between memory and a file, turning the record number into a byte
 * offset and stepping it only after the transfer returns.
 */
#include "platform/record_file.h"

#include <cassert>

namespace tolvane {

std::string RecordFile::Read() {
  std::string record(record_size_, '\0');
  file_->ReadExactly(static_cast<uint64_t>(position_) * record_size_, record.data(), record_size_);
  ++position_;
  return record;
}

void RecordFile::Write(std::string_view record) {
  assert(record.size() == record_size_);
  file_->WriteAt(static_cast<uint64_t>(position_) * record_size_, record);
  ++position_;
}

}  // namespace tolvane
