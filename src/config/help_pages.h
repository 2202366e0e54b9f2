// The configuration program's help (menu command H): three pages about
// the configure dialogue and the edit screen, written as one scrolling
// text with a wait for Enter after each page. Touches no file and no
// setting.
#pragma once

#include "platform/console.h"

namespace tolvane {

void ShowConfigurationHelp(Console& console);

}  // namespace tolvane
