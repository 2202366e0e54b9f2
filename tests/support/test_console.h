// The console for screen tests: a ModelConsole fed by ScriptedKeys whose
// pauses go to a FakeClock. Queue keys, run the screen, then read text and
// colours back at a column and row:
//
//   TestConsole console;
//   console.Type("E\r");
//   RunSomething(console);
//   EXPECT_EQ(console.RowText(2), "...");
//   EXPECT_EQ(console.ColourAt(1, 2), colour::kWhite);
//
// Besides the screen, which scrolls old rows away, it keeps a transcript
// of everything written, in the form plain mode gives it: text in CP437,
// a line end (and the end of every read line, after its echo) as "\n".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/model_console.h"
#include "support/fakes.h"
#include "support/scripted_keys.h"

namespace tolvane {

// The parts a TestConsole owns, as a base so they exist before the
// ModelConsole that refers to them.
struct TestConsoleParts {
  ScriptedKeys keys;
  FakeClock clock;
};

class TestConsole : public TestConsoleParts, public ModelConsole {
 public:
  TestConsole() : ModelConsole(keys, clock) {}

  void Type(std::string_view key_bytes) { keys.Type(key_bytes); }

  // Read-back, rows and columns from 1.
  std::string RowText(int row) const { return screen().TrimmedText(row); }
  std::string TextAt(int column, int row, int length) const {
    return screen().TextAt(column, row, length);
  }
  int ColourAt(int column, int row) const { return screen().ColourAt(column, row); }
  int BackgroundAt(int column, int row) const { return screen().BackgroundAt(column, row); }
  // The pauses, in milliseconds, in order.
  const std::vector<int>& pauses() const { return clock.sleeps; }
  long long beeps() const { return screen().Beeps(); }
  const std::string& transcript() const { return transcript_; }
  // The lines reported for stderr, in order, CP437.
  const std::vector<std::string>& reports() const { return reports_; }

  void Write(std::string_view text) override;
  void NewLine() override;
  std::string ReadLine(size_t max_length = kMaxInputLine) override;
  void Report(std::string_view line) override { reports_.emplace_back(line); }

 private:
  std::string transcript_;
  std::vector<std::string> reports_;
};

}  // namespace tolvane
