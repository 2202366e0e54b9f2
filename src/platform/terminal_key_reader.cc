/*
 * Waits in one poll for typed bytes and wake news, and feeds the bytes to the decoder, whose
 * finished keys queue in keys_. NextKey works through that queue before it polls again, so several
 * keys from one read go out one per call.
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
constexpr char kCtrlZ = 0x1A;
}  // namespace

void TerminalKeyReader::Wake() {
  char drained[64];
  // Needs a non-blocking descriptor, or the read after the last byte would hang. Draining before
  // Woken() leaves a byte written meanwhile for the next poll.
  while (read(wake_fd_, drained, sizeof drained) > 0) {
  }
  if (events_) events_->Woken();
}

std::optional<char> TerminalKeyReader::NextKey() {
  for (;;) {
    if (!keys_.empty()) {
      const char key = keys_.front();
      keys_.erase(0, 1);
      if (key == kCtrlC) throw ProgramStop::WithMessage(130, "");
      if (key == kCtrlZ && events_) {
        events_->Suspend();
        continue;
      }
      // Tested after Ctrl-C and Ctrl-Z, so both still act while other keys are dropped.
      if (events_ && !events_->TakesKeys()) continue;
      return key;
    }
    int timeout = -1;
    if (decoder_.Waiting()) {
      const long long waited = clock_.NowMilliseconds() - last_byte_ms_;
      timeout = static_cast<int>(
          std::clamp(KeyDecoder::kSequenceGapMs - waited, 0LL, KeyDecoder::kSequenceGapMs));
    }
    pollfd watched[2] = {{fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    const int ready = poll(watched, wake_fd_ >= 0 ? 2 : 1, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      keys_ += decoder_.Idle(clock_.NowMilliseconds() - last_byte_ms_);
      continue;
    }
    if (ready > 0 && (watched[1].revents & POLLIN)) {
      Wake();
      // With wake news alone, the read below could block.
      if (!(watched[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    }
    unsigned char bytes[64];
    const ssize_t count = read(fd_, bytes, sizeof bytes);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      // The end of input still completes a key held back.
      keys_ += decoder_.Idle(std::numeric_limits<long long>::max());
      // Hands out the completed keys first; a later call meets the end again and returns nullopt.
      if (!keys_.empty()) continue;
      return std::nullopt;
    }
    const long long now = clock_.NowMilliseconds();
    // Bytes of one read arrived together.
    for (ssize_t i = 0; i < count; ++i) {
      keys_ += decoder_.Feed(bytes[i], i == 0 ? now - last_byte_ms_ : 0);
    }
    last_byte_ms_ = now;
  }
}

}  // namespace tolvane
