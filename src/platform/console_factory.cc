#include "platform/console_factory.h"

#include <unistd.h>

#include <iostream>

#include "platform/plain_console.h"
#include "platform/terminal_console.h"

namespace tolvane {

std::unique_ptr<Console> MakeConsole(Clock& clock, ScreenUse use) {
  // The terminal first: a run in a pipe asks no more of it.
  const bool screen = use != ScreenUse::kNone && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) &&
                      (use == ScreenUse::kKeys || TerminalFits(STDOUT_FILENO));
  if (screen) {
    const SmallTerminal small =
        use == ScreenUse::kKeys ? SmallTerminal::kWaitForScreen : SmallTerminal::kClip;
    if (auto terminal = TerminalConsole::Open(STDIN_FILENO, STDOUT_FILENO, clock, small)) {
      return terminal;
    }
  }
  return std::make_unique<PlainConsole>(std::cin, std::cout, clock);
}

}  // namespace tolvane
