/*
 * Splits a file into lines while holding one chunk of it in memory. Next scans from position_ for
 * a line end and refills the buffer when it runs out; a file offset is buffer_offset_ plus a
 * position in the buffer. A line that lies within one chunk is handed out as a view into the
 * buffer, while one that crosses chunks is gathered in kept_. Finish hands out a terminated line,
 * and EndOfText settles what is left when the text ends.
 */
#include "update/log_line_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/text_file.h"
#include "update/byte_scan.h"

namespace tolvane {

namespace {

// The first CR, LF or 0x1A in [P, END), or END. Eight bytes at a time.
const char* FindLineEnd(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    while (end - p >= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      const uint64_t flags =
          BytesEqual(word, '\r') | BytesEqual(word, '\n') | BytesEqual(word, kEndOfFileByte);
      // In a little-endian word the lowest flagged byte is the earliest character: a lowest set
      // bit between 16 and 23 gives index 2.
      if (flags != 0) return p + std::countr_zero(flags) / 8;
      p += 8;
    }
  }
  while (p < end && *p != '\r' && *p != '\n' && *p != kEndOfFileByte) ++p;
  return p;
}

}  // namespace

LogLineReader::LogLineReader(File& file, uint64_t start, size_t chunk)
    : file_(file), chunk_(std::max<size_t>(chunk, 1)), buffer_offset_(start) {
  buffer_.resize(chunk_);
  kept_.reserve(kMaxLineLength);
}

bool LogLineReader::Refill() {
  // Before the first read length_ is 0, so the offset stays at the requested start.
  buffer_offset_ += length_;
  position_ = 0;
  segment_start_ = 0;
  length_ = file_.ReadAt(buffer_offset_, buffer_.data(), chunk_);
  return length_ > 0;
}

// Must run before Refill overwrites the buffer. Text beyond kMaxLineLength is dropped but still
// counted: with a limit of 255, a 300-character line split after 200 keeps 200 and then 55, and
// line_length_ ends at 300.
void LogLineReader::KeepSegment(size_t end) {
  const size_t n = end - segment_start_;
  const size_t room = kMaxLineLength - kept_.size();
  kept_.append(buffer_.data() + segment_start_, std::min(n, room));
  line_length_ += n;
  segment_start_ = end;
  spanning_ = true;
}

bool LogLineReader::Finish(LogLine* line, size_t terminator, LineEnd ending, size_t after) {
  if (spanning_) {
    KeepSegment(terminator);
    line->text = kept_;
  } else {
    line_length_ = terminator - segment_start_;
    line->text = std::string_view(buffer_.data() + segment_start_,
                                  std::min<size_t>(line_length_, kMaxLineLength));
  }
  line->start = line_start_;
  line->end = buffer_offset_ + after;
  line->length = line_length_;
  line->ending = ending;
  position_ = after;
  return true;
}

bool LogLineReader::EndOfText(LogLine* line, bool pending_cr) {
  done_ = true;
  // The 0x1A byte is not consumed, so this is its own offset; after a failed refill it is the end
  // of the bytes read.
  text_end_ = buffer_offset_ + position_;
  KeepSegment(position_);
  // An incomplete line counts from its first byte as unread, so a later pass can start there and
  // see it whole.
  complete_end_ = line_start_;
  const bool has_tail = pending_cr || line_length_ > 0;
  if (has_tail && IsMarkerLine(kept_)) {
    // A marker without its line end is a line all the same.
    line->start = line_start_;
    line->end = text_end_;
    line->text = kept_;
    line->length = line_length_;
    line->ending = pending_cr ? LineEnd::kCr : LineEnd::kNone;
    complete_end_ = text_end_;
    return true;
  }
  return false;
}

bool LogLineReader::Next(LogLine* line) {
  if (done_) return false;
  line_start_ = buffer_offset_ + position_;
  segment_start_ = position_;
  spanning_ = false;
  line_length_ = 0;
  kept_.clear();
  for (;;) {
    // Also true on the first call, when both are 0, which triggers the first read.
    if (position_ == length_) {
      if (position_ > segment_start_) KeepSegment(position_);
      if (!Refill()) return EndOfText(line, false);
    }
    const char* base = buffer_.data();
    const size_t stop = static_cast<size_t>(FindLineEnd(base + position_, base + length_) - base);
    if (stop == length_) {
      position_ = length_;
      continue;
    }
    if (buffer_[stop] == kEndOfFileByte) {
      position_ = stop;
      return EndOfText(line, false);
    }
    if (buffer_[stop] == '\n') return Finish(line, stop, LineEnd::kLf, stop + 1);
    const size_t cr = stop;
    // A CR: whether an LF follows may need the next chunk.
    if (cr + 1 < length_) {
      const bool crlf = buffer_[cr + 1] == '\n';
      return Finish(line, cr, crlf ? LineEnd::kCrLf : LineEnd::kCr, crlf ? cr + 2 : cr + 1);
    }
    // The CR is the last byte of the chunk, so the text is saved before the refill that shows what
    // follows it.
    KeepSegment(cr);
    position_ = length_;
    if (!Refill()) {
      // A CR at the physical end: the LF may be on the way.
      return EndOfText(line, true);
    }
    // An LF here is consumed as part of the line end; otherwise position 0 already belongs to the
    // next line and stays unread.
    if (buffer_[0] == '\n') return Finish(line, 0, LineEnd::kCrLf, 1);
    return Finish(line, 0, LineEnd::kCr, 0);
  }
}

}  // namespace tolvane
