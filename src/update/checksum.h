// CRC-32 (the polynomial of zip and PNG), which tells a journal that was
// written to its end from one that a stop cut short or a disk garbled.
#pragma once

#include <cstdint>
#include <string_view>

namespace tolvane {

class Crc32 {
 public:
  void Update(std::string_view bytes);
  uint32_t value() const { return ~state_; }

 private:
  uint32_t state_ = 0xFFFFFFFFu;
};

}  // namespace tolvane
