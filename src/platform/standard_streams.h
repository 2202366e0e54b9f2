// The standard descriptors 0, 1 and 2 stay where the screen and the
// reports go. A program started with one of them closed would hand that
// number to the next file it opens, and then write its screen into a board
// file: the first thing the program does is to put /dev/null under every
// one that is closed, as OpenSSH does.
#pragma once

namespace tolvane {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed.
// Returns 0, or the DOS error when /dev/null cannot be opened (the program
// must not go on then).
int OpenClosedStandardStreams();

}  // namespace tolvane
