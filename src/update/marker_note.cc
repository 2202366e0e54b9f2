/*
 * Keeps the log's marker offset in a small checksummed file and tests it against an open log.
 * ReadMarkerNote passes what it finds through DecodeMarkerNote, which turns damage into no note;
 * NoteStillServes judges the note's age and NoteFits its match with the log. NoteFor and
 * WriteMarkerNote make the next note. NoteFits and NoteFor both go through FingerprintOf, so a
 * note is checked over the same byte ranges it was made from.
 */
#include "update/marker_note.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "platform/coding.h"
#include "platform/program_stop.h"
#include "update/checksum.h"
#include "update/log_intake.h"

namespace tolvane {

namespace {

constexpr std::string_view kMagic = "TOLVMRK1";
constexpr size_t kNoteSize = 64;
constexpr size_t kCrcAt = kNoteSize - 4;

// The two fingerprints of LOG with its marker at MARKER.
struct Fingerprint {
  uint32_t head_crc = 0;
  uint32_t front_crc = 0;
  bool marker_line = false;  // the EndMarker line stands at MARKER
};

// With MARKER at 10000 the head is bytes 0 to 4095 and the front bytes 5904 to 9999; with MARKER
// at 1000 both are bytes 0 to 999. One read fetches the front and the marker line behind it. If it
// ends in front of MARKER, marker_line stays false, which alone makes NoteFits refuse.
Fingerprint FingerprintOf(File& log, uint64_t marker) {
  Fingerprint print;
  std::string bytes(static_cast<size_t>(std::min(marker, kNotedBytes)), '\0');
  log.ReadExactly(0, bytes.data(), bytes.size());
  print.head_crc = Crc32c(bytes);
  const uint64_t front = marker - std::min(marker, kNotedBytes);
  bytes.resize(static_cast<size_t>(marker - front + kEndMarkerLine.size()));
  const size_t got = log.ReadAt(front, bytes.data(), bytes.size());
  if (got < marker - front) return print;
  const auto front_bytes = std::string_view(bytes).substr(0, static_cast<size_t>(marker - front));
  print.front_crc = Crc32c(front_bytes);
  print.marker_line =
      got == bytes.size() && std::string_view(bytes).substr(front_bytes.size()) == kEndMarkerLine;
  return print;
}

}  // namespace

int32_t DayNumber(const Date& date) {
  using namespace std::chrono;
  const year_month_day day{year{date.year}, month{static_cast<unsigned>(date.month)},
                           std::chrono::day{static_cast<unsigned>(date.day)}};
  return static_cast<int32_t>(sys_days(day).time_since_epoch().count());
}

// The fields end at byte 56; bytes 56 to 59 stay zero and are covered by the checksum at 60.
// DecodeMarkerNote repeats these offsets, so both change together.
std::string EncodeMarkerNote(const MarkerNote& note) {
  std::string bytes(kNoteSize, '\0');
  char* p = bytes.data();
  kMagic.copy(p, kMagic.size());
  EncodeFixed64(p + 8, note.device);
  EncodeFixed64(p + 16, note.inode);
  EncodeFixed64(p + 24, note.size);
  EncodeFixed64(p + 32, note.marker);
  EncodeFixed32(p + 40, note.head_crc);
  EncodeFixed32(p + 44, note.front_crc);
  EncodeFixed32(p + 48, static_cast<uint32_t>(note.last_day));
  EncodeFixed32(p + 52, note.dates_since_full_read);
  EncodeFixed32(p + kCrcAt, Crc32c(std::string_view(bytes).substr(0, kCrcAt)));
  return bytes;
}

std::optional<MarkerNote> DecodeMarkerNote(std::string_view bytes) {
  if (bytes.size() != kNoteSize || bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  const char* p = bytes.data();
  if (DecodeFixed32(p + kCrcAt) != Crc32c(bytes.substr(0, kCrcAt))) return std::nullopt;
  MarkerNote note;
  note.device = DecodeFixed64(p + 8);
  note.inode = DecodeFixed64(p + 16);
  note.size = DecodeFixed64(p + 24);
  note.marker = DecodeFixed64(p + 32);
  note.head_crc = DecodeFixed32(p + 40);
  note.front_crc = DecodeFixed32(p + 44);
  // The day was stored as unsigned bits; the cast back restores a day before 1970 as a negative
  // number.
  note.last_day = static_cast<int32_t>(DecodeFixed32(p + 48));
  note.dates_since_full_read = DecodeFixed32(p + 52);
  return note;
}

std::optional<MarkerNote> ReadMarkerNote(FileSystem& files) {
  // A run makes the note as a new file, never a link; anything else under
  // the name (a link, a directory, a pipe that would hold the read) was
  // not made by a run and is not read.
  const std::optional<FileFacts> facts = files.Facts(kMarkerNoteName, false);
  if (!facts || facts->is_link || facts->is_directory) return std::nullopt;
  std::unique_ptr<File> file = files.OpenIfThere(kMarkerNoteName, OpenMode::kRead);
  if (!file) return std::nullopt;
  // One byte more than a note, so that a longer file shows as none.
  std::string bytes(kNoteSize + 1, '\0');
  bytes.resize(file->ReadAt(0, bytes.data(), bytes.size()));
  return DecodeMarkerNote(bytes);
}

bool NoteStillServes(const MarkerNote& note, int32_t today) {
  // Today adds a run date unless the last run was today too: a count of 6 still serves on the same
  // day, but makes 7 on another and asks for a full read. The sum has 64 bits so that a huge
  // stored count cannot wrap to 0.
  const uint64_t dates = uint64_t{note.dates_since_full_read} + (note.last_day != today ? 1 : 0);
  return dates < kRunDatesPerFullRead;
}

bool NoteFits(const MarkerNote& note, File& log, const FileStamp& stamp) {
  // The marker is compared with the size first, as the unsigned subtraction would wrap for a
  // marker behind the end. Passing these tests also keeps the reads of FingerprintOf within the
  // stamped size.
  if (stamp.device != note.device || stamp.inode != note.inode || stamp.size < note.size ||
      note.marker > note.size || note.size - note.marker < kEndMarkerLine.size()) {
    return false;
  }
  const Fingerprint print = FingerprintOf(log, note.marker);
  return print.marker_line && print.head_crc == note.head_crc && print.front_crc == note.front_crc;
}

MarkerNote NoteFor(File& log, const FileStamp& stamp, uint64_t marker, int32_t today,
                   bool full_read, const std::optional<MarkerNote>& previous) {
  MarkerNote note;
  note.device = stamp.device;
  note.inode = stamp.inode;
  note.size = stamp.size;
  note.marker = marker;
  const Fingerprint print = FingerprintOf(log, marker);
  note.head_crc = print.head_crc;
  note.front_crc = print.front_crc;
  note.last_day = today;
  // After a full read the count stays 0. Further runs on the same day carry the old count over
  // unchanged.
  if (!full_read && previous) {
    note.dates_since_full_read =
        previous->dates_since_full_read + (previous->last_day != today ? 1 : 0);
  }
  return note;
}

void WriteMarkerNote(FileSystem& files, const MarkerNote& note) {
  std::unique_ptr<File> file = files.Open(kMarkerNoteName, OpenMode::kCreateNew);
  file->WriteAt(0, EncodeMarkerNote(note));
  file->Sync();
}

void RemoveMarkerNote(FileSystem& files) {
  const int error = files.TryRemove(kMarkerNoteName);
  if (error != 0 && error != dos::kFileNotFound) {
    throw ProgramStop::RuntimeError(error, std::string("deleting ") + kMarkerNoteName);
  }
}

}  // namespace tolvane
