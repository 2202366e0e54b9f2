#include "store/settings_record.h"

#include <cassert>

namespace tolvane {

std::string SettingsRecord::Encode() const {
  std::string bytes(kSize, '\0');
  char* p = bytes.data();
  last_run_date.Encode(p);
  p += LongText::kSize;
  EncodeInt16(p, reset_days);
  p += 2;
  EncodeInt16(p, day_counter);
  p += 2;
  for (const LongText* text : {&display_ext, &display_file_name, &display_dir}) {
    text->Encode(p);
    p += LongText::kSize;
  }
  for (const NameText& name : excluded_names) {
    name.Encode(p);
    p += NameText::kSize;
  }
  *p = static_cast<char>(created_flag);
  return bytes;
}

SettingsRecord SettingsRecord::Decode(std::string_view bytes) {
  assert(bytes.size() >= kSize);
  SettingsRecord record;
  const char* p = bytes.data();
  record.last_run_date.Decode(p);
  p += LongText::kSize;
  record.reset_days = DecodeInt16(p);
  p += 2;
  record.day_counter = DecodeInt16(p);
  p += 2;
  for (LongText* text : {&record.display_ext, &record.display_file_name, &record.display_dir}) {
    text->Decode(p);
    p += LongText::kSize;
  }
  for (NameText& name : record.excluded_names) {
    name.Decode(p);
    p += NameText::kSize;
  }
  record.created_flag = static_cast<uint8_t>(*p);
  return record;
}

}  // namespace tolvane
