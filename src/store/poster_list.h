// The list of TOLVANE.DAT as the readers of the totals hold it (the
// browser, the export): every poster's name and count in list order, read
// in pieces of about a megabyte and kept compactly, so that memory follows
// the names the list holds and not the file's size or its records (a
// poster costs its name's bytes and 3 more).
//
// The entries lie back to back in blocks of 1 MiB: a length byte, the
// count (16-bit little-endian) and the name's bytes; no entry crosses a
// block. A poster's place is its block and its offset in one 32-bit
// number, so a list holds at most 4 GiB of entries; a longer one stops
// the read with DOS error 8 (not enough memory).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coding.h"
#include "platform/file_system.h"

namespace tolvane {

// Where a reader's list ends: at the first record whose EndFlag is not 0,
// as every other reader of the list stops; or, for the browser, only at
// an EndFlag of exactly 1.
enum class ListEnd { kAnyEndFlag, kEndFlagOne };

class PosterList {
 public:
  // Where an entry stands; valid while the list lives.
  using Place = uint32_t;

  struct Poster {
    std::string_view name;  // CP437, as stored
    int16_t count = 0;
  };

  PosterList() = default;
  PosterList(PosterList&&) = default;
  PosterList& operator=(PosterList&&) = default;

  // Reads the list in FILE from record 0 up to its end by END. A file
  // that ends first (no such record, or a part of a record at the end)
  // gives a list without its end: reaches_end() is false.
  static PosterList Read(File& file, ListEnd end);

  size_t size() const { return size_; }
  // Whether the file held the record that ends the list.
  bool reaches_end() const { return reaches_end_; }
  // Throws the report of a read past the end of the file the list came
  // from (DOS error 100), the stop of a list without its end.
  [[noreturn]] void StopPastEnd() const;

  Poster At(Place place) const {
    const char* entry = blocks_[place >> kBlockBits].get() + (place & kOffsetMask);
    return {std::string_view(entry + kEntryHead, static_cast<uint8_t>(entry[0])),
            DecodeInt16(entry + 1)};
  }

  // Calls VISIT(place, poster) for each poster in list order while it
  // returns true; false when a visit stopped it.
  template <typename Visit>
  bool ForEach(Visit&& visit) const {
    for (size_t block = 0; block < blocks_.size(); ++block) {
      const auto base = static_cast<Place>(block << kBlockBits);
      for (uint32_t offset = 0; offset < used_[block];) {
        const Poster poster = At(base | offset);
        if (!visit(base | offset, poster)) return false;
        offset += static_cast<uint32_t>(kEntryHead + poster.name.size());
      }
    }
    return true;
  }

 private:
  static constexpr int kBlockBits = 20;
  static constexpr uint32_t kBlockSize = uint32_t{1} << kBlockBits;
  static constexpr uint32_t kOffsetMask = kBlockSize - 1;
  static constexpr size_t kMaxBlocks = size_t{1} << (32 - kBlockBits);
  static constexpr size_t kEntryHead = 3;  // the length byte and the count

  void Add(std::string_view name, int16_t count, const std::string& file_name);

  std::vector<std::unique_ptr<char[]>> blocks_;
  std::vector<uint32_t> used_;  // the bytes in use of each block
  size_t size_ = 0;
  bool reaches_end_ = false;
  std::string file_name_;
};

// Opens LIST_NAME for reading and reads its list (PosterList::Read). A
// missing file stops with DOS error 2, as any failed open does.
PosterList ReadPosterList(FileSystem& files, const std::string& list_name, ListEnd end);

}  // namespace tolvane
