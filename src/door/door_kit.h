// The door kit as this program drives it: always in local mode, so it
// reads its settings (door_settings.h, control_file.h) and writes to the
// local console, nothing else. Rows 1 to 24 are its work area; row 25 is
// for a status line that is never drawn, because the program never waits
// for a key through the kit, which is when the status line, the time
// limit and the sysop keys would act. The kit's own end-of-program step
// (video mode back, cursor on) is the console's restoration at every end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "door/door_settings.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace tolvane {

// The title the program hands to the kit for its status line and the
// local-off screen.
inline constexpr std::string_view kTolvaneStatusTitle =
    "   Tolvane Top10 Creater        [F1 Toggle]   ";

inline constexpr std::string_view kNoMultiplexerLine = "No Multiplexer Detected";
inline constexpr std::string_view kLocalScreenOffNotice = "Local screen mode turned off.";
inline constexpr int kWorkAreaBottomRow = 24;

class DoorKit {
 public:
  // PARAMETERS are the program's command-line parameters (without the
  // program name), CP437. FILES and CONSOLE must outlive the kit.
  DoorKit(FileSystem& files, Console& console, std::vector<std::string> parameters,
          std::string status_title = std::string(kTolvaneStatusTitle));

  // KitStart: defaults, the kit's switches, the control file CONTROL_FILE
  // (with the /M suffix; "ddplus.ctl" when it cannot be opened), then the
  // sign-on: the screen cleared and the multitasker's line in green,
  // always "No Multiplexer Detected" on Linux (so /W, which only changes
  // what the kit does under a DOS multitasker, shows nothing).
  //
  // A control file that opens under neither name, or an invalid BBSTYPE
  // or STATUS value, ends the run here, so that a door set up wrong is
  // noticed at once rather than run on settings it guessed: two BELs, the
  // "ERROR: " line ("Configuration file, DOOR.CTL, is missing!" for any
  // failed open) and two BELs again straight to the console (/V does not
  // hide them), a 2-second pause, then a ProgramStop with a line for
  // stderr naming the file and the line: exit code 2 for a file missing
  // under both names, the DOS error of the open (5 for a permission) for
  // one that is there but cannot be read, 13 (invalid data) for the
  // value. A failed read of the file is the run-time error report.
  void Start(std::string_view control_file_name);

  // Whether the control file that Start reads is there, under its name
  // (with the /M suffix) or the fallback name, even if it cannot be read:
  // the mark of a board's directory for an update run.
  bool FindsControlFile(std::string_view control_file_name);
  // Start's stop for a control file that is there under neither name.
  [[noreturn]] void StopForMissingControlFile(std::string_view control_file_name);

  // KitClearScreen: the work area in the current colours, cursor to its
  // top left. Under /V (local screen off) it shows the local-off screen
  // instead: the work area in STATFORE on STATBACK (with COLOR), the
  // status title centred on row 10 and "Local screen mode turned off." on
  // row 12.
  void ClearScreen();
  // KitWrite and KitWriteLine: the text at the cursor, control characters
  // acting as on the console. Under /V they write nothing and only move
  // the cursor, which stops at row 24 instead of scrolling.
  void Write(std::string_view text);
  void WriteLine(std::string_view text);
  // KitSetForeground: 0 to 31; a larger number, or the colour in force,
  // changes nothing. With COLOR the colour reaches the console; with
  // MONO the console keeps its own.
  void SetForeground(int foreground);
  // KitSetColours: foreground 0 to 31, background 0 to 7; a number out of
  // range, or both already in force, changes nothing.
  void SetColours(int foreground, int background);

  const DoorSettings& settings() const { return settings_; }
  // The colours the kit was last asked for (also under MONO).
  int foreground() const { return foreground_; }
  int background() const { return background_; }

 private:
  void ReadControlFile(std::string_view control_file_name);
  // CONTROL_FILE_NAME with the /M suffix of the kit's switches.
  std::string ControlFileNameFor(std::string_view control_file_name) const;
  // Start's stop when neither name opened: ERROR for the control file's
  // own name, FALLBACK_ERROR for the fallback's.
  [[noreturn]] void StopForUnreadableControlFile(std::string_view control_file_name, int error,
                                                 int fallback_error);
  // The "ERROR: REASON" stop on the screen; REPORT goes to stderr.
  [[noreturn]] void Stop(const std::string& reason, int exit_code, const std::string& report);
  void SignOn();
  void ShowLocalOffScreen();
  // Moves the cursor as writing TEXT would, writing nothing (/V).
  void TrackCursor(std::string_view text);
  void TrackNewLine();

  FileSystem& files_;
  Console& console_;
  std::vector<std::string> parameters_;
  std::string status_title_;
  DoorSettings settings_;
  int foreground_;
  int background_;
};

}  // namespace tolvane
