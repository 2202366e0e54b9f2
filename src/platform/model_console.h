// The console over a screen model: every output operation changes the
// ScreenModel, keys come from a KeySource, pauses go to a Clock. It holds
// the line editor. The terminal console is this plus a renderer; tests use
// it directly (TestConsole) and read the model back.
//
// The frame listener, when set, is told to show the model whenever
// someone could be looking at it: before every key is read (so echo shows
// at once), before every pause, after a beep, and on Finish(). Between
// those points output only changes the model.
//
// Input that ends while the program waits for a key throws
// ProgramStop::WithMessage(1, kInputEndedMessage).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/key_source.h"
#include "platform/screen_model.h"

namespace tolvane {

inline constexpr const char* kInputEndedMessage =
    "tolvane: input ended while waiting for an answer";

class ModelConsole : public Console {
 public:
  using FrameListener = std::function<void(const ScreenModel&)>;

  // KEYS and CLOCK must outlive the console.
  ModelConsole(KeySource& keys, Clock& clock);

  void SetFrameListener(FrameListener listener) { listener_ = std::move(listener); }

  void Clear() override { screen_.Clear(); }
  void ClearToEndOfRow() override { screen_.ClearToEndOfRow(); }
  void MoveTo(int column, int row) override { screen_.MoveTo(column, row); }
  void SetColour(int foreground) override { screen_.SetColour(foreground); }
  void SetBackground(int background) override { screen_.SetBackground(background); }
  int Colour() const override { return screen_.Colour(); }
  int Background() const override { return screen_.Background(); }
  void Write(std::string_view text) override { screen_.Write(text); }
  void NewLine() override { screen_.NewLine(); }
  int Column() const override { return screen_.Column(); }
  int Row() const override { return screen_.Row(); }
  void SetWindow(int top_row, int bottom_row) override { screen_.SetWindow(top_row, bottom_row); }

  // Printable keys (blank and up, DEL excepted, CP437 bytes above 127
  // included) are taken while the line is shorter than MAX_LENGTH and
  // echoed; ^H and DEL take back the last one; Enter ('\r' or '\n') ends
  // the line with a line end. Other control keys are ignored.
  std::string ReadLine(size_t max_length = kMaxInputLine) override;
  char ReadKey() override;
  void Pause(int milliseconds) override;
  void Beep() override;
  void Finish() override { ShowFrame(); }

  const ScreenModel& screen() const { return screen_; }

 private:
  void ShowFrame();
  char NextKeyOrStop();
  void EraseLeft();

  ScreenModel screen_;
  KeySource& keys_;
  Clock& clock_;
  FrameListener listener_;
};

}  // namespace tolvane
