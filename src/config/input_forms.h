// The configuration program's four ways of reading an answer from the
// console. The command, number and text forms read one typed line (at
// most 126 characters, echoed, backspace editing, ended by Enter); the
// key form reads one key press without echo.
//
// Input that ends while a form waits stops the program with exit code 1
// (the console throws), so no form can loop on an ended input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace tolvane {

// The answer a command line gives: its first character, or CR (13) for
// an empty line.
char CommandAnswer(std::string_view line);
char ReadCommand(Console& console);

// True when LINE holds nothing but blanks, which the number form skips.
bool IsBlankLine(std::string_view line);
// The number a line answers: its first blank-separated word must be an
// optional sign and decimal digits within the signed 32-bit range. The
// rest of the line is ignored ("1 x" gives 1). nullopt when the word is
// not such a number, or the line is blank.
std::optional<int32_t> ParseWholeNumber(std::string_view line);
// The number form as the display type takes it: the low 16 bits of the
// whole number as a signed value ("65537" gives 1).
std::optional<int16_t> ParseNumber(std::string_view line);
// The number form as the reset days take it: only 0 to 32767 is an
// answer, judged on the number as typed, so nothing wraps on its way into
// the 16-bit field (99999 is refused, not stored as -31073).
std::optional<int16_t> ParseDayCount(std::string_view line);
// Wait past empty and blank lines, then answer with ParseNumber and
// ParseDayCount.
std::optional<int16_t> ReadNumber(Console& console);
std::optional<int16_t> ReadDayCount(Console& console);

// The typed line cut at CAPACITY characters; blanks stay as typed.
std::string ReadText(Console& console, size_t capacity);

// One key press, not echoed; Enter is '\r'.
inline char ReadKeyAnswer(Console& console) { return console.ReadKey(); }

}  // namespace tolvane
