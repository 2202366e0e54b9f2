#include "platform/text_file.h"

namespace tolvane {

namespace {
constexpr size_t kReadChunk = 1 << 16;
constexpr size_t kWriteChunk = 1 << 16;
}  // namespace

TextReader::TextReader(File& file, uint64_t start) : file_(file), buffer_start_(start) {}

bool TextReader::Fill() {
  if (at_physical_end_) return false;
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
    int c = Peek();
    if (c < 0) return line;
    ++position_;
    if (c == '\r') {
      if (Peek() == '\n') ++position_;
      return line;
    }
    if (c == '\n') return line;
    if (line.size() < kMaxLineLength) line.push_back(static_cast<char>(c));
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
  offset_ += buffer_.size();
  buffer_.clear();
}

}  // namespace tolvane
