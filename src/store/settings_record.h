// The settings record: the one 1134-byte record of SYSOP.DAT, in memory
// with the raw bytes of its string fields, so that the bytes behind a
// string's end go back to disk as they came.
//
//   offset  size  field
//        0   256  LastRunDate       string[255], e.g. "12/25/1996"
//      256     2  ResetDays         int16, 0 = never
//      258     2  DayCounter        int16
//      260   256  DisplayExt        string[255], ".ANS" or ".BBS"
//      516   256  DisplayFileName   string[255]
//      772   256  DisplayDir        string[255]
//     1028  5*21  ExcludedName1..5  string[20] each, upper case
//     1133     1  CreatedFlag       0 or 1
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/coding.h"
#include "store/display_kinds.h"  // the DisplayType that DisplayExt selects

namespace tolvane {

struct SettingsRecord {
  using LongText = ShortString<255>;
  using NameText = ShortString<20>;

  LongText last_run_date;
  int16_t reset_days = 0;
  int16_t day_counter = 0;
  LongText display_ext;
  LongText display_file_name;
  LongText display_dir;
  std::array<NameText, 5> excluded_names;
  uint8_t created_flag = 0;

  // Where each field starts in the record (the table above).
  static constexpr size_t kLastRunDateOffset = 0;
  static constexpr size_t kResetDaysOffset = kLastRunDateOffset + LongText::kSize;
  static constexpr size_t kDayCounterOffset = kResetDaysOffset + 2;
  static constexpr size_t kDisplayExtOffset = kDayCounterOffset + 2;
  static constexpr size_t kDisplayFileNameOffset = kDisplayExtOffset + LongText::kSize;
  static constexpr size_t kDisplayDirOffset = kDisplayFileNameOffset + LongText::kSize;
  static constexpr size_t kExcludedNamesOffset = kDisplayDirOffset + LongText::kSize;
  static constexpr size_t kCreatedFlagOffset = kExcludedNamesOffset + 5 * NameText::kSize;
  static constexpr size_t kSize = kCreatedFlagOffset + 1;

  // The five excluded names as text; an empty one excludes nobody.
  std::array<std::string, 5> ExcludedNames() const {
    std::array<std::string, 5> names;
    for (size_t i = 0; i < names.size(); ++i) names[i] = excluded_names[i].value();
    return names;
  }

  std::string Encode() const;
  // BYTES holds at least kSize bytes.
  static SettingsRecord Decode(std::string_view bytes);
};

static_assert(SettingsRecord::kResetDaysOffset == 256 && SettingsRecord::kDayCounterOffset == 258 &&
              SettingsRecord::kDisplayExtOffset == 260 &&
              SettingsRecord::kDisplayFileNameOffset == 516 &&
              SettingsRecord::kDisplayDirOffset == 772 &&
              SettingsRecord::kExcludedNamesOffset == 1028 &&
              SettingsRecord::kCreatedFlagOffset == 1133);
static_assert(SettingsRecord::kSize == 1134);

}  // namespace tolvane
