/*
 * Tests how the door kit's settings come out of command-line switches and control file lines. Each
 * table case starts from default settings, applies the switches first and the lines after them,
 * and stops at the first invalid line; otherwise a closing step settles the result. The expected
 * settings are the defaults with the case's own change applied, so a case also catches a field
 * that moved when it should not have. Number reading and the control file's name are checked on
 * their own.
 */
#include "door/control_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace tolvane {

// Names the fields so a failing comparison shows what differs.
void PrintTo(const DoorSettings& s, std::ostream* os) {
  *os << "{first=" << testing::PrintToString(s.sysop_first_name)
      << " last=" << testing::PrintToString(s.sysop_last_name)
      << " bbs=" << testing::PrintToString(s.bbs_name)
      << " type=" << static_cast<int>(s.drop_file_type) << " status=" << s.status_line
      << " fossil=" << s.fossil << "/" << s.fossil_set_up << " lockbaud=" << s.locked_speed
      << " ports=";
  // The stream goes back to decimal after the address, or the numbers after it would be printed in
  // hexadecimal. The IRQ is widened to int because a byte-wide value would print as a character.
  for (const SerialPortEntry& p : s.ports)
    *os << std::hex << p.base_address << std::dec << ":" << int{p.irq} << " ";
  *os << "statfore=" << int{s.status_foreground} << " statback=" << int{s.status_background}
      << " maxtime=" << s.max_time << " colour=" << s.colour << " colour1=" << s.colour1
      << " comport=" << int{s.com_port} << " pause=" << testing::PrintToString(s.pause_code)
      << " node=" << int{s.node} << " path=" << testing::PrintToString(s.drop_file_directory)
      << " V=" << s.local_screen_off << " R=" << s.rip << " W=" << s.multiplex_slices
      << " E=" << s.e_flag << " L=" << s.force_local
      << " suffix=" << testing::PrintToString(s.control_file_suffix) << "}";
}

namespace {

// A number is an optional sign, an optional $ for hexadecimal, then digits to the very end. Other
// text, blanks and an empty string included, gives 0, so a caller cannot tell a bad number from a
// real zero.
TEST(ReadKitNumberTest, DecimalAndHexadecimalFormsOthersReadAsZero) {
  EXPECT_EQ(ReadKitNumber("0"), 0);
  EXPECT_EQ(ReadKitNumber("42"), 42);
  EXPECT_EQ(ReadKitNumber("+42"), 42);
  EXPECT_EQ(ReadKitNumber("-42"), -42);
  EXPECT_EQ(ReadKitNumber("000000000000000000000007"), 7);
  EXPECT_EQ(ReadKitNumber("$FF"), 255);
  EXPECT_EQ(ReadKitNumber("$ff"), 255);
  EXPECT_EQ(ReadKitNumber("-$10"), -16);
  // Eight hexadecimal digits fill all 32 bits, so the value wraps to -1 instead of counting as too
  // large.
  EXPECT_EQ(ReadKitNumber("$FFFFFFFF"), -1);
  EXPECT_EQ(ReadKitNumber("$000000010"), 16);
  // Needs 33 bits, unlike the nine digits above with their leading zeros, so it counts as overflow
  // and gives 0.
  EXPECT_EQ(ReadKitNumber("$100000000"), 0);
  EXPECT_EQ(ReadKitNumber("2147483647"), INT32_MAX);
  EXPECT_EQ(ReadKitNumber("2147483648"), 0);
  // The negative range reaches one further than the positive, so 2147483648 is accepted only with
  // a minus sign.
  EXPECT_EQ(ReadKitNumber("-2147483648"), INT32_MIN);
  EXPECT_EQ(ReadKitNumber("-2147483649"), 0);
  EXPECT_EQ(ReadKitNumber("99999999999999999999999"), 0);
  EXPECT_EQ(ReadKitNumber(""), 0);
  EXPECT_EQ(ReadKitNumber("+"), 0);
  EXPECT_EQ(ReadKitNumber("$"), 0);
  EXPECT_EQ(ReadKitNumber("-$"), 0);
  EXPECT_EQ(ReadKitNumber("12a"), 0);
  EXPECT_EQ(ReadKitNumber(" 12"), 0);
  EXPECT_EQ(ReadKitNumber("0x10"), 0);
  EXPECT_EQ(ReadKitNumber("$$10"), 0);
  EXPECT_EQ(ReadKitNumber("1.5"), 0);
  EXPECT_EQ(ReadKitNumber("--1"), 0);
}

TEST(ControlFileNameTest, SuffixGoesBetweenNameAndExtension) {
  EXPECT_EQ(ControlFileName("DOOR.CTL", ""), "DOOR.CTL");
  EXPECT_EQ(ControlFileName("DOOR.CTL", "12"), "DOOR12.CTL");
  EXPECT_EQ(ControlFileName("C:\\BBS\\DOOR.CTL", "2"), "C:\\BBS\\DOOR2.CTL");
  EXPECT_EQ(ControlFileName("DOOR", "2"), "DOOR2");
  // Only a dot after the last path separator starts an extension; taking the one in dir.x would
  // put the suffix into the directory name.
  EXPECT_EQ(ControlFileName("dir.x\\DOOR", "2"), "dir.x\\DOOR2");
  EXPECT_EQ(ControlFileName("dir.x/DOOR", "2"), "dir.x/DOOR2");
  EXPECT_EQ(ControlFileName("A.B.CTL", "9"), "A.B9.CTL");
}

// Defaults, then the switches, then the lines up to the first invalid one,
// then the step after the file: what the kit does with a control file.
struct Settled {
  DoorSettings settings;
  // Set when a line was refused; the settings then hold only what came before it.
  bool invalid = false;
};

Settled Settle(const std::vector<std::string>& parameters, const std::vector<std::string>& lines) {
  Settled result;
  // Switches go first so that a line can override them: /C2 followed by COMPORT 1 ends as port 1.
  ApplyKitSwitches(parameters, result.settings);
  for (const std::string& line : lines) {
    if (ApplyControlLine(line, result.settings) == ControlLineResult::kInvalidParameter) {
      result.invalid = true;
      return result;
    }
  }
  FinishControlFile(result.settings);
  return result;
}

// One table row. The name labels failures, change turns the defaults into the expected settings,
// and invalid marks the cases where a line is refused.
struct Case {
  std::string name;
  std::vector<std::string> parameters;
  std::vector<std::string> lines;
  std::function<void(DoorSettings&)> change;  // from the defaults
  bool invalid = false;
};

// Expects plain defaults at the end, which is not the same as lines without effect: BBSTYPE PCB15
// followed by BBSTYPE LOCAL also ends here.
void Unchanged(DoorSettings&) {}

TEST(ControlFileTest, SwitchesAndLines) {
  const std::string long_name(100, 'n');
  // Numbers too wide for their field lose the high bits instead of being refused: MAXTIME 70000
  // gives 70000 - 65536 = 4464, MAXTIME -1 gives 65535, and /N300 gives 300 - 256 = 44. Text that
  // is not a number is stored as 0, as MAXTIME 12abc shows.
  const std::vector<Case> cases = {
      // Ignored lines and comments.
      {"comments blanks spaces",
       {},
       {"", ";BBSTYPE X", " ;STATUS", "X;Y", "   ", " ", "; COLOR"},
       Unchanged},
      {"semicolon third is no comment", {}, {"  ;BBSTYPE X"}, Unchanged},
      {"semicolon inside a value",
       {},
       {"BBSNAME Joe's;Board"},
       [](DoorSettings& s) { s.bbs_name = "Joe's;Board"; }},
      // Keywords: case, spaces, tabs, abbreviations, unknown words.
      {"lower case and spaces",
       {},
       {"  bbstype   doorsys"},
       [](DoorSettings& s) { s.drop_file_type = DropFileType::kDoorSys; }},
      {"WC30 is DOORSYS",
       {},
       {"BBSTYPE WC30"},
       [](DoorSettings& s) { s.drop_file_type = DropFileType::kDoorSys; }},
      {"every type name",
       {},
       {"BBSTYPE QUICK", "BBSTYPE 2am"},
       [](DoorSettings& s) { s.drop_file_type = DropFileType::kTwoAm; }},
      {"BBSTYPE LOCAL", {}, {"BBSTYPE PCB15", "BBSTYPE LOCAL"}, Unchanged},
      {"tab joins words", {}, {"SYSOPFIRST\tJohn"}, Unchanged},
      {"abbreviation unknown", {}, {"BBSTYP PCBOARD", "STAT YES", "SYSOP John"}, Unchanged},
      {"extra words ignored",
       {},
       {"COMPORT 2 3 4", "STATUS off please"},
       [](DoorSettings& s) {
         // Words beyond the value are dropped, so 3 and 4 do not matter and the word after off
         // does not make STATUS invalid.
         s.com_port = 2;
         s.status_line = false;
       }},
      // Errors.
      {"BBSTYPE alone", {}, {"BBSTYPE"}, Unchanged, true},
      {"BBSTYPE PCBOARD", {}, {"BBSTYPE PCBOARD"}, Unchanged, true},
      {"STATUS alone", {}, {"STATUS"}, Unchanged, true},
      {"STATUS YES", {}, {"STATUS YES"}, Unchanged, true},
      {"STATUS OFF then tab", {}, {"STATUS OFF\t"}, Unchanged, true},
      {"STATUS ON", {}, {"STATUS OFF", "status on"}, Unchanged},
      // Flags.
      {"FOSSIL OFF sets it on", {}, {"FOSSIL OFF"}, [](DoorSettings& s) { s.fossil = true; }},
      {"XFOSSIL sets both",
       {},
       {"XFOSSIL"},
       [](DoorSettings& s) {
         s.fossil = true;
         s.fossil_set_up = true;
       }},
      {"MONO then COLOR", {}, {"MONO", "COLOR"}, Unchanged},
      {"COLOR then MONO", {}, {"COLOR", "mono"}, [](DoorSettings& s) { s.colour = false; }},
      {"COLOR1 alone", {}, {"COLOR1"}, [](DoorSettings& s) { s.colour1 = true; }},
      // Ports.
      {"PORT1 lower-case hex",
       {},
       {"PORT1 2f8 3"},
       [](DoorSettings& s) {
         // The address is read as hexadecimal without a prefix, in upper or lower case; the IRQ is
         // decimal.
         s.ports[0] = {0x2F8, 3};
       }},
      {"PORT2 dollar",
       {},
       {"PORT2 $2F8 3"},
       [](DoorSettings& s) {
         // The $ spoils an address that is already taken as hexadecimal: it reads as 0 and
         // replaces the default 2F8, while the IRQ is still stored.
         s.ports[1] = {0, 3};
       }},
      {"PORT2 0x",
       {},
       {"PORT2 0x2F8 3"},
       [](DoorSettings& s) {
         s.ports[1] = {0, 3};
       }},
      {"PORT3 without IRQ",
       {},
       {"PORT3 2F8"},
       [](DoorSettings& s) {
         // A missing IRQ reads as 0 and replaces the default 4.
         s.ports[2] = {0x2F8, 0};
       }},
      {"PORT4 keeps 16 and 8 bits",
       {},
       {"PORT4 12345 260"},
       [](DoorSettings& s) {
         // Hexadecimal 12345 keeps its low 16 bits, 2345, and 260 keeps its low 8: 260 - 256 = 4.
         s.ports[3] = {0x2345, 4};
       }},
      // Numbers and their widths.
      {"MAXTIME 70000", {}, {"MAXTIME 70000"}, [](DoorSettings& s) { s.max_time = 4464; }},
      {"MAXTIME -1", {}, {"MAXTIME -1"}, [](DoorSettings& s) { s.max_time = 65535; }},
      {"MAXTIME not a number", {}, {"MAXTIME 12abc"}, [](DoorSettings& s) { s.max_time = 0; }},
      {"STATFORE 256", {}, {"STATFORE 256"}, [](DoorSettings& s) { s.status_foreground = 0; }},
      {"STATBACK hex", {}, {"STATBACK $E"}, [](DoorSettings& s) { s.status_background = 14; }},
      {"STATFORE alone", {}, {"STATFORE"}, [](DoorSettings& s) { s.status_foreground = 0; }},
      {"LOCKBAUD 38400", {}, {"LOCKBAUD 38400"}, [](DoorSettings& s) { s.locked_speed = 38400; }},
      {"LOCKBAUD too big", {}, {"LOCKBAUD 38400", "LOCKBAUD 2147483648"}, Unchanged},
      {"COMPORT 258", {}, {"COMPORT 258"}, [](DoorSettings& s) { s.com_port = 2; }},
      // Texts.
      {"BBSNAME inner spaces",
       {},
       {"BBSNAME   Main  Board   "},
       [](DoorSettings& s) { s.bbs_name = "Main  Board"; }},
      {"names keep case",
       {},
       {"sysopfirst  Ann Marie", "SYSOPLAST de Vries", "PAUSECODE <More>"},
       [](DoorSettings& s) {
         // The keyword may be in either case, but the value keeps its own, inner blanks included.
         s.sysop_first_name = "Ann Marie";
         s.sysop_last_name = "de Vries";
         s.pause_code = "<More>";
       }},
      {"name keyword alone", {}, {"SYSOPFIRST"}, [](DoorSettings& s) { s.sysop_first_name = ""; }},
      {"names cut to their fields",
       {},
       {"SYSOPFIRST " + long_name, "SYSOPLAST " + long_name, "BBSNAME " + long_name,
        "PAUSECODE " + long_name},
       [&](DoorSettings& s) {
         // Long texts are cut without an error, to 30 characters for the names, 70 for the board
         // and 80 for the pause code.
         s.sysop_first_name = long_name.substr(0, 30);
         s.sysop_last_name = long_name.substr(0, 30);
         s.bbs_name = long_name.substr(0, 70);
         s.pause_code = long_name.substr(0, 80);
       }},
      // Junk.
      {"control bytes and NULs",
       {},
       {std::string("\0\xFF\x1B BBSTYPE", 11), std::string(255, '\0'), std::string(255, 'x'),
        "\xB0\xB1\xB2 COLOR", std::string(90, 'A') + " MONO", "STATFORE " + std::string(200, '9')},
       [](DoorSettings& s) { s.status_foreground = 0; }},
      {"NUL as a type name", {}, {std::string("BBSTYPE \0", 9)}, Unchanged, true},
      // Switches, and how they meet the file.
      {"program switches ignored", {"/U", "/S", "U", "-V", "/"}, {}, Unchanged},
      {"/B", {"/b19200"}, {}, [](DoorSettings& s) { s.locked_speed = 19200; }},
      {"/C later wins", {"/C2", "/C3"}, {}, [](DoorSettings& s) { s.com_port = 3; }},
      {"/C2 then COMPORT 1", {"/C2"}, {"COMPORT 1"}, [](DoorSettings& s) { s.com_port = 1; }},
      {"/B then LOCKBAUD",
       {"/B2400"},
       {"LOCKBAUD 9600"},
       [](DoorSettings& s) { s.locked_speed = 9600; }},
      {"/L over BBSTYPE", {"/L"}, {"BBSTYPE PCB15"}, [](DoorSettings& s) { s.force_local = true; }},
      {"/M12", {"/M12"}, {}, [](DoorSettings& s) { s.control_file_suffix = "12"; }},
      {"/m123 cut and upper", {"/mab3"}, {}, [](DoorSettings& s) { s.control_file_suffix = "AB"; }},
      {"/M empty", {"/M1", "/M"}, {}, Unchanged},
      {"/N", {"/N5"}, {}, [](DoorSettings& s) { s.node = 5; }},
      {"/N 8 bits", {"/N300"}, {}, [](DoorSettings& s) { s.node = 44; }},
      {"/N not a number", {"/Nfive"}, {}, [](DoorSettings& s) { s.node = 0; }},
      {"/P adds backslash",
       {"/pc:\\bbs"},
       {},
       [](DoorSettings& s) { s.drop_file_directory = "C:\\BBS\\"; }},
      {"/P keeps backslash",
       {"/PC:\\BBS\\"},
       {},
       [](DoorSettings& s) { s.drop_file_directory = "C:\\BBS\\"; }},
      // assign(): GCC 12 gives a false -Wrestrict on "=" with a one-byte literal here.
      {"/P empty", {"/P"}, {}, [](DoorSettings& s) { s.drop_file_directory.assign(1, '\\'); }},
      {"flag switches",
       {"/e", "/r", "/v", "/w"},
       {},
       [](DoorSettings& s) {
         s.e_flag = true;
         s.rip = true;
         s.local_screen_off = true;
         s.multiplex_slices = true;
       }},
  };
  for (const Case& c : cases) {
    Settled got = Settle(c.parameters, c.lines);
    EXPECT_EQ(got.invalid, c.invalid) << c.name;
    // After a refused line only the flag is compared, since the closing step has not run.
    if (c.invalid) continue;
    DoorSettings expected;
    c.change(expected);
    // Forced local mode wins over a BBSTYPE line, so the expected type is set here instead of in
    // each case: with /L, BBSTYPE PCB15 still ends as local.
    if (expected.force_local) expected.drop_file_type = DropFileType::kLocal;
    EXPECT_EQ(got.settings, expected) << c.name;
  }
}

// The table above builds its expected settings from the same defaults, so a changed default could
// pass there unnoticed; the values are therefore pinned here one by one.
TEST(ControlFileTest, DefaultsAreTheKitsOwn) {
  DoorSettings s;
  EXPECT_EQ(s.drop_file_type, DropFileType::kLocal);
  EXPECT_TRUE(s.status_line);
  EXPECT_EQ(s.ports[0], (SerialPortEntry{0x3F8, 4}));
  EXPECT_EQ(s.ports[1], (SerialPortEntry{0x2F8, 3}));
  EXPECT_EQ(s.ports[2], (SerialPortEntry{0x3E8, 4}));
  EXPECT_EQ(s.ports[3], (SerialPortEntry{0x2E8, 3}));
  EXPECT_EQ(s.status_foreground, 7);
  EXPECT_EQ(s.status_background, 1);
  EXPECT_EQ(s.max_time, 999);
  EXPECT_TRUE(s.colour);
  EXPECT_EQ(s.pause_code, "@PAUSE@");
  EXPECT_EQ(s.node, 1);
  EXPECT_EQ(s.control_file_suffix, "");
}

}  // namespace
}  // namespace tolvane
