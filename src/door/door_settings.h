// The door kit's settings for one run: built-in defaults, then the kit's
// own command-line switches, then the control file (control_file.h).
// A plain value so tests can inspect every field. The kit always signs on
// in local mode here, so most of these are stored and checked but never
// acted on; door_kit.h says which ones reach the screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tolvane {

// The drop-file kinds the kit knows by name. "WC30" and "DOORSYS" are the
// same kind. No drop file is ever read; the kind is only kept.
enum class DropFileType {
  kLocal,
  kQuick,
  kPcb12,
  kWwiv,
  kPcb15,
  kRbbs,
  kPhoenix,
  kCallInfo,
  kPcb14,
  kDoorSys,  // WC30, DOORSYS
  kSpitfire,
  kTwoAm,
  kTriBbs,
};

struct SerialPortEntry {
  uint16_t base_address = 0;
  uint8_t irq = 0;

  bool operator==(const SerialPortEntry&) const = default;
};

inline constexpr size_t kSysopNameWidth = 30;
inline constexpr size_t kBbsNameWidth = 70;

struct DoorSettings {
  std::string sysop_first_name = "Sysop";
  std::string sysop_last_name = "Tolvane";
  std::string bbs_name = "Tolvane BBS";
  DropFileType drop_file_type = DropFileType::kLocal;
  bool status_line = true;
  bool fossil = false;
  bool fossil_set_up = false;
  int32_t locked_speed = 0;
  std::array<SerialPortEntry, 4> ports = {{{0x3F8, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3}}};
  uint8_t status_foreground = 7;
  uint8_t status_background = 1;
  uint16_t max_time = 999;  // minutes
  bool colour = true;       // COLOR; false for MONO
  bool colour1 = false;
  uint8_t com_port = 0;
  std::string pause_code = "@PAUSE@";
  uint8_t node = 1;
  std::string drop_file_directory;  // ends with "\" once /P is given
  bool local_screen_off = false;    // /V
  bool rip = false;                 // /R
  bool multiplex_slices = false;    // /W
  bool e_flag = false;              // /E; nothing consults it
  bool force_local = false;         // /L: the type becomes LOCAL after the file is read
  std::string control_file_suffix;  // /M, at most 2 characters

  bool operator==(const DoorSettings&) const = default;
};

}  // namespace tolvane
