#include "update/update_journal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>

#include "platform/coding.h"
#include "platform/program_stop.h"
#include "store/board_files.h"
#include "store/poster_record.h"
#include "update/first_format_journal.h"
#include "update/log_intake.h"
#include "update/log_replacement.h"

namespace tolvane {

namespace {

constexpr std::string_view kMagic = "TOLVJNL2";
constexpr size_t kChunk = 1 << 20;
// A marker move up to this size is written in one call.
constexpr uint64_t kMoveBuffer = uint64_t{8} << 20;
// The page cache's unit: a page is written back whole.
constexpr uint64_t kPage = 4096;
using move_piece::kMarkerLength;
using move_piece::kMovedCrc;
using move_piece::kOldBytes;
using move_piece::kOldCrc;
using move_piece::kSector;
constexpr size_t kPieceEntry = move_piece::kEntry;
// The pieces of a move that one read of kChunk bytes holds.
constexpr uint64_t kPiecesPerRead = kChunk / kSector;
static_assert(kEndMarkerLine.size() == kMarkerLength);

// The region's bytes from AT to TO as the move leaves them: the harvested
// bytes, which lie in LOG from HARVEST, then the marker line.
void MovedBytes(File& log, uint64_t harvest, uint64_t harvested, uint64_t at, uint64_t to,
                std::string& out) {
  out.resize(static_cast<size_t>(to - at));
  const uint64_t lines_end = std::min(to, harvested);
  if (at < lines_end) {
    log.ReadExactly(harvest + at, out.data(), static_cast<size_t>(lines_end - at));
  }
  for (uint64_t i = std::max(at, harvested); i < to; ++i) {
    out[static_cast<size_t>(i - at)] = kEndMarkerLine[static_cast<size_t>(i - harvested)];
  }
}

// Sequential reads through a buffer, with the checksum of what was read.
class JournalReader {
 public:
  explicit JournalReader(File& file) : file_(file), size_(file.Size()) {}

  bool Read(char* out, size_t n) {
    if (size_ - offset_ < n) return false;
    file_.ReadExactly(offset_, out, n);
    if (first_format_) {
      zip_.Update(std::string_view(out, n));
    } else {
      castagnoli_.Update(std::string_view(out, n));
    }
    offset_ += n;
    return true;
  }
  bool ReadU64(uint64_t* value) {
    char bytes[8];
    if (!Read(bytes, 8)) return false;
    *value = DecodeFixed64(bytes);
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
  void UseFirstFormat() { first_format_ = true; }
  uint64_t offset() const { return offset_; }
  uint64_t size() const { return size_; }
  uint32_t crc() const { return first_format_ ? zip_.value() : castagnoli_.value(); }

 private:
  File& file_;
  uint64_t size_;
  uint64_t offset_ = 0;
  bool first_format_ = false;
  Crc32 zip_;
  Crc32cSum castagnoli_;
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

std::unique_ptr<File> OpenLog(FileSystem& files) {
  return files.OpenIfThere(kLogName, OpenMode::kReadWrite);
}

// Writes the region of a move in one call when it fits the buffer, so
// that a kill cannot fall between the lines and the marker line; a longer
// one goes in pieces of a megabyte from the front (each reads only bytes
// behind what has been written), and the journal mends a stop between
// them. The caller syncs the log; the disk starts on each piece at once,
// so that the sync finds most of a first run's backlog written.
void WriteMove(File& log, uint64_t marker, uint64_t harvested) {
  const uint64_t span = harvested + kMarkerLength;
  const uint64_t piece = span <= kMoveBuffer ? span : kChunk;
  std::string bytes;
  uint64_t started = marker;  // the writeback is started up to here
  for (uint64_t at = 0; at < span;) {
    const uint64_t to = std::min(span, at + piece);
    MovedBytes(log, marker + kMarkerLength, harvested, at, to, bytes);
    log.WriteAt(marker + at, bytes);
    // Up to the page the next piece goes on writing, which would
    // otherwise go to the disk twice.
    const uint64_t page_start = (marker + to) / kPage * kPage;
    if (to < span && page_start > started) {
      log.StartWriteback(started, page_start - started);
      started = page_start;
    }
    at = to;
  }
}

// The span of a file written since its writeback was last started; once
// it holds a megabyte, the disk is started on it. A day's few changed
// records are left to the sync, which writes them in one go.
class WrittenSpan {
 public:
  void Wrote(File& file, uint64_t offset, uint64_t length) {
    from_ = std::min(from_, offset);
    to_ = std::max(to_, offset + length);
    bytes_ += length;
    if (bytes_ < kChunk) return;
    file.StartWriteback(from_, to_ - from_);
    *this = WrittenSpan();
  }

 private:
  uint64_t from_ = UINT64_MAX;
  uint64_t to_ = 0;
  uint64_t bytes_ = 0;
};

// Reads pieces FIRST to LAST (not included) of the region at MARKER of
// LOG into REGION; returns where in the region they start.
uint64_t ReadPieces(File& log, uint64_t marker, const MovePieces& pieces, uint64_t first,
                    uint64_t last, std::string& region) {
  const uint64_t at = pieces.start(first);
  region.resize(static_cast<size_t>(pieces.end(last - 1) - at));
  log.ReadExactly(marker + at, region.data(), region.size());
  return at;
}

// The entries of a move's pieces as the journal holds them from AT, read
// a block at a time as they are asked for, front to back: the table holds
// 11 bytes for every 512 of the region and is never read whole.
class PieceTable {
 public:
  PieceTable(File& journal, uint64_t at, uint64_t count)
      : journal_(journal), at_(at), count_(count) {}

  // The entry of PIECE: its three old bytes and the two CRCs.
  const char* Entry(uint64_t piece) {
    if (piece < first_ || piece >= first_ + loaded_) {
      // The block's last piece takes the old bytes of the one behind it.
      loaded_ = std::min(count_ - piece, kPiecesPerRead + 1);
      block_.resize(static_cast<size_t>(loaded_ * kPieceEntry));
      journal_.ReadExactly(at_ + piece * kPieceEntry, block_.data(), block_.size());
      first_ = piece;
    }
    return block_.data() + static_cast<size_t>((piece - first_) * kPieceEntry);
  }
  std::string_view OldBytes(uint64_t piece) { return std::string_view(Entry(piece), kOldBytes); }

 private:
  File& journal_;
  uint64_t at_;
  uint64_t count_;
  std::string block_;
  uint64_t first_ = 0;
  uint64_t loaded_ = 0;
};

// Tells every piece of the region at MARKER of LOG from its checksums in
// TABLE (the move's piece entries), writing nothing: for each piece,
// whether it is moved already. Nullopt when a piece is neither moved nor
// as it was, which means another log.
std::optional<std::vector<bool>> TellPieces(File& log, uint64_t marker, const MovePieces& pieces,
                                            PieceTable& table) {
  const uint64_t count = pieces.count();
  std::vector<bool> moved(static_cast<size_t>(count));
  std::string region;
  for (uint64_t first = 0; first < count; first += kPiecesPerRead) {
    const uint64_t last = std::min(count, first + kPiecesPerRead);
    const uint64_t at = ReadPieces(log, marker, pieces, first, last, region);
    for (uint64_t p = first; p < last; ++p) {
      const std::string_view piece =
          std::string_view(region).substr(static_cast<size_t>(pieces.start(p) - at),
                                          static_cast<size_t>(pieces.end(p) - pieces.start(p)));
      const char* entry = table.Entry(p);
      const uint32_t crc = Crc32c(piece);
      if (crc == DecodeFixed32(entry + kMovedCrc)) {
        moved[static_cast<size_t>(p)] = true;
      } else if (crc != DecodeFixed32(entry + kOldCrc)) {
        return std::nullopt;
      }
    }
  }
  return moved;
}

// Moves the pieces of the region at MARKER of LOG that are as they were
// (not MOVED): a byte takes the value three bytes on, in this piece or
// among the next piece's old bytes, which TABLE holds; the last three
// bytes of the region are the marker line.
void MovePiecesAsTheyWere(File& log, uint64_t marker, const MovePieces& pieces, PieceTable& table,
                          const std::vector<bool>& moved) {
  const uint64_t count = pieces.count();
  bool wrote = false;
  std::string region;
  std::string out;
  for (uint64_t first = 0; first < count; first += kPiecesPerRead) {
    const uint64_t last = std::min(count, first + kPiecesPerRead);
    if (std::all_of(moved.begin() + static_cast<ptrdiff_t>(first),
                    moved.begin() + static_cast<ptrdiff_t>(last), [](bool m) { return m; }))
      continue;
    const uint64_t at = ReadPieces(log, marker, pieces, first, last, region);
    out = region;
    for (uint64_t p = first; p < last; ++p) {
      if (moved[static_cast<size_t>(p)]) continue;
      const uint64_t start = pieces.start(p);
      const uint64_t end = pieces.end(p);
      if (end - start > kMarkerLength) {
        std::memcpy(out.data() + (start - at), region.data() + (start + kMarkerLength - at),
                    static_cast<size_t>(end - start - kMarkerLength));
      }
      for (uint64_t i = std::max(start, end - std::min<uint64_t>(end, kMarkerLength)); i < end;
           ++i) {
        const uint64_t source = i + kMarkerLength;
        char value;
        if (source >= pieces.length()) {
          value = kEndMarkerLine[static_cast<size_t>(source - pieces.length())];
        } else if (source < end) {
          value = region[static_cast<size_t>(source - at)];
        } else {
          value = table.OldBytes(p + 1)[static_cast<size_t>(source - end)];
        }
        out[static_cast<size_t>(i - at)] = value;
      }
    }
    log.WriteAt(marker + at, out);
    wrote = true;
  }
  if (wrote) log.Sync();
}

// Finishes a move from the pieces on disk (update_journal.h says why each
// piece can be told and mended).
void FinishMove(FileSystem& files, File& journal, const MarkerMoveEntry& move) {
  std::unique_ptr<File> log = OpenLog(files);
  if (!log) return;
  const uint64_t marker = move.marker;
  const MovePieces pieces(marker, move.harvested);
  if (log->Size() < marker + pieces.length()) return;
  // The entry of each piece: its three old bytes and the two CRCs.
  PieceTable table(journal, move.pieces, pieces.count());
  const std::optional<std::vector<bool>> moved = TellPieces(*log, marker, pieces, table);
  if (moved) MovePiecesAsTheyWere(*log, marker, pieces, table, *moved);
}

// Appends to OUT the entries of pieces FIRST to LAST of a move of the
// HARVESTED bytes that lie in LOG from FROM; MOVED is a buffer to use.
void PieceEntries(File& log, uint64_t from, uint64_t harvested, const MovePieces& pieces,
                  uint64_t first, uint64_t last, std::string& moved, std::string& out) {
  const uint64_t at = pieces.start(first);
  const uint64_t behind = std::min<uint64_t>(at, kOldBytes);
  const uint64_t base = at - behind;  // where MOVED begins
  MovedBytes(log, from, harvested, base, pieces.end(last - 1), moved);
  std::string head;
  for (uint64_t p = first; p < last; ++p) {
    const uint64_t start = pieces.start(p);
    const uint64_t end = pieces.end(p);
    const std::string_view moved_piece = std::string_view(moved).substr(
        static_cast<size_t>(start - base), static_cast<size_t>(end - start));
    // The piece as it was: the marker line's bytes in front of the
    // harvested ones, so each byte is the moved byte three in front.
    std::string_view old_piece;
    if (start >= kMarkerLength) {
      old_piece = std::string_view(moved).substr(static_cast<size_t>(start - kMarkerLength - base),
                                                 static_cast<size_t>(end - start));
    } else {
      head.clear();
      for (uint64_t i = start; i < end; ++i) {
        head.push_back(i < kMarkerLength ? kEndMarkerLine[static_cast<size_t>(i)]
                                         : moved[static_cast<size_t>(i - kMarkerLength - base)]);
      }
      old_piece = head;
    }
    AppendPieceEntry(old_piece, moved_piece, out);
  }
}

void ReplaceWithScratch(FileSystem& files, const LogReplacementEntry& replace) {
  const LogPlace place = LocateLog(files, kLogName);
  if (!files.Exists(place.scratch)) return;  // renamed already
  std::unique_ptr<File> scratch = files.Open(place.scratch, OpenMode::kReadWrite);
  if (scratch->Size() < replace.scratch_length) {
    throw ProgramStop::RuntimeError(dos::kReadPastEnd, "reading " + place.scratch);
  }
  std::unique_ptr<File> log = files.OpenIfThere(place.log, OpenMode::kRead);
  if (!log) {
    scratch->Truncate(replace.scratch_length);
    scratch->Sync();
    files.Rename(place.scratch, place.log);
    files.SyncDirectory(DirectoryPart(place.log));
    return;
  }
  ReplaceLog(files, *log, *scratch, replace.scratch_length, replace.copied_to, kLogName);
}

}  // namespace

JournalWriter::JournalWriter(File& journal, size_t threads)
    : journal_(journal), threads_(std::max<size_t>(threads, 1)) {
  Put(kMagic);
}

void JournalWriter::Put(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > kChunk) {
    Flush();
    StartWriteback();
  }
  if (bytes.size() >= kChunk) {
    // A long run of bytes goes straight to the file, without a copy.
    crc_.Update(bytes);
    journal_.WriteAt(offset_, bytes);
    offset_ += bytes.size();
    StartWriteback();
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

void JournalWriter::StartWriteback() {
  // Whole pages only: the page the next write goes on with would go to
  // the disk twice.
  const uint64_t page_start = offset_ / kPage * kPage;
  if (page_start <= started_) return;
  journal_.StartWriteback(started_, page_start - started_);
  started_ = page_start;
}

uint64_t JournalWriter::PutHead(char tag, uint64_t first, uint64_t second) {
  char head[17];
  head[0] = tag;
  EncodeFixed64(head + 1, first);
  EncodeFixed64(head + 9, second);
  Put(std::string_view(head, sizeof head));
  return offset_ + buffer_.size();
}

void JournalWriter::AddMarkerMove(uint64_t marker, File& log, uint64_t from, uint64_t to) {
  const uint64_t harvested = to - from;
  entries_.emplace_back(MarkerMoveEntry{marker, harvested, PutHead('P', marker, harvested)});
  const MovePieces pieces(marker, harvested);
  const uint64_t count = pieces.count();
  // Reading and checking a backlog of hundreds of megabytes is most of a
  // first run's commit, and the pieces do not depend on each other: each
  // round hands a megabyte of the log to each of a few threads, and the
  // entries go into the journal in order.
  const size_t threads = count > 4 * kPiecesPerRead ? threads_ : 1;
  std::vector<std::string> moved(threads), entries(threads);
  for (uint64_t round = 0; round < count; round += threads * kPiecesPerRead) {
    const std::vector<std::exception_ptr> errors = RunInParallel(threads, [&](size_t t) {
      const uint64_t first = round + t * kPiecesPerRead;
      entries[t].clear();
      if (first >= count) return;
      PieceEntries(log, from, harvested, pieces, first, std::min(count, first + kPiecesPerRead),
                   moved[t], entries[t]);
    });
    for (size_t t = 0; t < threads; ++t) {
      if (errors[t]) std::rethrow_exception(errors[t]);
      Put(entries[t]);
    }
  }
}

void JournalWriter::AddMarkerMove(uint64_t marker, uint64_t harvested,
                                  const std::vector<std::string>& piece_entries) {
  entries_.emplace_back(MarkerMoveEntry{marker, harvested, PutHead('P', marker, harvested)});
  for (const std::string& block : piece_entries) Put(block);
}

void JournalWriter::AddLogReplacement(uint64_t scratch_length, uint64_t copied_to) {
  PutHead('R', scratch_length, copied_to);
  entries_.emplace_back(LogReplacementEntry{scratch_length, copied_to});
}

void JournalWriter::AddPostCountBytes(uint64_t offset, std::string_view bytes) {
  entries_.emplace_back(PostCountEntry{offset, bytes.size(), PutHead('D', offset, bytes.size())});
  Put(bytes);
}

void JournalWriter::Finish() {
  Put("E");
  Flush();
  char crc[4];
  EncodeFixed32(crc, crc_.value());
  journal_.WriteAt(offset_, std::string_view(crc, sizeof crc));
  offset_ += sizeof crc;
  journal_.Sync();
}

std::optional<std::vector<JournalEntry>> ReadJournal(File& journal) {
  JournalReader reader(journal);
  std::string magic(kMagic.size(), '\0');
  if (journal.Size() < magic.size()) return std::nullopt;
  journal.ReadExactly(0, magic.data(), magic.size());
  if (magic == kFirstFormatMagic) {
    reader.UseFirstFormat();
  } else if (magic != kMagic) {
    return std::nullopt;
  }
  reader.Skip(magic.size());
  const bool first_format = magic == kFirstFormatMagic;
  std::vector<JournalEntry> entries;
  for (;;) {
    char tag = 0;
    if (!reader.Read(&tag, 1)) return std::nullopt;
    if (tag == 'E') break;
    uint64_t first = 0;
    uint64_t second = 0;
    if (!reader.ReadU64(&first) || !reader.ReadU64(&second)) return std::nullopt;
    const uint64_t data = reader.offset();
    if (tag == 'D' || (tag == 'M' && first_format)) {
      if (!reader.Skip(second)) return std::nullopt;
      if (tag == 'D') {
        entries.emplace_back(PostCountEntry{first, second, data});
      } else {
        entries.emplace_back(FirstFormatMoveEntry{first, second, data});
      }
    } else if (tag == 'P' && !first_format) {
      // A move longer than the journal could describe was never written.
      if (second > reader.size() * kSector) return std::nullopt;
      if (!reader.Skip(MovePieces(first, second).count() * kPieceEntry)) return std::nullopt;
      entries.emplace_back(MarkerMoveEntry{first, second, data});
    } else if (tag == 'R') {
      entries.emplace_back(LogReplacementEntry{first, second});
    } else {
      return std::nullopt;
    }
  }
  const uint32_t expected = reader.crc();
  char crc[4];
  if (!reader.Read(crc, 4) || reader.offset() != reader.size()) return std::nullopt;
  if (DecodeFixed32(crc) != expected) return std::nullopt;
  return entries;
}

std::optional<std::string> OutOfBounds(FileSystem& files, File& journal,
                                       const std::vector<JournalEntry>& entries) {
  using std::to_string;
  // Sizes as they stand now: the door may have appended to the log.
  const std::optional<FileStamp> log = files.Stamp(kLogName);
  const std::string scratch_name = LogScratchOf(files, kLogName);
  const std::optional<FileStamp> scratch = files.Stamp(scratch_name);
  const std::optional<FileStamp> post_counts = files.Stamp(kPostCountName);
  const std::string dat = kPostCountNameReset;
  struct Extension {
    uint64_t offset;
    uint64_t end;
    const PostCountEntry* entry;
    size_t index;  // in ENTRIES, so a later one is applied later
    bool operator<(const Extension& other) const { return offset < other.offset; }
  };
  std::vector<Extension> extensions;  // of TOLVANE.DAT
  // The harvested bytes and the marker in front of them, all in the log.
  auto move_out_of_log = [&](uint64_t marker, uint64_t harvested) -> std::optional<std::string> {
    const uint64_t span = harvested + kEndMarkerLine.size();
    if (log && (span < harvested || marker > log->size || span > log->size - marker)) {
      return "a marker move at byte " + to_string(marker) + " of " + kLogName +
             " reaches past its " + to_string(log->size) + " bytes";
    }
    return std::nullopt;
  };
  for (size_t index = 0; index < entries.size(); ++index) {
    const JournalEntry& entry = entries[index];
    if (const auto* move = std::get_if<MarkerMoveEntry>(&entry)) {
      if (auto why = move_out_of_log(move->marker, move->harvested)) return why;
    } else if (const auto* first_move = std::get_if<FirstFormatMoveEntry>(&entry)) {
      if (auto why = move_out_of_log(first_move->marker, first_move->harvested)) return why;
    } else if (const auto* replace = std::get_if<LogReplacementEntry>(&entry)) {
      if (scratch && replace->scratch_length > scratch->size) {
        return "a new log of " + to_string(replace->scratch_length) + " bytes is longer than " +
               scratch_name + " with its " + to_string(scratch->size);
      }
      if (scratch && log && replace->copied_to > log->size) {
        return "a new log stands for " + to_string(replace->copied_to) + " bytes of " + kLogName +
               ", which holds " + to_string(log->size);
      }
    } else if (const auto* change = std::get_if<PostCountEntry>(&entry)) {
      if (!post_counts) continue;
      if (change->length > UINT64_MAX - change->offset) {
        return "a change at byte " + to_string(change->offset) + " of " + dat +
               " runs past the largest offset";
      }
      if (change->offset + change->length > post_counts->size) {
        extensions.push_back({change->offset, change->offset + change->length, change, index});
      }
    }
  }
  std::sort(extensions.begin(), extensions.end());
  uint64_t covered = post_counts ? post_counts->size : 0;
  for (const Extension& extension : extensions) {
    if (extension.offset > covered) {
      return "a change at byte " + to_string(extension.offset) + " of " + dat +
             " would leave a gap behind its " + to_string(post_counts->size) + " bytes";
    }
    covered = std::max(covered, extension.end);
  }
  if (extensions.empty()) return std::nullopt;
  // The list grows by whole records, its new sentinel last: not by what
  // the journal's size would allow.
  if (covered % PosterRecord::kSize != 0) {
    return "the changes would end " + dat + " at byte " + to_string(covered) +
           ", inside a record of " + to_string(PosterRecord::kSize) + " bytes";
  }
  const Extension* last = nullptr;  // the last change, as applied, to write the new end
  for (const Extension& extension : extensions) {
    if (extension.end == covered && (!last || extension.index > last->index)) last = &extension;
  }
  char end_flag = 0;
  journal.ReadExactly(last->entry->bytes + (covered - 1 - last->entry->offset), &end_flag, 1);
  if (end_flag != 1) {
    return "the " + to_string(covered - post_counts->size) + " bytes the changes would add to " +
           dat + " do not end with the list's sentinel";
  }
  return std::nullopt;
}

void ApplyJournal(FileSystem& files, File& journal, const std::vector<JournalEntry>& entries,
                  JournalState state, const std::vector<std::string>* held) {
  std::unique_ptr<File> post_counts;
  bool post_counts_missing = false;
  // The log of a move just journaled is synced with TOLVANE.DAT at the
  // end: the journal holds both, so their order does not matter.
  std::unique_ptr<File> moved_log;
  WrittenSpan written;
  for (size_t index = 0; index < entries.size(); ++index) {
    const JournalEntry& entry = entries[index];
    if (const auto* move = std::get_if<MarkerMoveEntry>(&entry)) {
      if (state == JournalState::kLeftByAStop) {
        FinishMove(files, journal, *move);
      } else if ((moved_log = OpenLog(files))) {
        WriteMove(*moved_log, move->marker, move->harvested);
      }
    } else if (const auto* first_move = std::get_if<FirstFormatMoveEntry>(&entry)) {
      MoveMarkerFirstFormat(files, journal, *first_move);
    } else if (const auto* replace = std::get_if<LogReplacementEntry>(&entry)) {
      ReplaceWithScratch(files, *replace);
    } else if (const auto* change = std::get_if<PostCountEntry>(&entry)) {
      if (!post_counts && !post_counts_missing) {
        post_counts = files.OpenIfThere(kPostCountName, OpenMode::kReadWrite);
        post_counts_missing = !post_counts;
      }
      if (post_counts && held && index < held->size() && (*held)[index].size() == change->length) {
        post_counts->WriteAt(change->offset, (*held)[index]);
      } else if (post_counts) {
        ForEachChunk(journal, change->bytes, change->length,
                     [&](uint64_t at, std::string_view bytes) {
                       post_counts->WriteAt(change->offset + at, bytes);
                     });
      }
      if (post_counts) written.Wrote(*post_counts, change->offset, change->length);
    }
  }
  if (moved_log) moved_log->Sync();
  if (post_counts) post_counts->Sync();
}

}  // namespace tolvane
