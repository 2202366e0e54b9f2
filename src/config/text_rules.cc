/*
 * Completes a typed display file name with the extension of the chosen display type, unless the
 * name already holds a known one.
 */
#include "config/text_rules.h"

#include "store/display_kinds.h"

namespace tolvane {

namespace {
constexpr size_t kNameCapacity = 255;
}  // namespace

std::string ApplyExtensionRule(std::string_view name, std::string_view display_ext) {
  std::string result(name);
  bool has_form = false;
  for (const DisplayKindFacts& kind : kDisplayKinds) {
    if (kind.display_ext.empty()) continue;  // the duplicate's extension is no form
    for (std::string_view form : {kind.lower_ext, kind.display_ext}) {
      // A match in the middle counts, so "a.bbs.txt" stays as typed, while "a.Bbs" matches no
      // form.
      if (name.find(form) != std::string_view::npos) has_form = true;
    }
  }
  if (!has_form && DisplayTypeOf(display_ext)) result += display_ext;
  if (result.size() > kNameCapacity) result.resize(kNameCapacity);
  return result;
}

}  // namespace tolvane
