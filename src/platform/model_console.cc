/*
 * Applies each output call to screen_ first and then decides whether the listener gets a frame:
 * writes show one only when it is due, while key waits, pauses and beeps show one outright. Both
 * readers fetch keys through NextKeyOrStop, so the echo ReadLine puts in the model for one key is
 * shown just before the next is awaited.
 */
#include "platform/model_console.h"

#include "platform/line_editor.h"
#include "platform/program_stop.h"

namespace tolvane {

ModelConsole::ModelConsole(KeySource& keys, Clock& clock) : keys_(keys), clock_(clock) {}

void ModelConsole::ShowFrame() {
  if (!listener_) return;
  listener_(screen_);
  last_frame_ms_ = clock_.NowMilliseconds();
}

void ModelConsole::ShowFrameIfDue() {
  // The interval runs from the last frame, whichever path showed it: after a frame at 1000 ms, a
  // write at 1049 shows none and one at 1050 does.
  if (listener_ && clock_.NowMilliseconds() - last_frame_ms_ >= kFrameIntervalMs) ShowFrame();
}

void ModelConsole::Write(std::string_view text) {
  screen_.Write(text);
  ShowFrameIfDue();
}

void ModelConsole::NewLine() {
  screen_.NewLine();
  ShowFrameIfDue();
}

void ModelConsole::WriteCellLine(std::span<const ScreenCell> cells) {
  screen_.PutCellLine(cells);
  ShowFrameIfDue();
}

char ModelConsole::NextKeyOrStop() {
  ShowFrame();
  std::optional<char> key = keys_.NextKey();
  if (!key) throw ProgramStop::WithMessage(1, kInputEndedMessage);
  return *key;
}

std::string ModelConsole::ReadLine(size_t max_length) {
  LineEditor editor(max_length);
  for (;;) {
    const char key = NextKeyOrStop();
    switch (editor.Take(key)) {
      case LineEditor::Result::kTaken:
        screen_.PutByte(static_cast<unsigned char>(key));
        break;
      case LineEditor::Result::kTakenBack:
        EraseLeft();
        break;
      case LineEditor::Result::kIgnored:
        break;
      case LineEditor::Result::kEnded:
        screen_.NewLine();
        return editor.line();
    }
  }
}

// Takes back the echo of one character. An echo that wrapped stands at
// the end of the row above, which a plain backspace cannot reach.
void ModelConsole::EraseLeft() {
  const int row = screen_.Row();
  // Column 1 means that the echo wrapped. On the window's top row there is no row above to go back
  // to, so nothing is erased.
  if (screen_.Column() > 1) {
    screen_.Write("\b \b");
  } else if (row > screen_.WindowTop()) {
    screen_.MoveTo(kScreenColumns, row - 1);
    screen_.PutByte(' ');
    // PutByte moved the cursor on; it returns to the blanked cell, where the next echo belongs.
    screen_.MoveTo(kScreenColumns, row - 1);
  }
}

char ModelConsole::ReadKey() { return NextKeyOrStop(); }

void ModelConsole::Pause(int milliseconds) {
  ShowFrame();
  clock_.Sleep(milliseconds);
}

void ModelConsole::Beep() {
  screen_.Beep();
  ShowFrame();
}

}  // namespace tolvane
