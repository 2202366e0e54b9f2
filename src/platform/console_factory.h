// Chooses the console for this run from what the standard streams are.
//
// Both stdin and stdout terminals: the full screen on the terminal, keys
// in raw mode. Otherwise plain mode on std::cin and std::cout. That
// includes a terminal with piped input (tolvane /C < answers): the input
// is then a script of lines, which plain mode's line rules read, and
// raw-mode keys could not come from a pipe anyway; and piped output with
// typing on the terminal, where the terminal's own line editing serves.
//
// A run that shows no screen (one that writes data to standard output or
// only files) asks for plain mode whatever the streams are: the terminal
// is then neither cleared nor drawn over, and its data stays on it.
#pragma once

#include <memory>

#include "platform/clock.h"
#include "platform/console.h"

namespace tolvane {

// CLOCK must outlive the console. The console gives the terminal back
// when it is destroyed (or on Finish()).
std::unique_ptr<Console> MakeConsole(Clock& clock, bool screen_wanted);

}  // namespace tolvane
