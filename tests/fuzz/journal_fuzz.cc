// The update journal's reader on arbitrary bytes: a journal is taken only
// when it is complete, with every entry's bytes inside the file; and a
// journal the writer made is read back entry for entry, while the same
// journal with any one bit flipped is refused.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>

#include "memory_file.h"
#include "update/update_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    tolvane::MemoryFile file(bytes);
    auto entries = tolvane::ReadJournal(file);
    if (entries) {
      for (const tolvane::JournalEntry& entry : *entries) {
        auto bytes_inside = [&](uint64_t at, uint64_t n) { return at <= size && n <= size - at; };
        if (const auto* move = std::get_if<tolvane::FirstFormatMoveEntry>(&entry)) {
          if (!bytes_inside(move->bytes, move->harvested)) std::abort();
        } else if (const auto* change = std::get_if<tolvane::PostCountEntry>(&entry)) {
          if (!bytes_inside(change->bytes, change->length)) std::abort();
        } else if (const auto* pieces = std::get_if<tolvane::MarkerMoveEntry>(&entry)) {
          if (pieces->pieces > size) std::abort();
        }
      }
    }
  }

  // The input as a recipe: post-count byte entries of the input's pieces.
  tolvane::MemoryFile written("");
  tolvane::JournalWriter writer(written);
  size_t at = 0;
  while (at + 2 <= size) {
    size_t length = std::min<size_t>(data[at], size - at - 1);
    writer.AddPostCountBytes(data[at + 1], bytes.substr(at + 1, length));
    at += 1 + length;
  }
  writer.Finish();
  auto back = tolvane::ReadJournal(written);
  if (!back || back->size() != writer.entries().size()) std::abort();
  for (size_t i = 0; i < back->size(); ++i) {
    if ((*back)[i] != writer.entries()[i]) std::abort();
  }
  if (size > 0) {
    std::string flipped = written.bytes();
    size_t bit = (static_cast<size_t>(data[0]) * 131 + size) % (flipped.size() * 8);
    flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
    tolvane::MemoryFile damaged(flipped);
    if (tolvane::ReadJournal(damaged)) std::abort();
  }
  return 0;
}
