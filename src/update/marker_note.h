// TOLVANE.MRK, the note of where the last update run left the log's
// marker, so that a daily run finds the marker without reading the part
// of the log that earlier runs harvested.
//
// The note says which file the log was (device and inode), how long it
// was, where the marker line stood, and the CRC-32C of the log's first
// 4 KiB and of the 4 KiB in front of the marker, as log shippers
// fingerprint the files they follow. A run trusts it only when the log is
// that file, no shorter, with the same checked bytes and the EndMarker
// line still at that place; then the marker is the one the run left, and
// every line in front of it was written by a run (CR LF-ended, at most
// 255 characters, no other marker line), so the harvest starts there as a
// read of the whole log would. Anything else (no note, a damaged one, a
// link under its name, a log replaced, cut, edited where the note looks,
// another marker in front that moved the bytes) means a read of the whole
// log, as before there was a note. The note never changes what a run
// counts: only how fast it finds the marker.
//
// The one change the note cannot see is an edit of the harvested part
// that keeps the log's size and misses the checked bytes. It is bounded:
// a run reads the whole log when the note's last full read lies
// kRunDatesPerFullRead run dates back.
//
// Format, integers little-endian, 64 bytes:
//
//   "TOLVMRK1"                        magic and version
//   u64 device, u64 inode, u64 size   the log
//   u64 marker                        the EndMarker line's offset
//   u32 head_crc                      CRC-32C of the log's first 4 KiB
//   u32 front_crc                     CRC-32C of the 4 KiB in front of the marker
//   i32 last_day                      the last run's date, days since 1970
//   u32 dates_since_full_read         run dates since the last full read
//   u32 crc                           CRC-32C of the 60 bytes in front of it
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "store/board_files.h"

namespace tolvane {

// A full read at least once in this many run dates.
inline constexpr uint32_t kRunDatesPerFullRead = 7;

// The bytes each checksum covers.
inline constexpr uint64_t kNotedBytes = 4096;

struct MarkerNote {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  uint64_t marker = 0;
  uint32_t head_crc = 0;
  uint32_t front_crc = 0;
  int32_t last_day = 0;
  uint32_t dates_since_full_read = 0;

  bool operator==(const MarkerNote&) const = default;
};

// DATE as a day number, days since 1970-01-01.
int32_t DayNumber(const Date& date);

std::string EncodeMarkerNote(const MarkerNote& note);
// Nullopt unless BYTES are a whole note with a matching checksum.
std::optional<MarkerNote> DecodeMarkerNote(std::string_view bytes);

// The note standing in the board directory; nullopt when there is none,
// when a link or anything but a regular file stands under its name, or
// when it is damaged.
std::optional<MarkerNote> ReadMarkerNote(FileSystem& files);

// Whether a run on day TODAY may trust NOTE at all, its checks aside: not
// when the last full read lies kRunDatesPerFullRead run dates back.
bool NoteStillServes(const MarkerNote& note, int32_t today);

// Whether LOG, the open log that STAMP describes (File::Stamp), is the
// noted log, grown or not, with the EndMarker line where the note says.
bool NoteFits(const MarkerNote& note, File& log, const FileStamp& stamp);

// The note for LOG as it stands (STAMP), its EndMarker line at MARKER, on
// day TODAY; FULL_READ tells whether this run read the whole log, else
// PREVIOUS is the note it trusted.
MarkerNote NoteFor(File& log, const FileStamp& stamp, uint64_t marker, int32_t today,
                   bool full_read, const std::optional<MarkerNote>& previous);

// Writes NOTE as a new file (whatever stands under the name goes first,
// a link too) and syncs it.
void WriteMarkerNote(FileSystem& files, const MarkerNote& note);

// Removes the note; a note that is not there is no failure.
void RemoveMarkerNote(FileSystem& files);

}  // namespace tolvane
