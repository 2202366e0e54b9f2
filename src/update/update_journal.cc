#include "update/update_journal.h"

#include <algorithm>
#include <cstdint>

#include "platform/program_stop.h"
#include "store/board_files.h"
#include "update/log_intake.h"
#include "update/log_replacement.h"

namespace tolvane {

namespace {

constexpr std::string_view kMagic = "TOLVJNL1";
constexpr size_t kChunk = 1 << 20;

void PutU64(std::string& out, uint64_t value) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Sequential reads through a buffer, with the checksum of what was read.
class JournalReader {
 public:
  explicit JournalReader(File& file) : file_(file), size_(file.Size()) {}

  bool Read(char* out, size_t n) {
    if (size_ - offset_ < n) return false;
    file_.ReadExactly(offset_, out, n);
    crc_.Update(std::string_view(out, n));
    offset_ += n;
    return true;
  }
  bool ReadU64(uint64_t* value) {
    char bytes[8];
    if (!Read(bytes, 8)) return false;
    *value = 0;
    for (int i = 7; i >= 0; --i) *value = (*value << 8) | static_cast<uint8_t>(bytes[i]);
    return true;
  }
  bool Skip(uint64_t n) {
    if (size_ - offset_ < n) return false;
    std::string buffer;
    while (n > 0) {
      buffer.resize(static_cast<size_t>(std::min<uint64_t>(n, kChunk)));
      Read(buffer.data(), buffer.size());
      n -= buffer.size();
    }
    return true;
  }
  uint64_t offset() const { return offset_; }
  uint64_t size() const { return size_; }
  uint32_t crc() const { return crc_.value(); }

 private:
  File& file_;
  uint64_t size_;
  uint64_t offset_ = 0;
  Crc32 crc_;
};

// Reads N bytes of the journal from OFFSET in chunks, handing each to USE
// with its position counted from OFFSET.
template <typename Use>
void ForEachChunk(File& journal, uint64_t offset, uint64_t n, Use use) {
  std::string buffer;
  for (uint64_t done = 0; done < n;) {
    buffer.resize(static_cast<size_t>(std::min<uint64_t>(n - done, kChunk)));
    journal.ReadExactly(offset + done, buffer.data(), buffer.size());
    use(done, std::string_view(buffer));
    done += buffer.size();
  }
}

// Whether every byte from the marker on is the old or the new one: the
// log is the one the journal was written for, moved in part or not yet.
bool LogMatches(File& log, File& journal, const JournalEntry& move) {
  const uint64_t n = move.second;
  const uint64_t span = n + kEndMarkerLine.size();
  if (log.Size() < move.first + span) return false;
  std::string region, harvested;
  for (uint64_t at = 0; at < span; at += region.size()) {
    region.resize(static_cast<size_t>(std::min<uint64_t>(span - at, kChunk)));
    log.ReadExactly(move.first + at, region.data(), region.size());
    // The harvested bytes that this part of the region may hold, old
    // (three bytes further on) or new.
    const uint64_t from = at >= 3 ? at - 3 : 0;
    const uint64_t to = std::min<uint64_t>(n, at + region.size());
    harvested.resize(static_cast<size_t>(to > from ? to - from : 0));
    if (!harvested.empty())
      journal.ReadExactly(move.data + from, harvested.data(), harvested.size());
    for (size_t k = 0; k < region.size(); ++k) {
      const uint64_t i = at + k;
      const char new_byte = i < n ? harvested[i - from] : kEndMarkerLine[i - n];
      const char old_byte = i < 3 ? kEndMarkerLine[i] : harvested[i - 3 - from];
      if (region[k] != new_byte && region[k] != old_byte) return false;
    }
  }
  return true;
}

void MoveMarker(FileSystem& files, File& journal, const JournalEntry& move) {
  int error = 0;
  std::unique_ptr<File> log = files.TryOpen(kLogName, OpenMode::kReadWrite, &error);
  if (!log) {
    if (error == dos::kFileNotFound) return;
    throw ProgramStop::RuntimeError(error, std::string("opening ") + kLogName);
  }
  if (!LogMatches(*log, journal, move)) return;
  ForEachChunk(journal, move.data, move.second,
               [&](uint64_t at, std::string_view bytes) { log->WriteAt(move.first + at, bytes); });
  log->WriteAt(move.first + move.second, kEndMarkerLine);
  log->Sync();
}

void ReplaceWithScratch(FileSystem& files, const JournalEntry& replace) {
  const LogPlace place = LocateLog(files, kLogName);
  if (!files.Exists(place.scratch)) return;  // renamed already
  std::unique_ptr<File> scratch = files.Open(place.scratch, OpenMode::kReadWrite);
  if (scratch->Size() < replace.first) {
    throw ProgramStop::RuntimeError(dos::kReadPastEnd, "reading " + place.scratch);
  }
  int error = 0;
  std::unique_ptr<File> log = files.TryOpen(place.log, OpenMode::kRead, &error);
  if (!log) {
    if (error != dos::kFileNotFound) throw ProgramStop::RuntimeError(error, "opening " + place.log);
    scratch->Truncate(replace.first);
    scratch->Sync();
    files.Rename(place.scratch, place.log);
    files.SyncDirectory(DirectoryPart(place.log));
    return;
  }
  ReplaceLog(files, *log, *scratch, replace.first, replace.second, kLogName);
}

}  // namespace

JournalWriter::JournalWriter(File& journal) : journal_(journal) { Put(kMagic); }

void JournalWriter::Put(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > kChunk) Flush();
  if (bytes.size() >= kChunk) {
    // A long run of bytes goes straight to the file, without a copy.
    crc_.Update(bytes);
    journal_.WriteAt(offset_, bytes);
    offset_ += bytes.size();
    return;
  }
  buffer_.append(bytes);
}

void JournalWriter::Flush() {
  if (buffer_.empty()) return;
  crc_.Update(buffer_);
  journal_.WriteAt(offset_, buffer_);
  offset_ += buffer_.size();
  buffer_.clear();
}

void JournalWriter::PutHead(char tag, uint64_t first, uint64_t second) {
  std::string head(1, tag);
  PutU64(head, first);
  PutU64(head, second);
  Put(head);
  entries_.push_back({tag, first, second, offset_ + buffer_.size()});
}

void JournalWriter::AddMarkerMove(uint64_t marker, File& log, uint64_t from, uint64_t to) {
  PutHead('M', marker, to - from);
  std::string chunk;
  while (from < to) {
    chunk.resize(static_cast<size_t>(std::min<uint64_t>(to - from, kChunk)));
    log.ReadExactly(from, chunk.data(), chunk.size());
    Put(chunk);
    from += chunk.size();
  }
}

void JournalWriter::AddLogReplacement(uint64_t scratch_length, uint64_t copied_to) {
  PutHead('R', scratch_length, copied_to);
}

void JournalWriter::AddPostCountBytes(uint64_t offset, std::string_view bytes) {
  PutHead('D', offset, bytes.size());
  Put(bytes);
}

void JournalWriter::Finish() {
  Put("E");
  Flush();
  std::string crc;
  const uint32_t value = crc_.value();
  for (int i = 0; i < 4; ++i) crc.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  journal_.WriteAt(offset_, crc);
  offset_ += crc.size();
  journal_.Sync();
}

std::optional<std::vector<JournalEntry>> ReadJournal(File& journal) {
  JournalReader reader(journal);
  std::string magic(kMagic.size(), '\0');
  if (!reader.Read(magic.data(), magic.size()) || magic != kMagic) return std::nullopt;
  std::vector<JournalEntry> entries;
  for (;;) {
    char tag = 0;
    if (!reader.Read(&tag, 1)) return std::nullopt;
    if (tag == 'E') break;
    JournalEntry entry{tag, 0, 0, 0};
    if (!reader.ReadU64(&entry.first) || !reader.ReadU64(&entry.second)) return std::nullopt;
    entry.data = reader.offset();
    if (tag == 'M' || tag == 'D') {
      if (!reader.Skip(entry.second)) return std::nullopt;
    } else if (tag != 'R') {
      return std::nullopt;
    }
    entries.push_back(entry);
  }
  const uint32_t expected = reader.crc();
  char crc[4];
  if (!reader.Read(crc, 4) || reader.offset() != reader.size()) return std::nullopt;
  uint32_t stored = 0;
  for (int i = 3; i >= 0; --i) stored = (stored << 8) | static_cast<uint8_t>(crc[i]);
  if (stored != expected) return std::nullopt;
  return entries;
}

std::optional<std::string> OutOfBounds(FileSystem& files, const std::vector<JournalEntry>& entries,
                                       uint64_t journal_size) {
  using std::to_string;
  const std::optional<FileFacts> log = files.Facts(kLogName, true);
  const std::string scratch_name = LogScratchOf(files, kLogName);
  const std::optional<FileFacts> scratch = files.Facts(scratch_name, true);
  const std::optional<FileFacts> post_counts = files.Facts(kPostCountName, true);
  const std::string dat = kPostCountNameReset;
  std::vector<std::pair<uint64_t, uint64_t>> extensions;  // of TOLVANE.DAT
  for (const JournalEntry& entry : entries) {
    switch (entry.tag) {
      case 'M': {
        // The harvested bytes and the marker behind them, all in the log.
        const uint64_t span = entry.second + kEndMarkerLine.size();
        if (log &&
            (span < entry.second || entry.first > log->size || span > log->size - entry.first)) {
          return "a marker move at byte " + to_string(entry.first) + " of " + kLogName +
                 " reaches past its " + to_string(log->size) + " bytes";
        }
        break;
      }
      case 'R':
        if (scratch && entry.first > scratch->size) {
          return "a new log of " + to_string(entry.first) + " bytes is longer than " +
                 scratch_name + " with its " + to_string(scratch->size);
        }
        if (scratch && log && entry.second > log->size) {
          return "a new log stands for " + to_string(entry.second) + " bytes of " + kLogName +
                 ", which holds " + to_string(log->size);
        }
        break;
      case 'D':
        if (!post_counts) break;
        if (entry.second > UINT64_MAX - entry.first) {
          return "a change at byte " + to_string(entry.first) + " of " + dat +
                 " runs past the largest offset";
        }
        if (entry.first + entry.second > post_counts->size) {
          extensions.emplace_back(entry.first, entry.first + entry.second);
        }
        break;
    }
  }
  std::sort(extensions.begin(), extensions.end());
  uint64_t covered = post_counts ? post_counts->size : 0;
  for (auto [offset, end] : extensions) {
    if (offset > covered) {
      return "a change at byte " + to_string(offset) + " of " + dat +
             " would leave a gap behind its " + to_string(post_counts->size) + " bytes";
    }
    covered = std::max(covered, end);
  }
  if (post_counts && covered - post_counts->size > journal_size) {
    return "the changes would extend " + dat + " by " + to_string(covered - post_counts->size) +
           " bytes, more than the journal's " + to_string(journal_size);
  }
  return std::nullopt;
}

void ApplyJournal(FileSystem& files, File& journal, const std::vector<JournalEntry>& entries) {
  std::unique_ptr<File> post_counts;
  bool post_counts_missing = false;
  for (const JournalEntry& entry : entries) {
    switch (entry.tag) {
      case 'M':
        MoveMarker(files, journal, entry);
        break;
      case 'R':
        ReplaceWithScratch(files, entry);
        break;
      case 'D':
        if (!post_counts && !post_counts_missing) {
          int error = 0;
          post_counts = files.TryOpen(kPostCountName, OpenMode::kReadWrite, &error);
          if (!post_counts) {
            if (error != dos::kFileNotFound) {
              throw ProgramStop::RuntimeError(error, std::string("opening ") + kPostCountName);
            }
            post_counts_missing = true;
          }
        }
        if (post_counts) {
          ForEachChunk(journal, entry.data, entry.second, [&](uint64_t at, std::string_view bytes) {
            post_counts->WriteAt(entry.first + at, bytes);
          });
        }
        break;
    }
  }
  if (post_counts) post_counts->Sync();
}

}  // namespace tolvane
