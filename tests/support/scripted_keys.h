// A KeySource that plays back queued key bytes, then reports the end of
// input, so a screen under test stops with exit code 1 when the script
// runs out instead of waiting.
#pragma once

#include <deque>
#include <optional>
#include <string_view>

#include "platform/key_source.h"

namespace tolvane {

class ScriptedKeys : public KeySource {
 public:
  // Queues every byte of KEYS as one key press: Type("C\r2\r").
  void Type(std::string_view keys) { keys_.insert(keys_.end(), keys.begin(), keys.end()); }

  std::optional<char> NextKey() override {
    if (keys_.empty()) return std::nullopt;
    char key = keys_.front();
    keys_.pop_front();
    ++taken_;
    return key;
  }

  size_t Remaining() const { return keys_.size(); }
  size_t Taken() const { return taken_; }

 private:
  std::deque<char> keys_;
  size_t taken_ = 0;
};

}  // namespace tolvane
