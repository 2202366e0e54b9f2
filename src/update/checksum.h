// The checksums of the update journal, which tell a journal that was
// written to its end from one that a stop cut short or a disk garbled, and
// a piece of the log that was moved from one that was not.
//
// CRC-32 (the polynomial of zip and PNG, zlib's crc32) is the checksum of
// the journal's first format, which an older build may have left behind.
// CRC-32C (Castagnoli) is that of the current format: the SSE4.2
// instruction computes it eight bytes at a time where the processor has
// it, a table a byte at a time elsewhere, with the same result.
#pragma once

#include <cstdint>
#include <string_view>

namespace tolvane {

class Crc32 {
 public:
  void Update(std::string_view bytes);
  uint32_t value() const { return value_; }

 private:
  uint32_t value_ = 0;
};

// The CRC-32C of BYTES, continued from CRC (the value of the bytes in
// front of them; 0 for none).
uint32_t Crc32c(std::string_view bytes, uint32_t crc = 0);

class Crc32cSum {
 public:
  void Update(std::string_view bytes) { value_ = Crc32c(bytes, value_); }
  uint32_t value() const { return value_; }

 private:
  uint32_t value_ = 0;
};

// The CRC-32C of X and of Y at once, from 0: the two run side by side,
// which is nearly twice as fast as one after the other.
void Crc32cPair(std::string_view x, std::string_view y, uint32_t* crc_x, uint32_t* crc_y);

// The CRC-32C of four texts of one length at once, from 0, into CRCS: on
// four chains the instruction is never waited for.
void Crc32cFour(const std::string_view (&texts)[4], uint32_t (&crcs)[4]);

// For tests: the table form, whatever the processor has.
uint32_t Crc32cByTable(std::string_view bytes, uint32_t crc = 0);

}  // namespace tolvane
