/*
 * Turns command-line switches and control-file lines into fields of a DoorSettings that the caller
 * owns, and keeps no state between calls. A line passes through IsIgnoredLine and SplitLine to the
 * kKeywords table, whose matching entry converts the words and stores the result. Switches and
 * keywords both read their numbers through ReadKitNumber, so text that is no number becomes 0, not
 * an error. Fields are simply overwritten, so the later of two settings wins. FinishControlFile
 * has to come after the last line, because a BBSTYPE line would otherwise replace the type that /L
 * forces.
 */
#include "door/control_file.h"

#include <array>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/number_text.h"

namespace tolvane {
namespace {

// The settings narrower than the number keep its lowest bits.
uint8_t Low8(int32_t n) { return static_cast<uint8_t>(static_cast<uint32_t>(n) & 0xFF); }
// Nothing is clamped: 65537 becomes 1 and -1 becomes 65535.
uint16_t Low16(int32_t n) { return static_cast<uint16_t>(static_cast<uint32_t>(n) & 0xFFFF); }

// The result is a view into TEXT, so it must be copied before TEXT goes away. A text shorter than
// WIDTH comes back whole.
std::string_view Cut(std::string_view text, size_t width) { return text.substr(0, width); }

std::string_view TrimSpaces(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  // Without this return, substr would get npos as its start and throw.
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// A control-file line taken apart by the line rules.
struct ControlLine {
  std::string keyword;
  // Empty when the line has the keyword only; the same holds for the third word.
  std::string value_word;
  std::string third_word;
  // Unlike the words, this keeps its case and its inner spaces.
  std::string value_text;
};

// Expects a line that IsIgnoredLine let through. "BBSNAME  My Board " gives the keyword "BBSNAME",
// the words "MY" and "BOARD", and the value text "My Board".
ControlLine SplitLine(std::string_view line) {
  std::array<std::string_view, 3> words;
  size_t count = 0;
  size_t keyword_end = 0;
  size_t position = 0;
  while (count < words.size()) {
    size_t start = line.find_first_not_of(' ', position);
    if (start == std::string_view::npos) break;
    size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    words[count++] = line.substr(start, end - start);
    // The value text starts here, at the space behind the uncut keyword, or at the line's end when
    // nothing follows.
    if (count == 1) keyword_end = end;
    position = end;
  }
  ControlLine split;
  split.keyword = AsciiUpperCased(Cut(words[0], kControlWordWidth));
  split.value_word = AsciiUpperCased(Cut(words[1], kControlWordWidth));
  split.third_word = AsciiUpperCased(Cut(words[2], kControlWordWidth));
  // Trimming comes before cutting, so spaces in front of the value do not use up its width.
  split.value_text = std::string(Cut(TrimSpaces(line.substr(keyword_end)), kControlWordWidth));
  return split;
}

bool IsIgnoredLine(std::string_view line) {
  if (line.empty()) return true;
  // Only the first two characters count. " ;" is skipped, but a ";" behind two spaces is split as
  // a keyword, matches no name and is ignored that way.
  if (line[0] == ';' || (line.size() > 1 && line[1] == ';')) return true;
  return line.find_first_not_of(' ') == std::string_view::npos;
}

// Names must be in capitals, since the value word is upper-cased before the comparison. Keep the
// array size equal to the list: a spare entry would have an empty name, which a BBSTYPE line
// without a value would match.
constexpr std::array<std::pair<std::string_view, DropFileType>, 14> kDropFileTypeNames = {{
    {"LOCAL", DropFileType::kLocal},
    {"QUICK", DropFileType::kQuick},
    {"PCB12", DropFileType::kPcb12},
    {"WWIV", DropFileType::kWwiv},
    {"PCB15", DropFileType::kPcb15},
    {"RBBS", DropFileType::kRbbs},
    {"PHOENIX", DropFileType::kPhoenix},
    {"CALLINFO", DropFileType::kCallInfo},
    {"PCB14", DropFileType::kPcb14},
    {"WC30", DropFileType::kDoorSys},
    {"DOORSYS", DropFileType::kDoorSys},
    {"SPITFIRE", DropFileType::kSpitfire},
    {"2AM", DropFileType::kTwoAm},
    {"TRIBBS", DropFileType::kTriBbs},
}};

// INDEX counts from 0, so PORT1 passes 0. Both fields are written each time: "PORT2 2F8 3" stores
// 0x2F8 and 3, while a line without the third word sets irq to 0 instead of keeping the default.
ControlLineResult SetPort(size_t index, const ControlLine& line, DoorSettings& settings) {
  // The address is written as bare hexadecimal digits; a word that
  // already carries "$" or "0x" therefore reads as 0.
  settings.ports[index].base_address = Low16(ReadKitNumber("$" + line.value_word));
  // Unlike the address, this word is decimal unless it brings its own "$".
  settings.ports[index].irq = Low8(ReadKitNumber(line.third_word));
  return ControlLineResult::kAccepted;
}

// A plain function pointer is enough because the table's lambdas capture nothing.
struct Keyword {
  std::string_view name;
  ControlLineResult (*apply)(const ControlLine&, DoorSettings&);
};

// In the order the kit tests them; a line matches at most one.
constexpr std::array<Keyword, 20> kKeywords = {{
    {"SYSOPFIRST",
     [](const ControlLine& l, DoorSettings& s) {
       // The value text was already cut to 80 characters; this is the narrower limit of the field.
       // A keyword without a value replaces the default with an empty name.
       s.sysop_first_name = Cut(l.value_text, kSysopNameWidth);
       return ControlLineResult::kAccepted;
     }},
    {"SYSOPLAST",
     [](const ControlLine& l, DoorSettings& s) {
       s.sysop_last_name = Cut(l.value_text, kSysopNameWidth);
       return ControlLineResult::kAccepted;
     }},
    {"BBSNAME",
     [](const ControlLine& l, DoorSettings& s) {
       s.bbs_name = Cut(l.value_text, kBbsNameWidth);
       return ControlLineResult::kAccepted;
     }},
    {"BBSTYPE",
     [](const ControlLine& l, DoorSettings& s) {
       for (const auto& [name, type] : kDropFileTypeNames) {
         if (l.value_word == name) {
           s.drop_file_type = type;
           return ControlLineResult::kAccepted;
         }
       }
       // The type stays as it was; the caller decides what an invalid value leads to.
       return ControlLineResult::kInvalidParameter;
     }},
    {"STATUS",
     [](const ControlLine& l, DoorSettings& s) {
       // Tested before the assignment, so that an unknown word is reported and not taken as OFF.
       if (l.value_word != "ON" && l.value_word != "OFF") {
         return ControlLineResult::kInvalidParameter;
       }
       s.status_line = l.value_word == "ON";
       return ControlLineResult::kAccepted;
     }},
    {"FOSSIL",
     [](const ControlLine&, DoorSettings& s) {
       // Leaves fossil_set_up alone, so a FOSSIL line after an XFOSSIL line does not take that
       // flag back.
       s.fossil = true;
       return ControlLineResult::kAccepted;
     }},
    {"XFOSSIL",
     [](const ControlLine&, DoorSettings& s) {
       s.fossil = true;
       s.fossil_set_up = true;
       return ControlLineResult::kAccepted;
     }},
    {"LOCKBAUD",
     [](const ControlLine& l, DoorSettings& s) {
       s.locked_speed = ReadKitNumber(l.value_word);
       return ControlLineResult::kAccepted;
     }},
    {"PORT1", [](const ControlLine& l, DoorSettings& s) { return SetPort(0, l, s); }},
    {"PORT2", [](const ControlLine& l, DoorSettings& s) { return SetPort(1, l, s); }},
    {"PORT3", [](const ControlLine& l, DoorSettings& s) { return SetPort(2, l, s); }},
    {"PORT4", [](const ControlLine& l, DoorSettings& s) { return SetPort(3, l, s); }},
    {"STATFORE",
     [](const ControlLine& l, DoorSettings& s) {
       s.status_foreground = Low8(ReadKitNumber(l.value_word));
       return ControlLineResult::kAccepted;
     }},
    {"STATBACK",
     [](const ControlLine& l, DoorSettings& s) {
       s.status_background = Low8(ReadKitNumber(l.value_word));
       return ControlLineResult::kAccepted;
     }},
    {"MAXTIME",
     [](const ControlLine& l, DoorSettings& s) {
       // Larger numbers wrap: 70000 is stored as 4464.
       s.max_time = Low16(ReadKitNumber(l.value_word));
       return ControlLineResult::kAccepted;
     }},
    {"COLOR",
     [](const ControlLine&, DoorSettings& s) {
       s.colour = true;
       return ControlLineResult::kAccepted;
     }},
    {"MONO",
     [](const ControlLine&, DoorSettings& s) {
       s.colour = false;
       return ControlLineResult::kAccepted;
     }},
    {"COLOR1",
     [](const ControlLine&, DoorSettings& s) {
       s.colour1 = true;
       return ControlLineResult::kAccepted;
     }},
    {"COMPORT",
     [](const ControlLine& l, DoorSettings& s) {
       s.com_port = Low8(ReadKitNumber(l.value_word));
       return ControlLineResult::kAccepted;
     }},
    {"PAUSECODE",
     [](const ControlLine& l, DoorSettings& s) {
       // Taken from the value text because the case and inner spaces of the code have to survive.
       s.pause_code = l.value_text;
       return ControlLineResult::kAccepted;
     }},
}};

}  // namespace

// The sign comes before the "$": "-$10" gives -16. "2147483648" gives 0, while "-2147483648" is
// the lowest value and is kept.
int32_t ReadKitNumber(std::string_view word) {
  SignedDigits number = TakeSign(word);
  const bool hexadecimal = number.digits.starts_with('$');
  if (hexadecimal) number.digits.remove_prefix(1);
  const std::optional<uint64_t> value = DigitsValue(number.digits, hexadecimal ? 16 : 10);
  // Decimal may reach 2^31 only as the negative limit.
  const uint64_t limit = hexadecimal       ? 0xFFFFFFFFull
                         : number.negative ? 0x80000000ull
                                           : 0x7FFFFFFFull;
  // A number that does not read and a written 0 look the same to the caller.
  if (!value || *value > limit) return 0;
  auto bits = static_cast<uint32_t>(*value);
  // Negated as unsigned, because negating the lowest int32_t would overflow; 0x80000000 maps to
  // itself here.
  if (number.negative) bits = 0u - bits;
  return static_cast<int32_t>(bits);
}

bool IsKitSwitch(std::string_view parameter) {
  constexpr std::string_view kLetters = "BCELMNPRVW";
  // The size test has to come first, as it keeps both index accesses in range.
  return parameter.size() >= 2 && parameter[0] == '/' &&
         kLetters.find(AsciiUpper(parameter[1])) != std::string_view::npos;
}

bool ReadsAsNodeNumber(std::string_view first) { return ReadKitNumber(first) > 0; }

void ApplyKitSwitches(const std::vector<std::string>& parameters, DoorSettings& settings) {
  for (const std::string& parameter : parameters) {
    // The whole parameter is upper-cased, so the directory of /P and the suffix of /M are stored
    // in capitals too.
    std::string upper = AsciiUpperCased(parameter);
    if (upper.size() < 2 || upper[0] != '/') continue;
    // A view into UPPER, valid for this pass of the loop only; the string settings below take
    // copies.
    std::string_view value = std::string_view(upper).substr(2);
    switch (upper[1]) {
      case 'B':
        settings.locked_speed = ReadKitNumber(value);
        break;
      case 'C':
        settings.com_port = Low8(ReadKitNumber(value));
        break;
      case 'E':
        settings.e_flag = true;
        break;
      case 'L':
        // Only a flag, as the control file may still set a type; FinishControlFile acts on it.
        settings.force_local = true;
        break;
      case 'M':
        settings.control_file_suffix = Cut(value, 2);
        break;
      case 'N':
        // /N300 gives 44. /N256 and a bare /N give 0, which DoorKit::SignOn turns into 1.
        settings.node = Low8(ReadKitNumber(value));
        break;
      case 'P':
        settings.drop_file_directory = value;
        // "/PC:\BBS" gives "C:\BBS\", and a bare /P gives "\" alone. The empty test protects the
        // call of back().
        if (value.empty() || value.back() != '\\') settings.drop_file_directory += '\\';
        break;
      case 'R':
        settings.rip = true;
        break;
      case 'V':
        settings.local_screen_off = true;
        break;
      case 'W':
        settings.multiplex_slices = true;
        break;
      default:
        break;  // the program's own switches, and unknown ones
    }
  }
}

std::string ControlFileName(std::string_view name, std::string_view suffix) {
  size_t directory_end = name.find_last_of("\\/:");
  directory_end = directory_end == std::string_view::npos ? 0 : directory_end + 1;
  // The extension begins at the last dot of the file's own name.
  size_t dot = name.rfind('.');
  // A dot in the directory part is no extension: "C:\BBS.1\DOOR" with "12" gives
  // "C:\BBS.1\DOOR12".
  if (dot == std::string_view::npos || dot < directory_end) dot = name.size();
  std::string joined(name.substr(0, dot));
  joined += suffix;
  joined += name.substr(dot);
  return joined;
}

ControlLineResult ApplyControlLine(std::string_view line, DoorSettings& settings) {
  if (IsIgnoredLine(line)) return ControlLineResult::kAccepted;
  ControlLine split = SplitLine(line);
  for (const Keyword& keyword : kKeywords) {
    // The comparison is for the whole word, so COLOR does not catch a COLOR1 line.
    if (split.keyword == keyword.name) return keyword.apply(split, settings);
  }
  return ControlLineResult::kAccepted;
}

void FinishControlFile(DoorSettings& settings) {
  if (settings.force_local) settings.drop_file_type = DropFileType::kLocal;
}

}  // namespace tolvane
