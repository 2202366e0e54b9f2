/*
 * Opens or creates the settings file, then runs the main menu until Q. One SettingsFile object
 * serves the whole session: the configure dialogue and the edit screen both get it by reference,
 * so each command starts from the file and record that the one before it left. The board lock is
 * tied to that object once, before the first menu, and so covers the stores made under either
 * command.
 */
#include "config/configuration_program.h"

#include <optional>
#include <string>

#include "config/configure_dialogue.h"
#include "config/edit_screen.h"
#include "config/help_pages.h"
#include "config/input_forms.h"
#include "config/screen_frame.h"
#include "store/settings_file.h"

namespace tolvane {

namespace {

void DrawMainMenu(Console& console) {
  console.Clear();
  console.SetColour(colour::kGreen);
  console.WriteLine(RuleLine());
  console.SetColour(colour::kWhite);
  console.WriteLine("                           -=* CONFIGURATION *=-");
  console.NewLine();
  console.WriteLine(" An .ASC file will automatically be created when Tolvane is updated");
  console.SetColour(colour::kGreen);
  console.NewLine();
  console.WriteLine("(Q)uit to Operating system");
  console.WriteLine("(C)onfigure Tolvane");
  console.WriteLine("(E)dit current configuration settings");
  console.WriteLine("(H)elp with configuration");
  console.NewLine();
  console.Write("Command : ");
}

}  // namespace

void RunConfiguration(FileSystem& files, Console& console, SettingsRecord& settings,
                      StoreLock* lock) {
  std::optional<SettingsFile> file = SettingsFile::TryOpen(files, kSettingsNameConfig, settings);
  if (!file) {
    console.WriteLine(std::string("Creating ") + kSettingsNameMessage);
    StoreUnder(lock, [&] {
      // Another configuration program may have made it while this one
      // waited for the lock: that one is kept.
      file = SettingsFile::TryOpen(files, kSettingsNameConfig, settings);
      if (!file) file = SettingsFile::Create(files, kSettingsNameConfig, settings);
    });
  }
  // The file is open by now, whether found, found on the second try or created, so it can be
  // dereferenced from here on.
  file->LockEachStore(lock);
  for (;;) {
    DrawMainMenu(console);
    switch (ReadCommand(console)) {
      case 'H':
      case 'h':
        ShowConfigurationHelp(console);
        break;
      case 'C':
      case 'c':
        RunConfigureDialogue(console, files, *file);
        break;
      case 'E':
      case 'e':
        RunEditScreen(console, files, *file);
        break;
      case 'Q':
      case 'q':
        return;
      // Any other answer, such as the CR that an empty line gives, only draws the menu again.
      default:
        break;
    }
  }
}

}  // namespace tolvane
