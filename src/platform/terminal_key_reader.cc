/*
 * Turns terminal bytes into single keys. NextKey hands out queued keys first, polls with a time
 * limit while the decoder is waiting, and otherwise blocks in read; whatever the decoder yields
 * joins the queue and the loop starts again.
 */
#include "platform/terminal_key_reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/program_stop.h"

namespace tolvane {
namespace {
constexpr char kCtrlC = 0x03;
}  // namespace

std::optional<char> TerminalKeyReader::NextKey() {
  for (;;) {
    if (!keys_.empty()) {
      const char key = keys_.front();
      keys_.erase(0, 1);
      // Keys typed before Ctrl-C are delivered first, since it takes its turn in the queue.
      if (key == kCtrlC) throw ProgramStop::WithMessage(130, "");
      return key;
    }
    if (decoder_.Waiting()) {
      const long long waited = clock_.NowMilliseconds() - last_byte_ms_;
      // Time already waited is taken off, so an interrupted poll does not start the gap afresh.
      const int timeout = static_cast<int>(
          std::clamp(KeyDecoder::kSequenceGapMs - waited, 0LL, KeyDecoder::kSequenceGapMs));
      pollfd in{fd_, POLLIN, 0};
      const int ready = poll(&in, 1, timeout);
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) {
        keys_ += decoder_.Idle(clock_.NowMilliseconds() - last_byte_ms_);
        continue;
      }
    }
    unsigned char bytes[64];
    const ssize_t count = read(fd_, bytes, sizeof bytes);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      // The end of input still completes a key held back.
      keys_ += decoder_.Idle(std::numeric_limits<long long>::max());
      if (!keys_.empty()) continue;
      return std::nullopt;
    }
    const long long now = clock_.NowMilliseconds();
    // Bytes of one read arrived together.
    for (ssize_t i = 0; i < count; ++i) {
      // Only the first byte carries the pause since the previous read.
      keys_ += decoder_.Feed(bytes[i], i == 0 ? now - last_byte_ms_ : 0);
    }
    last_byte_ms_ = now;
  }
}

}  // namespace tolvane
