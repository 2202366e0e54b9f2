/*
 * Turns the tokens into a CommandLine in one pass driven by a constant table, then checks the
 * options against each other. Each table row points at the CommandLine member it fills, so
 * parsing, the test for repeated options and the help text share the same rows. That member is
 * also the only record that an option was seen. The first fault found ends the parse with a
 * UsageError, and nothing of the half-filled result is handed out.
 */
#include "app/command_line.h"

#include <algorithm>
#include <span>

#include "app/front_end.h"
#include "browse/totals_export.h"
#include "render/bbs_terminal.h"

namespace tolvane {

namespace {

// Governs the long spelling and its help line. A short form with a value takes the next token
// under either of the last two.
enum class ValueForm {
  kNone,          // --help
  kNextOrEquals,  // --preview FILE or --preview=FILE
  kEqualsOnly,    // --board=DIR
};

// A row sets exactly one of the two member pointers, the flag for kNone and the value otherwise:
// the parser picks the pointer by form and IsGiven by which one is set, and neither tests the
// other for null.
struct Option {
  std::string_view name;  // without the leading "--"
  ValueForm form;
  std::string_view value_name;  // for --help
  std::string_view help;
  // Where the option lands: a flag for kNone, a value otherwise.
  bool CommandLine::*flag = nullptr;
  std::optional<std::string> CommandLine::*value = nullptr;
  // The values it accepts; empty for any.
  std::span<const std::string_view> choices = {};
  // Another option without which this one means nothing.
  std::string_view needs = {};
  // A short form: for a value option one that takes its value as the
  // next token ("-C DIR"), for scripts that give the directory as make
  // and git take it; the token is taken off before anything reads a
  // switch, so "/srv" stays a path. For a flag the same flag ("-h").
  std::string_view short_form = {};
};

// The order here is the order of the help text. A name in the needs column must be a row of this
// table, since its lookup is dereferenced untested. Choices are checked for the long spelling
// only, so a value row with a short form has to accept any text, as the board row does.
constexpr Option kOptions[] = {
    {"board",
     ValueForm::kEqualsOnly,
     "DIR",
     "work in the board directory DIR",
     nullptr,
     &CommandLine::board,
     {},
     {},
     "-C"},
    {"preview", ValueForm::kNextOrEquals, "FILE", "show a display file as callers see it", nullptr,
     &CommandLine::preview},
    {"type", ValueForm::kNextOrEquals, "ans|bbs|asc", "the previewed file's type", nullptr,
     &CommandLine::preview_type, kDisplayKindNames, "preview"},
    {"png",
     ValueForm::kNextOrEquals,
     "OUT.png",
     "write the preview as a picture",
     nullptr,
     &CommandLine::png,
     {},
     "preview"},
    {"html",
     ValueForm::kNextOrEquals,
     "OUT.html",
     "write the preview as a web page",
     nullptr,
     &CommandLine::html,
     {},
     "preview"},
    {"export", ValueForm::kNextOrEquals, "csv|json", "write the totals to standard output", nullptr,
     &CommandLine::export_format, kExportFormatNames},
    {"from",
     ValueForm::kNextOrEquals,
     "FILE",
     "export FILE instead of TOLVANE.DAT",
     nullptr,
     &CommandLine::export_from,
     {},
     "export"},
    {"help", ValueForm::kNone, "", "show this text", &CommandLine::help, nullptr, {}, {}, "-h"},
    {"version",
     ValueForm::kNone,
     "",
     "show the version",
     &CommandLine::version,
     nullptr,
     {},
     {},
     "-V"},
};

constexpr std::string_view kOptionPrefix = "--";

const Option* FindOption(std::string_view name) {
  for (const Option& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// Compares the whole token, so "-Cdir" is no short form and ends up among the parameters. Without
// the test for empty, an empty token would match the first row that has no short form.
const Option* FindShortForm(std::string_view token) {
  for (const Option& option : kOptions) {
    if (!option.short_form.empty() && option.short_form == token) return &option;
  }
  return nullptr;
}

bool IsGiven(const CommandLine& command_line, const Option& option) {
  return option.flag ? command_line.*option.flag : (command_line.*option.value).has_value();
}

std::string Spelled(const Option& option) {
  return std::string(kOptionPrefix) + std::string(option.name);
}

// Joins with commas and a last "or": a, b, c gives "a, b or c", and two choices give "a or b".
std::string ChoiceList(std::span<const std::string_view> choices) {
  std::string list;
  for (size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) list += i + 1 == choices.size() ? " or " : ", ";
    list += choices[i];
  }
  return list;
}

}  // namespace

std::variant<CommandLine, UsageError> ParseCommandLine(const std::vector<std::string>& tokens) {
  CommandLine command_line;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    // Must come before the prefix test below, which would file "-C" under the parameters and leave
    // its directory to be read as a switch.
    if (const Option* option = FindShortForm(token)) {
      // The fault uses the long name whichever spelling was repeated: "-C a --board=b" reports
      // --board.
      if (IsGiven(command_line, *option)) return UsageError{Spelled(*option) + " is given twice"};
      if (option->form == ValueForm::kNone) {
        command_line.*option->flag = true;
        continue;
      }
      if (i + 1 == tokens.size() || tokens[i + 1].empty()) {
        return UsageError{token + " needs its value: " + token + " " +
                          std::string(option->value_name)};
      }
      command_line.*option->value = tokens[++i];
      continue;
    }
    if (!token.starts_with(kOptionPrefix)) {
      command_line.parameters.push_back(token);
      continue;
    }
    // The first "=" splits the token, so "--board=a=b" has the value "a=b".
    const size_t equals = token.find('=');
    // In "--png=x" the "=" is at 5, which leaves 5 - 2 = 3 characters of name. The prefix holds no
    // "=", so the subtraction cannot wrap.
    const std::string_view name = std::string_view(token).substr(
        kOptionPrefix.size(),
        equals == std::string::npos ? std::string::npos : equals - kOptionPrefix.size());
    const Option* option = FindOption(name);
    if (!option) return UsageError{"unknown option " + std::string(token, 0, equals)};
    if (IsGiven(command_line, *option)) return UsageError{Spelled(*option) + " is given twice"};

    if (option->form == ValueForm::kNone) {
      if (equals != std::string::npos) return UsageError{Spelled(*option) + " takes no value"};
      command_line.*option->flag = true;
      continue;
    }
    std::optional<std::string> value;
    // A next token that begins with "--" is left for the loop, so "--preview --png x" faults
    // --preview for its missing value. A file with such a name has to be given with "=".
    if (equals != std::string::npos) {
      value = token.substr(equals + 1);
    } else if (option->form == ValueForm::kNextOrEquals && i + 1 < tokens.size() &&
               !tokens[i + 1].starts_with(kOptionPrefix)) {
      value = tokens[++i];
    }
    // Empty text behind "=" counts as no value, so a value member that is set is never empty.
    if (!value || value->empty()) {
      const bool one_token = option->form == ValueForm::kEqualsOnly;
      return UsageError{Spelled(*option) + " needs its value" +
                        (one_token ? " in the same token: " : ": ") + Spelled(*option) +
                        (one_token ? "=" : " ") + std::string(option->value_name)};
    }
    if (!option->choices.empty() && std::find(option->choices.begin(), option->choices.end(),
                                              *value) == option->choices.end()) {
      return UsageError{Spelled(*option) + " takes " + ChoiceList(option->choices) + ", not " +
                        *value};
    }
    command_line.*option->value = std::move(value);
  }
  // Waits until all tokens are read, so that --png may stand before its --preview.
  for (const Option& option : kOptions) {
    if (option.needs.empty() || !IsGiven(command_line, option)) continue;
    if (!IsGiven(command_line, *FindOption(option.needs))) {
      return UsageError{Spelled(option) + " goes only with --" + std::string(option.needs)};
    }
  }
  // The commands of --preview and --export write to standard output, where
  // the screens of the jobs would mix with their text.
  const bool previews = command_line.preview.has_value();
  const bool exports = command_line.export_format.has_value();
  if (previews && exports) return UsageError{"--preview and --export run one at a time"};
  if ((previews || exports) && !command_line.parameters.empty()) {
    return UsageError{std::string(previews ? "--preview" : "--export") + " runs alone, not with " +
                      command_line.parameters.front()};
  }
  return command_line;
}

std::vector<std::string> UsageErrorLines(std::string_view fault) {
  std::vector<std::string> lines = {"tolvane: " + std::string(fault)};
  for (std::string& line : UsageLines(UsageForm::kPlain)) lines.push_back(std::move(line));
  lines.emplace_back(kUsageHelpPointer);
  return lines;
}

std::vector<std::string> OptionHelpLines() {
  constexpr size_t kHelpColumn = 26;
  std::vector<std::string> lines;
  for (const Option& option : kOptions) {
    std::string line = "  " + Spelled(option);
    if (option.form == ValueForm::kEqualsOnly) line += "=";
    if (option.form == ValueForm::kNextOrEquals) line += " ";
    line += option.value_name;
    if (!option.short_form.empty()) {
      line += ", ";
      line += option.short_form;
      if (option.form != ValueForm::kNone) {
        line += ' ';
        line += option.value_name;
      }
    }
    // Pads to column 26 but keeps at least one space: "  --board=DIR, -C DIR" is 21 long and gets
    // 5, while a left part of 26 or more would get one and never be cut.
    line.resize(std::max(kHelpColumn, line.size() + 1), ' ');
    lines.push_back(line + std::string(option.help));
  }
  return lines;
}

}  // namespace tolvane
