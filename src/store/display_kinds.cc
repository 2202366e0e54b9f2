/*
 * Each lookup walks a constant table in order and returns the first match, keeping no state
 * between calls.
 */
#include "store/display_kinds.h"

#include "platform/ascii_case.h"

namespace tolvane {

namespace {

// The ASCII duplicate is left out: with it here, an empty DisplayExt or the menu number 0 would
// match its own empty and 0 entries.
constexpr std::array<DisplayType, 2> kDisplayTypes = {DisplayType::kWildcat,
                                                      DisplayType::kRenegade};

bool EndsWithIgnoringCase(std::string_view name, std::string_view ending) {
  // The size test comes first: for a name shorter than the ending the subtraction would wrap and
  // substr would throw.
  return name.size() >= ending.size() &&
         EqualIgnoringAsciiCase(name.substr(name.size() - ending.size()), ending);
}

}  // namespace

std::optional<DisplayType> DisplayTypeOf(std::string_view display_ext) {
  for (DisplayType type : kDisplayTypes) {
    if (display_ext == FactsOf(type).display_ext) return type;
  }
  return std::nullopt;
}

std::optional<DisplayType> DisplayTypeNumbered(int number) {
  for (DisplayType type : kDisplayTypes) {
    if (number == FactsOf(type).menu_number) return type;
  }
  return std::nullopt;
}

DisplayKind DisplayKindForName(std::string_view name) {
  for (const DisplayKindFacts& facts : kDisplayKinds) {
    if (EndsWithIgnoringCase(name, facts.lower_ext)) return facts.kind;
  }
  return DisplayKind::kAnsi;
}

std::optional<DisplayKind> DisplayKindNamed(std::string_view type) {
  for (const DisplayKindFacts& facts : kDisplayKinds) {
    if (type == facts.type_name) return facts.kind;
  }
  return std::nullopt;
}

}  // namespace tolvane
