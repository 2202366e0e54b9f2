/*
 * Converts the settings record between its fields and its 1134 bytes, both ways through the same
 * offsets. Encode and Decode have to change together: a field handled by only one of them would be
 * lost over a load and store.
 */
#include "store/settings_record.h"

#include <cassert>

namespace tolvane {

std::string SettingsRecord::Encode() const {
  std::string bytes(kSize, '\0');
  char* p = bytes.data();
  last_run_date.Encode(p + kLastRunDateOffset);
  EncodeInt16(p + kResetDaysOffset, reset_days);
  EncodeInt16(p + kDayCounterOffset, day_counter);
  display_ext.Encode(p + kDisplayExtOffset);
  display_file_name.Encode(p + kDisplayFileNameOffset);
  display_dir.Encode(p + kDisplayDirOffset);
  for (size_t i = 0; i < excluded_names.size(); ++i) {
    // Each name takes 21 bytes, so the third one (i = 2) starts at 1028 + 42 = 1070.
    excluded_names[i].Encode(p + kExcludedNamesOffset + i * NameText::kSize);
  }
  p[kCreatedFlagOffset] = static_cast<char>(created_flag);
  return bytes;
}

SettingsRecord SettingsRecord::Decode(std::string_view bytes) {
  // With NDEBUG defined this check is gone, so the caller has to guarantee the length.
  assert(bytes.size() >= kSize);
  SettingsRecord record;
  const char* p = bytes.data();
  record.last_run_date.Decode(p + kLastRunDateOffset);
  record.reset_days = DecodeInt16(p + kResetDaysOffset);
  record.day_counter = DecodeInt16(p + kDayCounterOffset);
  record.display_ext.Decode(p + kDisplayExtOffset);
  record.display_file_name.Decode(p + kDisplayFileNameOffset);
  record.display_dir.Decode(p + kDisplayDirOffset);
  for (size_t i = 0; i < record.excluded_names.size(); ++i) {
    record.excluded_names[i].Decode(p + kExcludedNamesOffset + i * NameText::kSize);
  }
  record.created_flag = static_cast<uint8_t>(p[kCreatedFlagOffset]);
  return record;
}

}  // namespace tolvane
