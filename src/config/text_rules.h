// The two rules applied to typed settings before they are stored: the
// display file name gets the display type's extension when it has none
// of the four recognised forms, and excluded names are upper-cased.
#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// NAME as typed, with DISPLAY_EXT appended when NAME contains none of
// ".bbs", ".BBS", ".ans", ".ANS" (exact case, anywhere in the name) and
// DISPLAY_EXT is ".ANS" or ".BBS". The result is cut at 255 characters.
std::string ApplyExtensionRule(std::string_view name, std::string_view display_ext);

// Letters a to z become A to Z; every other byte stays.
std::string UpperCaseLetters(std::string_view text);

}  // namespace tolvane
