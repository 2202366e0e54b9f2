/*
 * Read takes the file through one reused buffer, piece by piece, and hands each record before the
 * end to Add, which packs it into the last block. The list copies what it needs, so neither the
 * buffer nor the file has to outlive the read.
 */
#include "store/poster_list.h"

#include <cstring>

#include "platform/coding.h"
#include "platform/program_stop.h"
#include "store/poster_record.h"

namespace tolvane {

namespace {
// Whole records of about a megabyte: few system calls, little memory.
constexpr size_t kPieceRecords = (size_t{1} << 20) / PosterRecord::kSize;
// 4048 records, 1,048,432 bytes: a whole number of records, so none straddles two pieces.
constexpr size_t kPieceBytes = kPieceRecords * PosterRecord::kSize;
}  // namespace

PosterList PosterList::Read(File& file, ListEnd end) {
  PosterList list;
  list.file_name_ = file.name();
  const auto piece = std::make_unique_for_overwrite<char[]>(kPieceBytes);
  for (uint64_t offset = 0;; offset += kPieceBytes) {
    size_t filled = 0;
    // A read may return less than asked; only 0 ends the filling, so a short piece means the end
    // of the file.
    while (filled < kPieceBytes) {
      const size_t got = file.ReadAt(offset + filled, piece.get() + filled, kPieceBytes - filled);
      if (got == 0) break;
      filled += got;
    }
    for (size_t at = 0; at + PosterRecord::kSize <= filled; at += PosterRecord::kSize) {
      const char* record = piece.get() + at;
      const auto end_flag = static_cast<uint8_t>(record[PosterRecord::kEndFlagOffset]);
      // An EndFlag of 2 ends the list under kAnyEndFlag but is kept as a poster under kEndFlagOne.
      if (end == ListEnd::kEndFlagOne ? end_flag == 1 : end_flag != 0) {
        list.reaches_end_ = true;
        return list;
      }
      // A name's length byte cannot pass the name's capacity of 255.
      list.Add(std::string_view(record + PosterRecord::kNameOffset + 1,
                                static_cast<uint8_t>(record[PosterRecord::kNameOffset])),
               DecodeInt16(record + PosterRecord::kCountOffset), file.name());
    }
    if (filled < kPieceBytes) return list;
  }
}

void PosterList::Add(std::string_view name, int16_t count, const std::string& file_name) {
  const size_t entry_size = kEntryHead + name.size();
  if (blocks_.empty() || used_.back() + entry_size > kBlockSize) {
    // Place has 12 bits for the block number, so block 4096 would not fit.
    if (blocks_.size() == kMaxBlocks) {
      throw ProgramStop::RuntimeError(dos::kNotEnoughMemory, "reading " + file_name);
    }
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
    used_.push_back(0);
  }
  char* entry = blocks_.back().get() + used_.back();
  entry[0] = static_cast<char>(name.size());
  EncodeInt16(entry + 1, count);
  std::memcpy(entry + kEntryHead, name.data(), name.size());
  used_.back() += static_cast<uint32_t>(entry_size);
  ++size_;
}

void PosterList::StopPastEnd() const {
  throw ProgramStop::RuntimeError(dos::kReadPastEnd, "reading " + file_name_);
}

PosterList ReadPosterList(FileSystem& files, const std::string& list_name, ListEnd end) {
  // The opened file is a temporary that lives until Read has returned.
  return PosterList::Read(*files.Open(list_name, OpenMode::kRead), end);
}

}  // namespace tolvane
