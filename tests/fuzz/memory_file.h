// An in-memory File for the fuzz targets: the bytes a target is handed,
// behind the same interface the program's readers use.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/file_system.h"

namespace tolvane {

class MemoryFile : public File {
 public:
  explicit MemoryFile(std::string bytes) : File("FUZZ.DAT"), bytes_(std::move(bytes)) {}

  // An offset at or past the end gives a count of 0 and no error; testing it first keeps the
  // unsigned subtraction from wrapping. Ten bytes read at offset 8 for 4 give 2.
  int TryReadAt(uint64_t offset, char* data, size_t n, size_t* read) override {
    *read = offset >= bytes_.size() ? 0 : std::min<uint64_t>(n, bytes_.size() - offset);
    if (*read > 0) std::memcpy(data, bytes_.data() + offset, *read);
    return 0;
  }
  // A write past the end fills the gap with zeros: 2 bytes at offset 5 of a 3-byte file leave 7,
  // bytes 3 and 4 zero.
  int TryWriteAt(uint64_t offset, std::string_view data) override {
    if (bytes_.size() < offset + data.size()) bytes_.resize(offset + data.size(), '\0');
    std::copy(data.begin(), data.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
    return 0;
  }
  int TrySize(uint64_t* size) override {
    *size = bytes_.size();
    return 0;
  }
  // The stamp varies with the size alone, so a rewrite of equal length leaves it unchanged.
  int TryStamp(FileStamp* stamp) override {
    *stamp = FileStamp{1, 1, bytes_.size(), 0};
    return 0;
  }
  int TryTruncate(uint64_t size) override {
    bytes_.resize(size);
    return 0;
  }
  int TrySync() override { return 0; }
  int TryStartWriteback(uint64_t, uint64_t) override { return 0; }
  int TryChangeOwner(uint32_t, uint32_t) override { return 0; }
  int TryChangeMode(uint32_t) override { return 0; }

  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace tolvane
