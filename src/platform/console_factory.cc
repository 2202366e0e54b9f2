/*
 * Tries the terminal only when a screen is wanted and both standard streams are terminals; when
 * Open gives none, plain mode takes over.
 */
#include "platform/console_factory.h"

#include <unistd.h>

#include <iostream>

#include "platform/plain_console.h"
#include "platform/terminal_console.h"

namespace tolvane {

std::unique_ptr<Console> MakeConsole(Clock& clock, bool screen_wanted) {
  if (screen_wanted && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    if (auto terminal = TerminalConsole::Open(STDIN_FILENO, STDOUT_FILENO, clock)) {
      return terminal;
    }
  }
  return std::make_unique<PlainConsole>(std::cin, std::cout, clock);
}

}  // namespace tolvane
