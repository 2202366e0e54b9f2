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

  size_t ReadAt(uint64_t offset, char* data, size_t n) override {
    if (offset >= bytes_.size()) return 0;
    size_t count = std::min<uint64_t>(n, bytes_.size() - offset);
    std::memcpy(data, bytes_.data() + offset, count);
    return count;
  }
  void WriteAt(uint64_t offset, std::string_view data) override {
    if (bytes_.size() < offset + data.size()) bytes_.resize(offset + data.size(), '\0');
    std::copy(data.begin(), data.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  uint64_t Size() override { return bytes_.size(); }
  void Truncate(uint64_t size) override { bytes_.resize(size); }
  void Sync() override {}
  int TryChangeOwner(uint32_t, uint32_t) override { return 0; }
  void ChangeMode(uint32_t) override {}

  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace tolvane
