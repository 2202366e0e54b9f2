// Record files: fixed-size records back to back with no header, numbered
// from 0, with a current position as DOS typed files have it. Integers in
// records are 16-bit signed little-endian; strings are length-prefixed
// with a fixed capacity (coding.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tolvane {

class RecordFile {
 public:
  RecordFile(std::unique_ptr<File> file, size_t record_size)
      : file_(std::move(file)), record_size_(record_size) {}

  void Seek(int64_t record) { position_ = record; }
  // Reads the record at the position and advances; throws 100 (read past
  // the end) when there is no whole record there.
  std::string Read();
  void Write(std::string_view record);
  bool AtEnd() { return position_ >= Count(); }
  int64_t Count() { return static_cast<int64_t>(file_->Size() / record_size_); }
  File& file() { return *file_; }

 private:
  std::unique_ptr<File> file_;
  size_t record_size_;
  int64_t position_ = 0;
};

}  // namespace tolvane
