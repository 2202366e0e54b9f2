/*
 * Shows the stored settings as a numbered list and changes one entry per round. Each round loads
 * the record, draws it, reads one key and calls the edit function for that entry, which asks until
 * the answer is usable, sets its field in the record and stores at once. Nothing is carried from
 * one round to the next except through the settings file. A field that an edit function sets
 * without storing is therefore lost at the next load.
 */
#include "config/edit_screen.h"

#include <optional>
#include <string>

#include "config/answer_checks.h"
#include "config/input_forms.h"
#include "config/screen_frame.h"
#include "platform/ascii_case.h"
#include "store/display_kinds.h"
#include "store/settings_file.h"

namespace tolvane {

namespace {

constexpr char kEnter = '\r';
constexpr int kNotePause = 1500;  // milliseconds, as long as "Using Ansi" stands

void DrawEntries(Console& console, const SettingsRecord& settings) {
  // Empty when the stored extension belongs to no display type, as a record not yet configured may
  // have it. The entry then shows a blank instead of a type.
  const std::optional<DisplayType> type = DisplayTypeOf(settings.display_ext.value());
  console.SetColour(colour::kWhite);
  console.Write("1. Display type : ");
  if (type) {
    console.SetColour(colour::kLightBlue);
    console.Write(type == DisplayType::kRenegade ? "Using Ansi" : "Using .BBS (Wildcat!)");
  } else {
    console.Write(" ");
  }
  console.SetColour(colour::kWhite);
  console.NewLine();

  console.Write("2. Name of Display file created : ");
  console.SetColour(colour::kLightBlue);
  console.Write(settings.display_file_name.value());
  console.SetColour(colour::kWhite);
  console.NewLine();

  console.Write("3. Directory That ");
  console.SetColour(colour::kLightBlue);
  console.Write(settings.display_file_name.value());
  console.SetColour(colour::kWhite);
  console.Write(" is created in : ");
  console.SetColour(colour::kLightBlue);
  console.WriteLine(settings.display_dir.value());

  console.WriteLine("4. Tolvane will autoreset after " + std::to_string(settings.reset_days) +
                    " days");
  console.NewLine();

  // Slots 0 to 4 are shown as entries 5 to 9. RunEditScreen turns the key back into the slot with
  // the opposite step, so the two must change together.
  for (size_t i = 0; i < settings.excluded_names.size(); ++i) {
    const std::string number = std::to_string(i + 5) + ". ";
    const auto& name = settings.excluded_names[i];
    if (name.empty()) {
      console.WriteLine(number + (i == 4 ? "<NONE> " : "<NONE>"));
    } else {
      console.Write(number + name.value());
      console.SetColour(colour::kGreen);
      console.WriteLine(" Is excluded from Top10 list");
      // Back to the light blue in force since the directory was written, for the number and name
      // of the next entry. After the last one it is not needed, since the key line below sets its
      // own colours.
      if (i < 4) console.SetColour(colour::kLightBlue);
    }
  }
  console.NewLine();

  // Ends in yellow, and that colour stays for the command prompt and for the questions of the edit
  // functions that set none of their own.
  WriteColoured(console, {{colour::kYellow, " Edit : ["},
                          {colour::kWhite, "ENTER"},
                          {colour::kYellow, "] - Quit & Save       ["},
                          {colour::kWhite, "#1-#9"},
                          {colour::kYellow, "] - Number of entry to change"}});
  console.NewLine();
  console.Write("Command :  ");
}

// Repeats the whole choice until 1 or 2 is given; there is no answer that leaves the stored type
// as it was.
void EditDisplayType(Console& console, SettingsFile& file) {
  std::optional<DisplayType> type;
  for (;;) {
    console.NewLine();
    console.SetColour(colour::kGreen);
    console.WriteLine("1. Renegade       .ANS");
    console.WriteLine("2. Wildcat!       .BBS");
    console.NewLine();
    console.SetColour(colour::kWhite);
    console.Write("Enter the number for the Display type you wish to use : ");
    // Text that is no number counts as 0 and is refused with the other wrong numbers.
    type = DisplayTypeNumbered(ReadNumber(console).value_or(0));
    if (type) break;
    console.SetColour(colour::kRed);
    console.WriteLine("Incorect Display Type... must be 1. or 2. ");
    console.SetColour(colour::kWhite);
  }
  const bool ansi = *type == DisplayType::kRenegade;
  // Only the extension changes. The file name in the record is not passed through the extension
  // rule here; that happens when a name is typed under entry 2.
  file.record().display_ext.set(FactsOf(*type).display_ext);
  console.SetColour(colour::kWhite);
  console.WriteLine(ansi ? "Using Ansi" : "Using BBS");
  file.StoreSysopFields();
}

// Says on its own line why an answer cannot be used, in red, and gives
// the colour back for the question that comes again.
void ShowRefusal(Console& console, std::string_view why) {
  // The file name question sets no colour and comes in the yellow of the key line, while the
  // directory question is white. Reading the colour first lets one function serve both.
  const int colour = console.Colour();
  console.SetColour(colour::kRed);
  console.WriteLine(why);
  console.SetColour(colour);
}

// The name is completed and judged with the extension and directory just loaded from the file.
// Since an empty answer asks again, the store is reached only with an accepted name in the record.
void EditDisplayFileName(Console& console, FileSystem& files, SettingsFile& file) {
  AskUsableFileName(
      files, file.record(),
      [&] {
        console.NewLine();
        console.Write("Enter the name of display file to create : ");
        return ReadText(console, SettingsRecord::LongText::kCapacity);
      },
      [&](std::string_view why) { ShowRefusal(console, why); });
  file.StoreSysopFields();
}

void EditDisplayDirectory(Console& console, FileSystem& files, SettingsFile& file) {
  const std::string directory = AskUsableDirectory(
      [&] {
        console.NewLine();
        console.NewLine();
        console.SetColour(colour::kWhite);
        console.WriteLine("Enter the full path to the directory you wish to save your display");
        console.WriteLine("file to  ( NO trailing balackslash ).       i.e.  C:\\Wildcat\\Disp");
        console.Write("Enter Path : ");
        return ReadText(console, SettingsRecord::LongText::kCapacity);
      },
      [&](std::string_view why) { ShowRefusal(console, why); },
      [&] {
        // No colour is set here: the question before it left white in force.
        console.WriteLine(
            " Must have a directory assigned in order for Tolvane to create a Display file");
        console.ReadLine();  // waits for Enter; what is typed is not used
      });
  // Set before the existence test, which only decides about the note; the directory is stored in
  // either case.
  file.record().display_dir.set(directory);
  if (!files.IsDirectory(directory)) {
    console.SetColour(colour::kYellow);
    console.WriteLine(kMissingDirectoryNote);
    console.SetColour(colour::kWhite);
    // The screen is drawn again at once: time to read the note.
    if (console.ShowsScreen()) console.Pause(kNotePause);
  }
  file.StoreSysopFields();
}

// Accepts 0 to 32767. A refused count such as 40000 gets the message and the question again on the
// following lines, and the record keeps its old value until a valid one is typed.
void EditResetDays(Console& console, SettingsFile& file) {
  console.NewLine();
  console.NewLine();
  console.SetColour(colour::kYellow);
  std::optional<int16_t> days;
  for (;;) {
    console.Write("Reset Tolvane after how many days (0 = no autoreset) : ");
    days = ReadDayCount(console);
    if (days) break;
    console.WriteLine("Not a Valid number... please choose another");
  }
  file.record().reset_days = *days;
  file.StoreSysopFields();
}

// INDEX is the slot, 0 to 4, and is not checked here. Every answer is accepted: an empty one
// clears the slot, and the other slots do not move up to fill it.
void EditExcludedName(Console& console, SettingsFile& file, size_t index) {
  console.NewLine();
  console.NewLine();
  WriteColoured(console, {{colour::kYellow, "["},
                          {colour::kWhite, "ENTER"},
                          {colour::kYellow, "] - make a blank entry"}});
  console.NewLine();
  console.Write("Enter the name you wish to exclude from the top10 list : ");
  const std::string name = ReadText(console, SettingsRecord::NameText::kCapacity);
  // Upper-cased as in the configure dialogue, so "john doe" is stored as "JOHN DOE" from either
  // screen.
  file.record().excluded_names[index].set(AsciiUpperCased(name));
  file.StoreSysopFields();
}

}  // namespace

void RunEditScreen(Console& console, FileSystem& files, SettingsFile& file) {
  for (;;) {
    console.Clear();
    console.SetColour(colour::kWhite);
    console.WriteLine("  Current Configuration Settings");
    console.SetColour(colour::kLightBlue);
    console.WriteLine(RuleLine());
    // Must come before DrawEntries and the edit functions: they draw and change this record, and
    // the store that follows writes its other fields too. Loading in each round keeps those fields
    // as the file last held them.
    file.Load();
    DrawEntries(console, file.record());

    const char key = ReadKeyAnswer(console);
    switch (key) {
      case kEnter:
        // Nothing is left to save here, because each edit function has already stored its change.
        return;
      case '1':
        EditDisplayType(console, file);
        break;
      case '2':
        EditDisplayFileName(console, files, file);
        break;
      case '3':
        EditDisplayDirectory(console, files, file);
        break;
      case '4':
        EditResetDays(console, file);
        break;
      case '5':
      case '6':
      case '7':
      case '8':
      case '9':
        // '5' gives slot 0 and '9' gives slot 4. The case labels are what keeps the index within
        // the five names.
        EditExcludedName(console, file, static_cast<size_t>(key - '5'));
        break;
      // A key without an entry only draws the screen again.
      default:
        break;
    }
  }
}

}  // namespace tolvane
