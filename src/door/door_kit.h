// The door kit as this program drives it: Start reads the kit's settings
// (door_settings.h, control_file.h) and signs on in local mode; the text
// and colour operations then write to the local console. There is no
// serial link, drop file, status line, time limit or sysop key here:
// the program never waits for a key through the kit, so none of them
// would ever act.
//
// The screen: rows 1 to 24 are the kit's work area (the console's window);
// row 25 belongs to the status line, which is never drawn. Sign-on clears
// the screen and writes the line naming the multitasker in green. On
// Linux there is no DOS multitasker and no DOS version to find, so the
// line is always "No Multiplexer Detected"; /W changes only the idle call
// made under DOS 5 or later, and so has no visible effect here.
//
// Colours: the kit remembers the colours it was asked for. With COLOR
// they reach the console; with MONO the console keeps its own colours.
// With /V (local screen off) the text operations write nothing and only
// move the cursor (it stops at the work area's last row instead of
// scrolling, since nothing is drawn), and clearing shows the local-off
// screen: the work area in STATFORE on STATBACK (with COLOR), the status
// title centred on row 10 and "Local screen mode turned off." on row 12.
//
// Stops: a missing control file (under both names) and an invalid BBSTYPE
// or STATUS value end the run inside Start: two BEL characters, the
// "ERROR: " line and two BEL characters again go straight to the console
// (so /V does not hide them), then a 2-second pause and a ProgramStop
// with one line for stderr that a nightly run's log shows: exit code 2
// for the missing file, 13 (invalid data) for the invalid value, naming
// the file and the line.
//
// The kit's end-of-program step (video mode back, cursor on) is the
// console's own restoration, which the top level makes at every end; the
// kit adds nothing to it.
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
  // local sign-on. Throws the ProgramStop of the stops above; a
  // failed read of the file throws the run-time error report.
  void Start(std::string_view control_file_name);

  // KitClearScreen: the work area in the current colours, cursor to its
  // top left (the local-off screen under /V).
  void ClearScreen();
  // KitWrite and KitWriteLine: the text at the cursor, control characters
  // acting as on the console.
  void Write(std::string_view text);
  void WriteLine(std::string_view text);
  // KitSetForeground: 0 to 31; a larger number, or the colour in force,
  // changes nothing.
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
