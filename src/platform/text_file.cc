/*
 * Reads and writes text through buffers over a File. Peek and ReadLine call Fill when the buffer
 * is used up, and both stop at the end-of-file byte without consuming it. The writer gathers text
 * until 64 KB is reached, so a shorter remainder waits for Flush.
 */
#include "platform/text_file.h"

#include <algorithm>

namespace tolvane {

namespace {
constexpr size_t kReadChunk = 1 << 16;
constexpr size_t kWriteChunk = 1 << 16;
}  // namespace

TextReader::TextReader(File& file, uint64_t start) : file_(file), buffer_start_(start) {}

bool TextReader::Fill() {
  if (at_physical_end_) return false;
  // Start plus position is the file offset of the next unread byte; dropping the consumed bytes
  // leaves that sum unchanged.
  buffer_start_ += position_;
  buffer_.erase(0, position_);
  position_ = 0;
  size_t old_size = buffer_.size();
  buffer_.resize(old_size + kReadChunk);
  size_t got = file_.ReadAt(buffer_start_ + old_size, buffer_.data() + old_size, kReadChunk);
  buffer_.resize(old_size + got);
  if (got == 0) at_physical_end_ = true;
  return got != 0;
}

int TextReader::Peek() {
  if (position_ >= buffer_.size() && !Fill()) return -1;
  unsigned char c = static_cast<unsigned char>(buffer_[position_]);
  return c == static_cast<unsigned char>(kEndOfFileByte) ? -1 : c;
}

bool TextReader::AtEnd() { return Peek() < 0; }

std::string TextReader::ReadLine() {
  std::string line;
  for (;;) {
    // A last line without a line end is returned as it stands.
    if (position_ >= buffer_.size() && !Fill()) return line;
    // The characters up to the line's end, or all that are buffered, at once.
    const char* const begin = buffer_.data() + position_;
    const char* const end = buffer_.data() + buffer_.size();
    const char* stop = begin;
    while (stop < end && *stop != '\r' && *stop != '\n' && *stop != kEndOfFileByte) ++stop;
    const auto run = static_cast<size_t>(stop - begin);
    // Characters beyond the limit are dropped but still consumed: with room for 10 and a run of
    // 25, 10 are kept and the position moves 25.
    line.append(begin, std::min(run, kMaxLineLength - line.size()));
    position_ += run;
    if (stop == end) continue;
    if (*stop == kEndOfFileByte) return line;  // the end of the text, not consumed
    ++position_;
    // Peek may refill the buffer, so a CR LF pair split between two chunks still counts as one
    // line end. That can invalidate stop, which must not be read afterwards.
    if (*stop == '\r' && Peek() == '\n') ++position_;
    return line;
  }
}

void TextWriter::Write(std::string_view text) {
  buffer_.append(text);
  if (buffer_.size() >= kWriteChunk) Flush();
}

void TextWriter::WriteLine(std::string_view text) {
  buffer_.append(text);
  buffer_.append("\r\n");
  if (buffer_.size() >= kWriteChunk) Flush();
}

void TextWriter::Flush() {
  if (buffer_.empty()) return;
  file_.WriteAt(offset_, buffer_);
  // Reached only once WriteAt returns; if it throws, the text stays buffered at the same offset.
  offset_ += buffer_.size();
  buffer_.clear();
}

}  // namespace tolvane
