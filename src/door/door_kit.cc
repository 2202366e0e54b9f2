/*
 * Starts the door on the local console and then carries its text and colours there. Start applies
 * the switches before it opens the control file, because /M changes the file's name, and signs on
 * last, when the settings are final. From then on local_screen_off decides whether text is written
 * or only moves the cursor; the console's own cursor is the one position kept, so both ways share
 * it. The colours asked for are recorded here and passed on only while the colour setting is true.
 * Stop ends a failed start by throwing, so nothing after a call to it runs.
 */
#include "door/door_kit.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "door/control_file.h"
#include "platform/program_stop.h"
#include "platform/text_file.h"
#include "store/board_files.h"

namespace tolvane {
namespace {

constexpr int kStopPauseMilliseconds = 2000;
constexpr int kTitleRow = 10;
// The notice has 29 characters and so fills columns 26 to 54, the middle of an 80-column row.
constexpr int kNoticeColumn = 26;
constexpr int kNoticeRow = 12;

}  // namespace

// The recorded colours start as the console's own, so a first request for those same colours
// changes nothing.
DoorKit::DoorKit(FileSystem& files, Console& console, std::vector<std::string> parameters,
                 std::string status_title)
    : files_(files),
      console_(console),
      parameters_(std::move(parameters)),
      status_title_(std::move(status_title)),
      foreground_(console.Colour()),
      background_(console.Background()) {}

void DoorKit::Start(std::string_view control_file_name) {
  // Drops whatever an earlier Start left, so switches and file always work on the defaults.
  settings_ = DoorSettings{};
  ApplyKitSwitches(parameters_, settings_);
  ReadControlFile(control_file_name);
  SignOn();
}

std::string DoorKit::ControlFileNameFor(std::string_view control_file_name) const {
  // A scratch copy, so the name can be worked out before Start has filled settings_ and without
  // changing it.
  DoorSettings settings;
  ApplyKitSwitches(parameters_, settings);
  return ControlFileName(control_file_name, settings.control_file_suffix);
}

bool DoorKit::FindsControlFile(std::string_view control_file_name) {
  return files_.Exists(ControlFileNameFor(control_file_name)) ||
         files_.Exists(std::string(kFallbackControlFile));
}

void DoorKit::StopForMissingControlFile(std::string_view control_file_name) {
  // Two "not found" errors lead past both "cannot be read" reports to the one for a missing file.
  StopForUnreadableControlFile(control_file_name, dos::kFileNotFound, dos::kFileNotFound);
}

namespace {

// A missing directory counts as a missing file.
bool NotThere(int error) { return error == dos::kFileNotFound || error == dos::kPathNotFound; }

// Why a file could not be opened, in a few words, for the one DOS error
// that a sysop meets here; the number for the others.
std::string WhyNotOpened(int error) {
  if (error == dos::kAccessDenied) return "permission denied";
  return "DOS error " + std::to_string(error);
}

}  // namespace

// The error of the control file's own name goes first; the fallback's is looked at only when the
// first file is simply not there. Each Stop throws, so the tests need no else.
void DoorKit::StopForUnreadableControlFile(std::string_view control_file_name, int error,
                                           int fallback_error) {
  const std::string name = ControlFileNameFor(control_file_name);
  const std::string fallback(kFallbackControlFile);
  // The screen says "missing" whatever the failure, as the kit always
  // has; the line for stderr and the exit code tell a file that is there
  // but cannot be read from one that is not.
  const std::string screen = "Configuration file, " + name + ", is missing!";
  if (!NotThere(error)) {
    Stop(screen, error,
         "the door control file " + name + " cannot be read (" + WhyNotOpened(error) + ")");
  }
  if (!NotThere(fallback_error)) {
    Stop(screen, fallback_error,
         "the door control file " + fallback + " cannot be read (" + WhyNotOpened(fallback_error) +
             "), and " + name + " is missing");
  }
  Stop(screen, dos::kFileNotFound,
       "the door control file " + name + " is missing (and so is " + fallback + ")");
}

void DoorKit::ReadControlFile(std::string_view control_file_name) {
  // Relies on ApplyKitSwitches having filled settings_ already; before that the suffix would be
  // empty.
  const std::string name = ControlFileName(control_file_name, settings_.control_file_suffix);
  int error = 0;
  std::unique_ptr<File> file = files_.TryOpen(name, OpenMode::kRead, &error);
  // Only a file that is not there gives way to the fallback; one that is
  // there but no file (a FIFO would hold the run) is reported as it is.
  if (!file && error == dos::kAccessDenied && !files_.NotAFile(name).empty()) {
    files_.Open(name, OpenMode::kRead);
  }
  int fallback_error = 0;
  if (!file) {
    file = files_.TryOpen(std::string(kFallbackControlFile), OpenMode::kRead, &fallback_error);
  }
  // Does not return, so FILE is set from here on.
  if (!file) StopForUnreadableControlFile(control_file_name, error, fallback_error);

  TextReader reader(*file);
  // Skipped lines count too, so the number in the report is the line's place in the file.
  for (int line_number = 1; !reader.AtEnd(); ++line_number) {
    const std::string line = reader.ReadLine();
    if (ApplyControlLine(line, settings_) == ControlLineResult::kInvalidParameter) {
      Stop("Invalid parameter", dos::kInvalidData,
           "invalid parameter in " + file->name() + ", line " + std::to_string(line_number) + ": " +
               line);
    }
  }
  FinishControlFile(settings_);
}

// The throw has to come last: the message must be on the screen, and stay there for the pause,
// before the program unwinds.
void DoorKit::Stop(const std::string& reason, int exit_code, const std::string& report) {
  console_.Write("\a\a");
  console_.WriteLine("ERROR: " + reason);
  console_.Write("\a\a");
  console_.Pause(kStopPauseMilliseconds);
  throw ProgramStop::WithMessage(exit_code, "tolvane: " + report);
}

void DoorKit::SignOn() {
  if (!parameters_.empty()) {
    // Runs after the switches and the file, so a leading number beats /N: "3 /N5" gives node 3.
    int32_t first = ReadKitNumber(parameters_.front());
    if (first > 0) settings_.node = static_cast<uint8_t>(first & 0xFF);
  }
  // Catches a 0 from /N as well as a first parameter such as 256, whose low eight bits are 0.
  if (settings_.node == 0) settings_.node = 1;

  console_.Clear();
  console_.SetWindow(1, kWorkAreaBottomRow);
  if (settings_.local_screen_off) ShowLocalOffScreen();
  SetForeground(colour::kGreen);
  // Under /V this writes nothing and leaves the cursor at the start of row 2.
  WriteLine(kNoMultiplexerLine);
}

void DoorKit::ClearScreen() {
  if (settings_.local_screen_off) {
    ShowLocalOffScreen();
  } else {
    console_.Clear();
  }
}

void DoorKit::ShowLocalOffScreen() {
  // Taken from the console and not from foreground_, since under MONO the two can differ.
  const int saved_foreground = console_.Colour();
  const int saved_background = console_.Background();
  if (settings_.colour) {
    console_.SetColour(settings_.status_foreground);
    console_.SetBackground(settings_.status_background);
  }
  console_.Clear();
  // Capped at the screen width so that the subtraction below cannot go negative; a title of 79 or
  // 80 characters gives 0 there, which max raises to column 1.
  const int title_length = static_cast<int>(std::min<size_t>(status_title_.size(), kScreenColumns));
  // Centred the way the kit counts: 46 characters start at column 17.
  console_.MoveTo(std::max(1, (kScreenColumns - title_length) / 2), kTitleRow);
  console_.Write(std::string_view(status_title_).substr(0, kScreenColumns));
  console_.MoveTo(kNoticeColumn, kNoticeRow);
  console_.Write(kLocalScreenOffNotice);
  // The program's own messages keep the colours they had.
  if (settings_.colour) {
    console_.SetColour(saved_foreground);
    console_.SetBackground(saved_background);
  }
  // Text written or tracked next starts from the top left, as after a normal clear.
  console_.MoveTo(1, 1);
}

void DoorKit::Write(std::string_view text) {
  if (settings_.local_screen_off) {
    TrackCursor(text);
  } else {
    console_.Write(text);
  }
}

void DoorKit::WriteLine(std::string_view text) {
  Write(text);
  if (settings_.local_screen_off) {
    TrackNewLine();
  } else {
    console_.NewLine();
  }
}

void DoorKit::TrackCursor(std::string_view text) {
  // Works on copies and moves the console's cursor once, at the end.
  int column = console_.Column();
  int row = console_.Row();
  for (char c : text) {
    switch (c) {
      case '\a':
        break;
      case '\b':
        column = StepBack(column);
        break;
      case '\r':
        column = 1;
        break;
      case '\n':
        // The column stays, as "\n" is a line feed only; it takes "\r\n" to reach column 1. On row
        // 24 the row stays too.
        row = std::min(row + 1, kWorkAreaBottomRow);
        break;
      default: {
        // The step tells whether the glyph filled the row; if so, the text goes on one row down.
        const CursorStep step = StepPastGlyph(column);
        column = step.column;
        if (step.next_row) row = std::min(row + 1, kWorkAreaBottomRow);
        break;
      }
    }
  }
  console_.MoveTo(column, row);
}

void DoorKit::TrackNewLine() {
  console_.MoveTo(1, std::min(console_.Row() + 1, kWorkAreaBottomRow));
}

void DoorKit::SetForeground(int foreground) {
  if (foreground < 0 || foreground > 31 || foreground == foreground_) return;
  // Recorded before the colour test, so foreground() gives the requested colour under MONO too.
  foreground_ = foreground;
  if (settings_.colour) console_.SetColour(foreground);
}

void DoorKit::SetColours(int foreground, int background) {
  // One number out of range rejects the pair, so a valid foreground is not applied alone.
  if (foreground < 0 || foreground > 31 || background < 0 || background > 7) return;
  if (foreground == foreground_ && background == background_) return;
  foreground_ = foreground;
  background_ = background;
  if (settings_.colour) {
    console_.SetColour(foreground);
    console_.SetBackground(background);
  }
}

}  // namespace tolvane
