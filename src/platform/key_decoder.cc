#include "platform/key_decoder.h"

#include "platform/cp437.h"
#include "platform/key_source.h"

namespace tolvane {
namespace {

constexpr unsigned char kEsc = 0x1B;
// Longer control sequences are not keys; give up on them.
constexpr int kLongestSequence = 32;

}  // namespace

void KeyDecoder::Flush(std::string& keys) {
  if (state_ == State::kEscape) keys += static_cast<char>(kEsc);
  if (state_ == State::kUtf8) keys += '?';
  // A control sequence cut off by the gap was still a key press.
  if (state_ == State::kControlSequence || state_ == State::kSingleShift) keys += kExtendedKey;
  state_ = State::kGround;
}

void KeyDecoder::Ground(unsigned char byte, std::string& keys) {
  state_ = State::kGround;
  if (byte == kEsc) {
    state_ = State::kEscape;
  } else if (byte == '\n') {
    keys += '\r';
  } else if (byte < 0x80) {
    keys += static_cast<char>(byte);
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    state_ = State::kUtf8;
    utf8_.assign(1, static_cast<char>(byte));
    utf8_needed_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
  } else {
    keys += '?';  // a stray continuation byte or one that never starts UTF-8
  }
}

std::string KeyDecoder::Feed(unsigned char byte, long long elapsed_ms) {
  std::string keys;
  if (Waiting() && elapsed_ms >= kSequenceGapMs) Flush(keys);
  switch (state_) {
    case State::kGround:
      Ground(byte, keys);
      break;
    case State::kEscape:
      if (byte == '[') {
        state_ = State::kControlSequence;
        sequence_length_ = 0;
      } else if (byte == 'O') {
        state_ = State::kSingleShift;
      } else {
        // ESC and a key together (Alt and the key): both are keys.
        keys += static_cast<char>(kEsc);
        Ground(byte, keys);
      }
      break;
    case State::kControlSequence:
      if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::kGround;  // final byte: the sequence was one key
        keys += kExtendedKey;
      } else if (byte >= 0x20 && byte <= 0x3F) {
        if (++sequence_length_ > kLongestSequence) state_ = State::kGround;
      } else {
        Ground(byte, keys);  // not part of a sequence: it stands for itself
      }
      break;
    case State::kSingleShift:
      if (byte >= 0x20 && byte <= 0x7E) {
        state_ = State::kGround;
        keys += kExtendedKey;
      } else {
        Ground(byte, keys);
      }
      break;
    case State::kUtf8:
      if ((byte & 0xC0) != 0x80) {
        keys += '?';
        Ground(byte, keys);
      } else {
        utf8_ += static_cast<char>(byte);
        if (--utf8_needed_ == 0) {
          keys += Utf8ToCp437(utf8_);
          state_ = State::kGround;
        }
      }
      break;
  }
  return keys;
}

std::string KeyDecoder::Idle(long long elapsed_ms) {
  std::string keys;
  if (Waiting() && elapsed_ms >= kSequenceGapMs) Flush(keys);
  return keys;
}

}  // namespace tolvane
