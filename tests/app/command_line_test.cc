/*
 * Pins how a list of tokens is split into options and parameters, how a faulty list is worded
 * back, and how the help lines are laid out. ParseCommandLine yields either a CommandLine or a
 * UsageError: the accepting cases unwrap it through Parsed, while the fault table looks for the
 * error side itself. Fault texts are compared whole, so rewording a message means changing its row
 * here.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

// A usage error is recorded as a non-fatal failure and an empty CommandLine comes back, so the
// calling test runs on instead of std::get throwing.
CommandLine Parsed(const std::vector<std::string>& tokens) {
  auto result = ParseCommandLine(tokens);
  if (auto* error = std::get_if<UsageError>(&result)) {
    ADD_FAILURE() << "usage error: " << error->fault;
    return {};
  }
  return std::get<CommandLine>(result);
}

TEST(CommandLineTest, OptionsComeOffAndTheParametersStayInOrder) {
  // A single dash does not make an option: -U stays a parameter, as do tokens after --board,
  // leaving five of the six.
  CommandLine line = Parsed({"3", "--board=/srv/bbs", "/U", "/M12", "-U", "/srv/x"});
  EXPECT_EQ(line.parameters, (std::vector<std::string>{"3", "/U", "/M12", "-U", "/srv/x"}));
  EXPECT_EQ(line.board, "/srv/bbs");
  EXPECT_FALSE(line.help);

  CommandLine short_form = Parsed({"-C", "/srv/bbs", "/U"});
  EXPECT_EQ(short_form.board, "/srv/bbs") << "the directory is a value, never the switch /S";
  EXPECT_EQ(short_form.parameters, (std::vector<std::string>{"/U"}));

  // Values come after = or as the next token; --html=b=c.html is cut into --html and b=c.html.
  CommandLine preview =
      Parsed({"--preview", "hello1.ans", "--type=asc", "--png", "a.png", "--html=b=c.html"});
  EXPECT_TRUE(preview.parameters.empty());
  EXPECT_EQ(preview.preview, "hello1.ans");
  EXPECT_EQ(preview.preview_type, "asc");
  EXPECT_EQ(preview.png, "a.png");
  EXPECT_EQ(preview.html, "b=c.html") << "only the first = splits";

  CommandLine exported = Parsed({"--export", "json", "--from=history/TOLVANE-1997-03-07.DAT"});
  EXPECT_EQ(exported.export_format, "json");
  EXPECT_EQ(exported.export_from, "history/TOLVANE-1997-03-07.DAT");

  CommandLine flags = Parsed({"--version", "--help"});
  EXPECT_TRUE(flags.help);
  EXPECT_TRUE(flags.version);
  CommandLine short_flags = Parsed({"-V", "/U", "-h"});
  EXPECT_TRUE(short_flags.help);
  EXPECT_TRUE(short_flags.version);
  EXPECT_EQ(short_flags.parameters, (std::vector<std::string>{"/U"}));
  EXPECT_TRUE(Parsed({}).parameters.empty());
}

TEST(CommandLineTest, FaultsAreUsageErrorsThatNameThem) {
  // --board takes its value only after =, so a following /srv/bbs does not count, whereas
  // --preview accepts the next token unless it is an option such as --type. Short and long forms
  // are one option: -C a with --board=b is a repeat, reported under the long name.
  const struct {
    std::vector<std::string> tokens;
    std::string fault;
  } kCases[] = {
      {{"--board"}, "--board needs its value in the same token: --board=DIR"},
      {{"--board="}, "--board needs its value in the same token: --board=DIR"},
      {{"--board", "/srv/bbs", "/U"}, "--board needs its value in the same token: --board=DIR"},
      {{"--board=a", "/U", "--board=b"}, "--board is given twice"},
      {{"-C", "a", "--board=b"}, "--board is given twice"},
      {{"/U", "-C"}, "-C needs its value: -C DIR"},
      {{"--help", "--help"}, "--help is given twice"},
      {{"-V", "--version"}, "--version is given twice"},
      {{"--frob", "/U"}, "unknown option --frob"},
      {{"--frob=1"}, "unknown option --frob"},
      {{"--BOARD=x"}, "unknown option --BOARD"},
      {{"--"}, "unknown option --"},
      {{"--help=yes"}, "--help takes no value"},
      {{"--preview"}, "--preview needs its value: --preview FILE"},
      {{"--preview="}, "--preview needs its value: --preview FILE"},
      {{"--preview", "--type", "ans"}, "--preview needs its value: --preview FILE"},
      {{"--preview", "a", "--type", "ANS"}, "--type takes ans, bbs or asc, not ANS"},
      {{"--export", "xml"}, "--export takes csv or json, not xml"},
      {{"--type", "ans"}, "--type goes only with --preview"},
      {{"--png", "a.png", "/U"}, "--png goes only with --preview"},
      {{"--html=a.html"}, "--html goes only with --preview"},
      {{"--from", "x.dat", "--preview", "a"}, "--from goes only with --export"},
      {{"--preview", "a", "/U"}, "--preview runs alone, not with /U"},
      {{"/E", "--export", "csv"}, "--export runs alone, not with /E"},
      {{"--export", "csv", "--preview", "a"}, "--preview and --export run one at a time"},
  };
  for (const auto& c : kCases) {
    auto result = ParseCommandLine(c.tokens);
    const auto* error = std::get_if<UsageError>(&result);
    // Fatal, because the next line dereferences error; a wrong text fails only its own row.
    ASSERT_NE(error, nullptr) << c.fault;
    EXPECT_EQ(error->fault, c.fault);
  }
}

TEST(CommandLineTest, UsageErrorAndHelpLines) {
  std::vector<std::string> lines = UsageErrorLines("unknown option --frob");
  // Fatal too, since lines[6] is read below.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "tolvane: unknown option --frob");
  EXPECT_EQ(lines[1], "Tolvane /U - Update Tolvane");
  EXPECT_EQ(lines[5], "Tolvane /S - Setup");
  EXPECT_EQ(lines[6], "See tolvane --help for the options and the exit codes.");

  std::vector<std::string> help = OptionHelpLines();
  // Both descriptions start after 26 characters, so these two lines also hold the column.
  EXPECT_EQ(help.front(), "  --board=DIR, -C DIR     work in the board directory DIR");
  EXPECT_EQ(help.back(), "  --version, -V           show the version");
}

}  // namespace
}  // namespace tolvane
