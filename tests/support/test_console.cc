/*
 * Passes each call on to ModelConsole and adds the text to the transcript, without bells,
 * backspaces and carriage returns, which are not text.
 */
#include "support/test_console.h"

namespace tolvane {

void TestConsole::Write(std::string_view text) {
  ModelConsole::Write(text);
  for (char ch : text) {
    if (ch != '\a' && ch != '\b' && ch != '\r') transcript_ += ch;
  }
}

void TestConsole::NewLine() {
  ModelConsole::NewLine();
  transcript_ += '\n';
}

std::string TestConsole::ReadLine(size_t max_length) {
  std::string line = ModelConsole::ReadLine(max_length);
  transcript_ += line;
  transcript_ += '\n';
  return line;
}

}  // namespace tolvane
