// --preview FILE [--type ans|bbs|asc] [--png OUT.png] [--html OUT.html]:
// a display file drawn as a caller's terminal draws it (render/
// bbs_terminal.h); its kind comes from --type, or else from its name.
// Without --png and --html it is shown on the console: in colour on a
// terminal, as text lines in plain mode. With either, the picture or the
// page is written instead, each replacing its file in one step, and the
// console shows nothing.
//
// Only the picture needs the console font (render/console_font.h),
// read from its fixed place before either file is written.
//
// Failures: a FILE or a font that cannot be opened or read, a font that
// is not a full 8 by 16 CP437 font (13), and an output that cannot be
// written, stop with the run-time error report.
#pragma once

#include "app/command_line.h"
#include "platform/job_outcome.h"
#include "platform/platform.h"

namespace tolvane {

// COMMAND_LINE has its preview set. The preview runs alone, so it ends
// the program.
JobOutcome RunPreview(Platform& platform, const CommandLine& command_line);

}  // namespace tolvane
