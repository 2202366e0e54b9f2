/*
 * Prints the help as three batches of coloured lines, each followed by a pause line and a wait for
 * Enter. ShowConfigurationHelp hands each batch to WriteLines as a list of literals and controls
 * the colour in force around the waits. The screen is cleared once, before the first batch; the
 * later ones scroll up from below.
 */
#include "config/help_pages.h"

#include <initializer_list>
#include <string_view>

namespace tolvane {

namespace {

// One help line: its colour and its text.
struct HelpLine {
  int colour;
  // A view that owns nothing; the help passes string literals, which live as long as the program.
  std::string_view text;
};

constexpr int kHeading = colour::kWhite;
constexpr int kBody = colour::kGreen;

// Sets the colour for every line, empty ones included, so a batch does not depend on the colour
// before it. The colour of the last line stays in force on return.
void WriteLines(Console& console, std::initializer_list<HelpLine> lines) {
  for (const HelpLine& line : lines) {
    console.SetColour(line.colour);
    console.WriteLine(line.text);
  }
}

// Leaves white in force, so what is typed at the following wait is echoed in white unless the
// caller sets another colour first.
void WritePauseLine(Console& console) {
  console.SetColour(colour::kWhite);
  console.WriteLine("                     Press [ENTER] to continue");
}

// What is typed before Enter is echoed and not used.
void WaitForEnter(Console& console) { console.ReadLine(); }

}  // namespace

// The pages must keep the order lines, pause line, wait; otherwise a page scrolls on before the
// reader has confirmed the one before.
void ShowConfigurationHelp(Console& console) {
  console.Clear();
  // This page has 23 lines, and the pause line makes 24, so on a 25-row screen the heading is
  // still visible during the wait. A longer page would push its top off such a screen.
  WriteLines(console,
             {
                 {kHeading, " DISPLAY TYPES"},
                 {kHeading, "--------------"},
                 {kBody, ""},
                 {kBody, "when asked to enter the number of the display type to use,"},
                 {kBody, "above the question there are two choices : "},
                 {kBody, ""},
                 {kBody, " 1. Renegade       .ANS"},
                 {kBody, " 2. Wildcat!       .BBS"},
                 {kBody, ""},
                 {kBody, "Enter the number coresponding to the type of display your bbs"},
                 {kBody, "uses.  For instance, Renegade uses ansi format to display pictures"},
                 {kBody, "and Wildcat! uses a .BBS, or @ code style format to display"},
                 {kBody, "picture files."},
                 {kBody, ""},
                 {kBody, ""},
                 {kHeading, "NAME OF DISPLAY FILE"},
                 {kHeading, "--------------------"},
                 {kBody, "When you are asked to enter the name of the diplay file to create"},
                 {kBody, "enter the name of the file that you wish to show up on your system."},
                 {kBody, "An example of that would be if you run a Wildcat!, and you would"},
                 {kBody, "like to make your display a hello screen, you would type in :"},
                 {kBody, "    Hello6.bbs, or what ever number you would like to name it."},
                 {kHeading, ""},
             });
  WritePauseLine(console);
  // Set before the wait, so the echo of anything typed here is green.
  console.SetColour(kBody);
  WaitForEnter(console);

  // Again 23 lines plus the pause line. Paths in these texts need a doubled backslash in the
  // source to print a single one.
  WriteLines(
      console,
      {
          {kBody, ""},
          {kBody, "You could make it either a bulletin, or a hello screen."},
          {kBody, ""},
          {kHeading, "ENTERING THE PATH"},
          {kHeading, "-----------------"},
          {kBody, ""},
          {kBody, "When you are asked to enter the path to the directory you wish to"},
          {kBody, "save your display file to, just enter the path, with NO trailing"},
          {kBody, "backslash, to your display directory.  For instance, if you are"},
          {kBody, "creating a hello screen with Wildcat!, enter the path to the"},
          {kBody, "wildcat\\disp directory.  i.e.  C:\\Wildcat\\disp"},
          {kBody, "if you are creating a bulletin, then enter the wildcat\\bull directory"},
          {kBody, "i.e. C:\\wildcat\\bull"},
          {kHeading, ""},
          {kHeading, "EXCLUDING NAMES FROM TOP10 LIST"},
          {kHeading, "-------------------------------"},
          {kBody, ""},
          {kBody, " you can exclude up to 5 names with Tolvane.  These names you enter"},
          {kBody, " will NOT show up on the top10 list.  when it says, \" Enter a name you wish"},
          {kBody, "to exclude\", make sure to add two entries, one for \" LOCAL \" and one for"},
          {kBody, "the sysop's name.  The other three are left over for additional name's"},
          {kBody, "such as a co-sysop, or any other name(s) you wish to use."},
          {kBody, ""},
      });
  WritePauseLine(console);
  WaitForEnter(console);
  // Comes after the wait, so the echo on this page is still the white of the pause line.
  console.SetColour(kBody);

  // Only 12 lines, so on a 25-row screen the end of the second page stays visible above them.
  WriteLines(
      console,
      {
          {kBody, ""},
          {kBody, "NOTE - make sure do add the LOCAL name to the exclude list, because when"},
          {kBody, "you use the Motley Title door in local mode, to validate/unvalidate titles"},
          {kBody, "and or add/write messages, the name LOCAL will show up on the Top10 list."},
          {kBody, ""},
          {kHeading, "EDITING YOUR CURRENT CONFIGURATION SETTINGS"},
          {kHeading, "-------------------------------------------"},
          {kHeading, ""},
          {kBody, "You can edit the current configuration settings, by pressing 'E' at the main"},
          {kBody, "menu.  Here you can make changes to your settings by following the commands"},
          {kBody, "in the edit menu"},
          {kHeading, ""},
      });
  WritePauseLine(console);
  // Green is also the colour the caller gets back, since nothing sets another one after the wait.
  console.SetColour(kBody);
  WaitForEnter(console);
}

}  // namespace tolvane
