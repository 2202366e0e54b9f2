#include "platform/model_console.h"

#include "platform/program_stop.h"

namespace tolvane {

namespace {
constexpr char kBackspace = '\b';
constexpr char kDelete = 0x7F;
}  // namespace

ModelConsole::ModelConsole(KeySource& keys, Clock& clock) : keys_(keys), clock_(clock) {}

void ModelConsole::ShowFrame() {
  if (listener_) listener_(screen_);
}

char ModelConsole::NextKeyOrStop() {
  ShowFrame();
  std::optional<char> key = keys_.NextKey();
  if (!key) throw ProgramStop::WithMessage(1, kInputEndedMessage);
  return *key;
}

std::string ModelConsole::ReadLine(size_t max_length) {
  std::string line;
  for (;;) {
    const char key = NextKeyOrStop();
    const auto byte = static_cast<unsigned char>(key);
    if (key == '\r' || key == '\n') {
      screen_.NewLine();
      return line;
    }
    if (key == kBackspace || key == kDelete) {
      if (!line.empty()) {
        line.pop_back();
        EraseLeft();
      }
      continue;
    }
    if (byte < 0x20) continue;
    if (line.size() < max_length) {
      line += key;
      screen_.PutByte(byte);
    }
  }
}

// Takes back the echo of one character. An echo that wrapped stands at
// the end of the row above, which a plain backspace cannot reach.
void ModelConsole::EraseLeft() {
  const int row = screen_.Row();
  if (screen_.Column() > 1) {
    screen_.Write("\b \b");
  } else if (row > screen_.WindowTop()) {
    screen_.MoveTo(kScreenColumns, row - 1);
    screen_.PutByte(' ');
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
