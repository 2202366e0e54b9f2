/*
 * Puts together the text of --help as a list of lines: the usage lines, the option lines and a
 * fixed table of exit codes, with an empty line between the parts. The usage and option lines are
 * fetched from other functions, so only the exit code table is kept here. Nothing is printed here:
 * main writes the lines to standard output and ends each with a newline, so no line here carries
 * one.
 */
#include "app/help_text.h"

#include "app/command_line.h"
#include "app/front_end.h"

namespace tolvane {

namespace {

// Each element is one finished output line, wrapped by hand. The text starts after ten columns,
// and a line that carries on an entry is indented by the same ten, so a new entry has to be padded
// to match.
constexpr const char* kExitCodeLines[] = {
    "  0       the jobs ran",
    "  1       input ended while a question waited",
    "  2       a file the run needs is missing (TOLVANE.DAT, MOTLEY.LOG, the door",
    "          control file), or run-time error 2",
    "  3, 4, 5, 8, 15, 17, 100, 101",
    "          the run-time error of that number; 101 also when the program's own",
    "          output cannot be written; 5 also for a run as root that refuses",
    "          the board or its log, for a file of the board that an earlier run",
    "          as root left to root, for a door control file that is there but",
    "          cannot be read, and for a reader (/E, --export) that may not write",
    "          the board and found a stopped update waiting for 60 seconds",
    "  13      invalid data: a door control file with an invalid parameter, a",
    "          journal out of bounds, a console font that --png cannot draw with,",
    "          two files under one board file's name, a hard-linked board file",
    "          that a job would write anew, a display name that cannot be",
    "          published; or a board whose SYSOP.DAT names no display type (the",
    "          posts were counted, nothing was published)",
    "  33      another run held the board for 60 seconds (a /C store that waited",
    "          so was not made), or a reader (/E, --export) that may not write",
    "          the board found TOLVANE.DAT changed under every read for 60 seconds",
    "  64      a command line that does nothing, an unknown option or parameter,",
    "          a directory given as a switch, or an option without its value",
    "  70      an internal error, reported on stderr",
    "  130     Ctrl-C",
};

}  // namespace

std::vector<std::string> HelpLines() {
  std::vector<std::string> lines = UsageLines(UsageForm::kPlain);
  lines.emplace_back();
  lines.emplace_back("Options:");
  // The strings are moved, not copied; a temporary that a range-for runs over lives until the loop
  // ends.
  for (std::string& line : OptionHelpLines()) lines.push_back(std::move(line));
  lines.emplace_back();
  lines.emplace_back("Exit codes:");
  for (const char* line : kExitCodeLines) lines.emplace_back(line);
  return lines;
}

}  // namespace tolvane
