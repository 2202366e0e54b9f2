/*
 * Asks the settings one after another inside the frame and puts each answer into the record that
 * the settings file object holds. The explaining text stands on rows 2 to 11, refusals and
 * confirmations on row 12, and the question itself on row 17, below the frame; each step blanks
 * the rows it needs before it writes. The first four steps change memory only. The excluded names
 * step does the storing, and it takes the earlier answers to the file along with its first name.
 */
#include "config/configure_dialogue.h"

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

// Two rows below the frame's bottom line on row 15, so a long typed answer does not run over the
// frame.
constexpr int kPromptRow = 17;
constexpr int kMessageRow = 12;
constexpr int kNoteRow = 13;  // inside the frame; no step blanks it
constexpr int kInside = 2;    // first column inside the frame
// Columns 2 to 78: with one side on each end this makes the 79 columns of the frame. A greater
// width would blank its right side.
constexpr int kInsideWidth = 77;
constexpr int kNameCount = 5;

void ClearRows(Console& console, int top, int bottom) {
  ClearBox(console, kInside, top, bottom, kInsideWidth);
}

// Whether a prompt first clears what an earlier answer left on its row.
enum class PromptRow { kAsItStands, kCleared };

// Leaves the cursor right behind TEXT, where the typed answer is echoed. The colour is the
// caller's, so a step sets it before it asks.
void Prompt(Console& console, std::string_view text, PromptRow row) {
  console.MoveTo(1, kPromptRow);
  if (row == PromptRow::kCleared) console.ClearToEndOfRow();
  console.Write(text);
}

// Replaces FILE by a freshly opened object and then fills the record from the disk. The lock
// belongs to the object and not to the settings name, so it is read from the old object first and
// given to the new one. Without that, the stores after the first name would be made without the
// board lock. Whatever was changed in the record but not stored before this call is overwritten by
// the load.
void ReopenAndLoad(FileSystem& files, SettingsFile& file) {
  StoreLock* lock = file.store_lock();
  file = SettingsFile::Open(files, kSettingsNameConfig, file.record());
  file.LockEachStore(lock);
  file.Load();
}

// Says on the message row why an answer cannot be used; the question
// comes again and the line stays while it waits.
void ShowRefusal(Console& console, std::string_view why) {
  // Blanked first, since a short reason written over a longer one would leave the end of the old
  // text standing.
  ClearRows(console, kMessageRow, kMessageRow);
  console.SetColour(colour::kRed);
  WriteLineAt(console, kInside, kMessageRow, why);
  console.SetColour(colour::kWhite);
}

void AskDisplayType(Console& console, SettingsFile& file) {
  console.SetColour(colour::kGreen);
  WriteLineAt(console, kInside, 2,
              "Enter selection key 1 or 2..  Use Number 1 for a BBS that uses strict");
  WriteLineAt(console, kInside, 3, "ANSI codes.. enter 2 for a Wildcat! bbs.");
  WriteLineAt(console, kInside, 5, "1. Renegade           .ANS");
  WriteLineAt(console, kInside, 6, "2. Wildcat!           .BBS");
  WriteLineAt(console, kInside, 8,
              "A duplicate ASCII file will automatically be created in the same");
  WriteLineAt(console, kInside, 9, "directory, along with which ever Display type you choose");

  std::optional<DisplayType> type;
  for (;;) {
    console.SetColour(colour::kWhite);
    Prompt(console,
           "Enter the number for the Display type you wish to use : ", PromptRow::kAsItStands);
    // An answer that is no number becomes 0, which is refused like any other wrong number. The
    // number form reads only the first word, so "2 please" is taken as 2.
    type = DisplayTypeNumbered(ReadNumber(console).value_or(0));
    if (type) break;
    console.SetColour(colour::kRed);
    WriteLineAt(console, kInside, kMessageRow, "Incorect Display Type... must be 1. or 2. ");
    console.SetColour(colour::kWhite);
  }

  ClearRows(console, 2, 11);
  console.SetColour(colour::kLightBlue);
  const bool ansi = *type == DisplayType::kRenegade;
  // Held in memory only for now, but the file name step already reads it.
  file.record().display_ext.set(FactsOf(*type).display_ext);
  // Takes away the red message of an earlier wrong answer, so that the shorter confirmation does
  // not stand in front of its remains.
  ClearRows(console, kMessageRow, kMessageRow);
  WriteLineAt(console, kInside, kMessageRow, ansi ? "Using Ansi" : "Using BBS");
  // The confirmation gets a second and a half before the next line blanks it.
  console.Pause(1500);
  ClearRows(console, kMessageRow, kMessageRow);
}

void AskDisplayFileName(Console& console, FileSystem& files, SettingsFile& file) {
  console.SetColour(colour::kWhite);
  ClearRows(console, 2, 11);
  WriteLineAt(console, kInside, 2,
              "Enter the name of the display file that your bbs recognizes as a bulletin,");
  WriteLineAt(console, kInside, 3,
              "or a hello screen... for example, Wildcat! uses a series of screens");
  WriteLineAt(console, kInside, 4,
              "called hello#.BBS screens, so for Wildcat!, you might want to name");
  WriteLineAt(console, kInside, 5,
              "your display file hello1.bbs.. or which ever hello screen you have available.");
  WriteLineAt(console, kInside, 7,
              "same for renegade, or which ever type of BBS you run.. just name the display");
  WriteLineAt(console, kInside, 8, "file, one of you welcome screens, or bulletin screens.");

  // Remembers that row 12 holds a refusal. It must stay there while the question is repeated, and
  // go once a name is accepted, or it would still stand under the directory question.
  bool refused = false;
  AskUsableFileName(
      files, file.record(),
      [&] {
        Prompt(console, "Enter the name of display file to create : ", PromptRow::kCleared);
        return ReadText(console, SettingsRecord::LongText::kCapacity);
      },
      [&](std::string_view why) {
        ShowRefusal(console, why);
        refused = true;
      });
  if (refused) ClearRows(console, kMessageRow, kMessageRow);
  console.MoveTo(1, kPromptRow);
  console.ClearToEndOfRow();
}

void AskDisplayDirectory(Console& console, FileSystem& files, SettingsFile& file) {
  const std::string directory = AskUsableDirectory(
      [&] {
        // Runs for every asking, so the explanation is drawn again each time. The blanking stops
        // at row 11 because row 12 may hold the reason for the last refusal, which the sysop still
        // has to read.
        ClearRows(console, 2, 11);
        WriteLineAt(console, kInside, 2,
                    "Enter the full path to the directory you wish to save your display");
        WriteLineAt(console, kInside, 3,
                    "file to  ( NO trailing balackslash ).       i.e.  C:\\Wildcat\\Disp");
        WriteLineAt(console, kInside, 5,
                    "-NOTE- your display file must be created to the directory where your");
        WriteLineAt(console, kInside, 6, "BBS will recognize it.");
        Prompt(console, "Enter Path : ", PromptRow::kCleared);
        return ReadText(console, SettingsRecord::LongText::kCapacity);
      },
      [&](std::string_view why) { ShowRefusal(console, why); },
      [&] {
        console.SetColour(colour::kRed);
        WriteLineAt(
            console, kInside, kMessageRow,
            " Must have a directory assigned in order for Tolvane to Create a Display file");
        console.SetColour(colour::kWhite);
      });
  file.record().display_dir.set(directory);
  // A missing directory is no refusal: the answer is already in the record and the dialogue goes
  // on.
  if (!files.IsDirectory(directory)) {
    console.SetColour(colour::kYellow);
    WriteLineAt(console, kInside, kNoteRow, kMissingDirectoryNote);
    console.SetColour(colour::kWhite);
  }
  console.NewLine();
}

void AskResetDays(Console& console, SettingsFile& file) {
  std::optional<int16_t> days;
  // The first asking blanks row 12 with the rest; a repeated one keeps the
  // message there so that the sysop can read why the question came back.
  int last_row_to_blank = kMessageRow;
  for (;;) {
    ClearRows(console, 2, last_row_to_blank);
    WriteLineAt(console, kInside, 2,
                "Tolvane will automatically reset after X amount of days.  You specify");
    WriteLineAt(console, kInside, 3, "the amount of days X should be.");
    Prompt(console,
           "Autoreset Tolvane after how many days (0 = no autoreset) : ", PromptRow::kAsItStands);
    days = ReadDayCount(console);
    if (days) break;
    ClearRows(console, kMessageRow, kMessageRow);
    WriteLineAt(console, kInside, kMessageRow, "Not a Valid number... please choose another");
    last_row_to_blank = kMessageRow - 1;
  }
  // The loop ends only with a value, and ReadDayCount gives only 0 to 32767, so the number fits
  // the field as it is.
  file.record().reset_days = *days;

  console.SetColour(colour::kYellow);
  ClearRows(console, kMessageRow, kMessageRow);
  WriteLineAt(console, kInside, kMessageRow,
              "Tolvane will autoreset after " + std::to_string(*days) + " days.");
  console.SetColour(colour::kWhite);
  console.NewLine();
}

// Asks for one to five names and stores the record after each. The answers go into the slots in
// order from the first; slots that are not reached keep what the record held before the dialogue.
void AskExcludedNames(Console& console, FileSystem& files, SettingsFile& file) {
  auto& names = file.record().excluded_names;
  int counter = 0;
  for (;;) {
    ++counter;
    ClearRows(console, 2, 12);
    WriteLineAt(console, kInside, 2,
                "Tolvane will let you exclude up to 5 names.  The reason for this, is in case");
    WriteLineAt(console, kInside, 3,
                "you want your name, ( sysop, co-sysop ) omitted from the TOP10 poster");
    WriteLineAt(console, kInside, 4,
                "you can add them here.  You have 5 names to omit from the TOP10 poster list");
    Prompt(console,
           "Enter the name to exclude from Top10 list " + std::to_string(counter) + " of 5: ",
           PromptRow::kCleared);
    // The counter runs from 1 to 5 as the question shows it, the slots from 0 to 4: the third name
    // goes into names[2].
    names[static_cast<size_t>(counter - 1)].set(
        ReadText(console, SettingsRecord::NameText::kCapacity));
    // Covers all five slots and not only the new one, so names that were already in the record get
    // the same upper-case form in the same store.
    for (auto& name : names) name.set(AsciiUpperCased(name.value()));

    // The new period starts with the first store (the day counter at 1,
    // the last-run date as memory holds it); a nightly run that counts a
    // date while later names are typed keeps its date and count.
    file.StoreSysopFields(counter == 1 ? SettingsFile::UpdateRunFields::kAsInMemory
                                       : SettingsFile::UpdateRunFields::kAsOnDisk);
    // After this the record holds what the file holds, so the list below shows the stored names
    // rather than the typed ones.
    ReopenAndLoad(files, file);

    console.SetColour(colour::kGreen);
    for (const auto& name : names) console.WriteLine(name.value());
    console.SetColour(colour::kWhite);

    // Stays at N after the fifth name, which ends the loop without a question. Before that only N
    // or n ends it; an empty line answers with CR and so asks for another name.
    char answer = 'N';
    if (counter < kNameCount) {
      console.Write("Enter another ?");
      answer = ReadCommand(console);
    }
    if (answer == 'N' || answer == 'n') break;
  }
}

void ShowExcludedNames(Console& console, SettingsFile& file) {
  console.NewLine();
  console.SetColour(colour::kLightBlue);
  for (const auto& name : file.record().excluded_names) {
    // Unused slots are left out, so with two names set exactly two lines appear.
    if (name.empty()) continue;
    console.Write(name.value());
    console.SetColour(colour::kGreen);
    console.WriteLine(" will be excluded");
    console.SetColour(colour::kLightBlue);
  }
}

}  // namespace

void RunConfigureDialogue(Console& console, FileSystem& files, SettingsFile& file) {
  console.Clear();
  DrawFrame(console);
  // Set before the first question but stored only with the first excluded name, whose store takes
  // the counter from memory. Leaving the program before that keeps the old counter in the file.
  file.record().day_counter = 1;
  console.SetColour(colour::kLightBlue);
  console.NewLine();
  console.SetColour(colour::kGreen);

  // The type has to come before the file name, because the name gets the extension chosen here:
  // with type 1, "hello1" becomes "hello1.ANS". The excluded names have to come last, because
  // their first store writes the answers of all steps before it.
  AskDisplayType(console, file);
  AskDisplayFileName(console, files, file);
  AskDisplayDirectory(console, files, file);
  AskResetDays(console, file);
  AskExcludedNames(console, files, file);

  ReopenAndLoad(files, file);
  ShowExcludedNames(console, file);
}

}  // namespace tolvane
