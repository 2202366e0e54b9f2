// The rule applied to a typed display file name before it is stored: it
// gets the display type's extension when it has none of the four
// recognised forms. (Excluded names are upper-cased by AsciiUpperCased,
// platform/ascii_case.h.)
#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// NAME as typed, with DISPLAY_EXT appended when NAME contains none of
// ".bbs", ".BBS", ".ans", ".ANS" (exact case, anywhere in the name) and
// DISPLAY_EXT is ".ANS" or ".BBS". The result is cut at 255 characters.
std::string ApplyExtensionRule(std::string_view name, std::string_view display_ext);

}  // namespace tolvane
