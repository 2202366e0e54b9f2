// The program's command line: the options that begin with "--" are taken
// off it, and what is left, the parameters, goes to the front end and to
// the door kit, which read the same parameters for their own switches.
//
// The options stand in one table (command_line.cc), one row each. An
// option may stand anywhere, and only once. A value option takes the next
// token ("--preview FILE") or the text behind "=" ("--preview=FILE");
// --board takes only the second form, since a separate "/srv/bbs" would
// read as the switch /S to the front end; its short form "-C DIR" takes
// the next token, whatever it looks like. -h and -V are --help and
// --version. Anything else that begins with "--" is an unknown option.
// --preview and --export each run alone: without switches beside them and
// not together.
//
// Tokens are taken as given: option values are paths in the system's own
// encoding. The parameters are turned into CP437 by the caller.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tolvane {

// The exit code of a command line that cannot be run.
inline constexpr int kUsageExitCode = 64;

struct CommandLine {
  std::vector<std::string> parameters;       // what the front end and the door kit see, in order
  std::optional<std::string> board;          // --board=DIR or -C DIR
  bool help = false;                         // --help or -h
  bool version = false;                      // --version or -V
  std::optional<std::string> preview;        // --preview FILE
  std::optional<std::string> preview_type;   // --type ans|bbs|asc
  std::optional<std::string> png;            // --png OUT.png (with --preview)
  std::optional<std::string> html;           // --html OUT.html (with --preview)
  std::optional<std::string> export_format;  // --export csv|json
  std::optional<std::string> export_from;    // --from FILE (with --export)
};

// Why a command line cannot be run, in a few words ("unknown option
// --frob"), without the program's name.
struct UsageError {
  std::string fault;
};

std::variant<CommandLine, UsageError> ParseCommandLine(const std::vector<std::string>& tokens);

// The last line of a usage error.
inline constexpr const char* kUsageHelpPointer =
    "See tolvane --help for the options and the exit codes.";

// What goes to stderr for a usage error: "tolvane: FAULT", then the usage
// lines and kUsageHelpPointer.
std::vector<std::string> UsageErrorLines(std::string_view fault);

// One line per option for --help: its form and what it does.
std::vector<std::string> OptionHelpLines();

}  // namespace tolvane
