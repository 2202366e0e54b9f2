/*
 * Shows the posters of a list one at a time on the console and waits for a key after each. The
 * callback's false ends the walk through the list, which is how the quit key reaches BrowseTotals.
 */
#include "browse/totals_browser.h"

#include <string>

namespace tolvane {

namespace {

constexpr char kDoubleBar = static_cast<char>(0xCD);

void WriteHeader(Console& console) {
  const std::string rule(79, kDoubleBar);
  console.SetColour(colour::kDarkGrey);
  console.WriteLine(rule);
  console.SetColour(colour::kLightBlue);
  console.WriteLine(" [ENTER] - next user       'Q' ( anytime ) - quit ");
  console.SetColour(colour::kDarkGrey);
  console.WriteLine(rule);
  console.NewLine();
}

}  // namespace

JobOutcome BrowseTotals(const PosterList& list, Console& console) {
  WriteHeader(console);
  const bool quit = !list.ForEach([&](PosterList::Place, const PosterList::Poster& poster) {
    console.SetColour(colour::kGreen);
    console.WriteLine(poster.name);
    console.SetColour(colour::kLightGrey);
    console.WriteLine("Number of posts : " + std::to_string(poster.count));
    const char key = console.ReadKey();
    // Any key but Q or q moves on, not just Enter.
    return key != 'Q' && key != 'q';
  });
  // Tested before the list's end, so quitting early goes on normally even when the list has no
  // sentinel.
  if (quit) return JobOutcome::GoOn();
  if (!list.reaches_end()) list.StopPastEnd();
  return JobOutcome::EndProgram(0);
}

}  // namespace tolvane
