/*
 * Completes a typed display file name with the display type's extension and limits its length.
 */
#include "config/text_rules.h"

#include <array>

#include "store/settings_record.h"

namespace tolvane {

namespace {
constexpr size_t kNameCapacity = 255;
}  // namespace

std::string ApplyExtensionRule(std::string_view name, std::string_view display_ext) {
  static constexpr std::array<std::string_view, 4> kForms = {".bbs", ".BBS", ".ans", ".ANS"};
  std::string result(name);
  bool has_form = false;
  for (std::string_view form : kForms) {
    if (name.find(form) != std::string_view::npos) has_form = true;
  }
  if (!has_form && DisplayTypeOf(display_ext)) result += display_ext;
  // Cut after appending, so the extension counts towards the limit: 251 characters plus ".BBS"
  // just fit.
  if (result.size() > kNameCapacity) result.resize(kNameCapacity);
  return result;
}

}  // namespace tolvane
