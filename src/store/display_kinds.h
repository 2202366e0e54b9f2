// The kinds of display file, and everything the program knows of each,
// in one table: the two kinds a board publishes (Renegade's ANSI .ANS and
// Wildcat!'s @-code .BBS, one of which SYSOP.DAT's DisplayExt selects) and
// the plain ASCII duplicate published beside either. The configuration
// program, the display chain, the publisher's guard and the preview all
// read it, so a kind's extension, template or columns are written once.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace tolvane {

// What a display file's bytes are drawn with, and so the kind itself.
enum class DisplayKind { kAnsi, kAtCodes, kAscii };

// The two kinds a sysop can select: the board software the display file
// is made for.
enum class DisplayType {
  kWildcat,   // @-codes
  kRenegade,  // ANSI codes
};

struct DisplayKindFacts {
  DisplayKind kind;
  // The DisplayExt that selects the kind, exactly as stored; empty for the
  // duplicate, which no setting selects.
  std::string_view display_ext;
  // The extension in lower case: the duplicate's own, and the form the
  // duplicate's name and the file-name rule look for beside DisplayExt.
  std::string_view lower_ext;
  std::string_view type_name;  // the preview's --type value
  std::string_view template_name;
  // Columns of the template's entries, counted in bytes of the line as
  // stored, so in an ANSI or @-code template every byte of a colour code
  // counts.
  size_t first_column;            // entries 1 to 5
  size_t second_column;           // entries 6 to 10
  std::string_view closing_code;  // the published file's last line; empty for none
  int menu_number;                // in the configuration program's menus; 0 for none
};

// In the order of DisplayKind.
inline constexpr std::array<DisplayKindFacts, 3> kDisplayKinds = {{
    {DisplayKind::kAnsi, ".ANS", ".ans", "ans", "top10.ans", 24, 57, "%PA", 1},
    {DisplayKind::kAtCodes, ".BBS", ".bbs", "bbs", "top10.bbs", 17, 50, "@PAUSE@", 2},
    {DisplayKind::kAscii, "", ".asc", "asc", "top10.asc", 9, 45, "", 0},
}};

constexpr const DisplayKindFacts& FactsOf(DisplayKind kind) {
  return kDisplayKinds[static_cast<size_t>(kind)];
}

constexpr DisplayKind KindOf(DisplayType type) {
  return type == DisplayType::kWildcat ? DisplayKind::kAtCodes : DisplayKind::kAnsi;
}

constexpr const DisplayKindFacts& FactsOf(DisplayType type) { return FactsOf(KindOf(type)); }

// The --type values, in the order of DisplayKind.
inline constexpr std::array<std::string_view, 3> kDisplayKindNames = {
    kDisplayKinds[0].type_name, kDisplayKinds[1].type_name, kDisplayKinds[2].type_name};

// The display type DISPLAY_EXT selects; none unless it is exactly one of
// the kinds' DisplayExt (".BBS" or ".ANS", in that letter case).
std::optional<DisplayType> DisplayTypeOf(std::string_view display_ext);

// The display type the configuration program's menus give NUMBER (1 for
// Renegade, 2 for Wildcat!); none for any other number.
std::optional<DisplayType> DisplayTypeNumbered(int number);

// The kind a file's name gives: a name ending in a kind's extension, in
// any letter case, is of that kind (.bbs @-codes, .asc ASCII); every
// other name ANSI.
DisplayKind DisplayKindForName(std::string_view name);

// The kind of a --type value (kDisplayKindNames); nullopt for anything
// else.
std::optional<DisplayKind> DisplayKindNamed(std::string_view type);

}  // namespace tolvane
