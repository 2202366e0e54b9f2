// How the door kit fills its settings: its own switches from the
// program's command line, the control file's name with the /M suffix, and
// the control file's keyword lines. Pure logic on strings; the kit
// (door_kit.h) opens the file, feeds the lines and makes the stops.
//
// Line rules: a line that is empty, made of spaces only, or has ";" as
// its first or second character is skipped. Words are separated by
// spaces (0x20) only; a tab is an ordinary character. The first word is
// the keyword and the second the value word, both upper-cased (a to z)
// and cut to 80 characters; PORT1 to PORT4 also read a third word. The
// value text of the name keywords is the rest of the line behind the
// keyword with outer spaces removed, cut to 80 characters. Unknown
// keywords, extra words and numbers that do not read are ignored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "door/door_settings.h"

namespace tolvane {

inline constexpr size_t kControlWordWidth = 80;

// A number as the kit reads it: an optional "+" or "-", then decimal
// digits or "$" and hexadecimal digits. A decimal value outside the
// 32-bit signed range, a hexadecimal one wider than 32 bits, and every
// other form read as 0. Hexadecimal gives the 32-bit pattern ($FFFFFFFF
// is -1).
int32_t ReadKitNumber(std::string_view word);

// Whether PARAMETER is one of the kit's switches: "/" and one of the
// letters B C E L M N P R V W in either case, with any value behind it
// ("/B19200", "/M12", "/P..."). Some of these letters are the program's
// job switches too.
bool IsKitSwitch(std::string_view parameter);

// Whether the kit takes FIRST, the program's first parameter, as the
// node number: a number of the kit's form above 0.
bool ReadsAsNodeNumber(std::string_view first);

// Applies the kit's switches (/B /C /E /L /M /N /P /R /V /W) found among
// the program's parameters, first to last; other parameters are ignored.
void ApplyKitSwitches(const std::vector<std::string>& parameters, DoorSettings& settings);

// NAME with SUFFIX put between its name and its extension, its directory
// kept: ("DOOR.CTL", "12") gives "DOOR12.CTL".
std::string ControlFileName(std::string_view name, std::string_view suffix);

enum class ControlLineResult {
  kAccepted,          // applied, skipped or ignored
  kInvalidParameter,  // a BBSTYPE or STATUS value the kit does not know
};

// Applies one control-file line to SETTINGS.
ControlLineResult ApplyControlLine(std::string_view line, DoorSettings& settings);

// The last step after the whole file is read: /L makes the type LOCAL.
void FinishControlFile(DoorSettings& settings);

}  // namespace tolvane
