/*
 * Writes CP437 text to a stream as UTF-8 while keeping a cursor position inside the window that
 * the output itself never shows. Both readers go through NextLineOrStop, which flushes first, so
 * that a prompt is out before the program blocks, and which uses up a whole input line per call.
 * Once a write or flush fails, lost_ stays set.
 */
#include "platform/plain_console.h"

#include "platform/cp437.h"
#include "platform/line_editor.h"
#include "platform/program_stop.h"

namespace tolvane {

PlainConsole::PlainConsole(std::istream& in, std::ostream& out, Clock& clock, std::ostream& err)
    : in_(in), out_(out), clock_(clock), err_(err) {}

void PlainConsole::Clear() {
  column_ = 1;
  row_ = window_top_;
}

void PlainConsole::MoveTo(int column, int row) {
  // A move outside the window is dropped whole: with rows 5 to 20, MoveTo(1, 4) changes neither
  // column nor row.
  if (column < 1 || column > kScreenColumns || row < window_top_ || row > window_bottom_) return;
  column_ = column;
  row_ = row;
}

void PlainConsole::SetWindow(int top_row, int bottom_row) {
  if (top_row < 1 || bottom_row > kScreenRows || top_row > bottom_row) return;
  window_top_ = top_row;
  window_bottom_ = bottom_row;
  column_ = 1;
  row_ = top_row;
}

void PlainConsole::StepRight() {
  const CursorStep step = StepPastGlyph(column_);
  column_ = step.column;
  // On the bottom row the position stays there, as it does on a screen that scrolls.
  if (step.next_row && row_ < window_bottom_) ++row_;
}

void PlainConsole::Write(std::string_view text) {
  std::string out;
  for (char ch : text) {
    switch (ch) {
      case '\a':
      case '\b':
        break;
      // Only the tracked column goes back; text written next follows the earlier text in the
      // output instead of replacing it.
      case '\r':
        column_ = 1;
        break;
      case '\n':
        out += '\n';
        column_ = 1;
        if (row_ < window_bottom_) ++row_;
        break;
      default:
        out += Cp437CellToUtf8(static_cast<unsigned char>(ch));
        StepRight();
        break;
    }
  }
  out_ << out;
  if (!out_) lost_ = true;
}

void PlainConsole::NewLine() { Write("\n"); }

void PlainConsole::Flush() {
  out_.flush();
  if (!out_) lost_ = true;
}

std::string PlainConsole::NextLineOrStop() {
  Flush();
  std::string line;
  if (!std::getline(in_, line)) {
    // A last line without its LF still counts; nothing at all is the end.
    if (line.empty()) throw ProgramStop::WithMessage(1, kInputEndedMessage);
  }
  // Only one CR goes, the one of a CR LF end; any other stays in the line, where ReadLine takes it
  // as Enter.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return Utf8ToCp437(line);
}

std::string PlainConsole::ReadLine(size_t max_length) {
  LineEditor editor(max_length);
  for (char key : NextLineOrStop()) {
    if (editor.Take(key) == LineEditor::Result::kEnded) break;  // a bare CR ends it too
  }
  // The edited line is echoed, not the raw input, and through Write, so that column and row follow
  // it.
  Write(editor.line());
  NewLine();
  return editor.line();
}

char PlainConsole::ReadKey() {
  const std::string line = NextLineOrStop();
  // An empty line has no front() to take, so it is tested first.
  return line.empty() ? '\r' : line.front();
}

void PlainConsole::Pause(int milliseconds) {
  Flush();
  clock_.Sleep(milliseconds);
}

void PlainConsole::Finish() { Flush(); }

void PlainConsole::Report(std::string_view line) {
  Flush();
  // Nobody is left to tell when stderr itself fails.
  err_ << Cp437ToUtf8(line) << '\n' << std::flush;
}

}  // namespace tolvane
