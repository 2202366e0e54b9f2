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
//
// A run that only writes to the screen (an update, a preview) gets plain
// mode, too, on a terminal smaller than 80x25, rather than a screen cut
// off at the terminal's edge: it never waits for a larger one. A run that
// reads keys gets the screen whatever the size; it waits, showing the size
// notice, until the terminal is large enough.
#pragma once

#include <memory>

#include "platform/clock.h"
#include "platform/console.h"

namespace tolvane {

enum class ScreenUse { kNone, kOutput, kKeys };

// CLOCK must outlive the console. The console gives the terminal back
// when it is destroyed (or on Finish()).
std::unique_ptr<Console> MakeConsole(Clock& clock, ScreenUse use);

}  // namespace tolvane
