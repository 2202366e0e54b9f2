// The console over a screen model: every output operation changes the
// ScreenModel, keys come from a KeySource, pauses go to a Clock. It holds
// the line editor. The terminal console is this plus a renderer; tests use
// it directly (TestConsole) and read the model back.
//
// The frame listener, when set, is told to show the model whenever
// someone could be looking at it: before every key is read (so echo shows
// at once), before every pause, after a beep, and on Finish(); and during
// long stretches of output, such as a progress bar, after a write once
// kFrameIntervalMs have passed since the last frame. Otherwise output
// only changes the model, so a screen drawn in one go is shown in one go.
//
// Input that ends while the program waits for a key throws
// ProgramStop::WithMessage(1, kInputEndedMessage) (console.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/key_source.h"
#include "platform/screen_model.h"

namespace tolvane {

class ModelConsole : public Console {
 public:
  using FrameListener = std::function<void(const ScreenModel&)>;

  // KEYS and CLOCK must outlive the console.
  ModelConsole(KeySource& keys, Clock& clock);

  void SetFrameListener(FrameListener listener) { listener_ = std::move(listener); }

  static constexpr long long kFrameIntervalMs = 50;

  void Clear() override { screen_.Clear(); }
  void ClearToEndOfRow() override { screen_.ClearToEndOfRow(); }
  void MoveTo(int column, int row) override { screen_.MoveTo(column, row); }
  void SetColour(int foreground) override { screen_.SetColour(foreground); }
  void SetBackground(int background) override { screen_.SetBackground(background); }
  int Colour() const override { return screen_.Colour(); }
  int Background() const override { return screen_.Background(); }
  void Write(std::string_view text) override;
  void NewLine() override;
  void WriteCellLine(std::span<const ScreenCell> cells) override;
  int Column() const override { return screen_.Column(); }
  int Row() const override { return screen_.Row(); }
  void SetWindow(int top_row, int bottom_row) override { screen_.SetWindow(top_row, bottom_row); }

  // Edits by the LineEditor rules, echoing every taken key and erasing
  // the echo of every key taken back; Enter writes a line end.
  std::string ReadLine(size_t max_length = kMaxInputLine) override;
  char ReadKey() override;
  void Pause(int milliseconds) override;
  void Beep() override;
  void Finish() override { ShowFrame(); }

  const ScreenModel& screen() const { return screen_; }

 private:
  void ShowFrame();
  void ShowFrameIfDue();
  char NextKeyOrStop();
  void EraseLeft();

  ScreenModel screen_;
  KeySource& keys_;
  Clock& clock_;
  FrameListener listener_;
  long long last_frame_ms_ = 0;
};

}  // namespace tolvane
