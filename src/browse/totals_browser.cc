/*
 * Shows the stored posters one after another and waits for a key after each. Every record is
 * checked for the sentinel before it is shown, so the sentinel's own name and count never reach
 * the screen. The way out of the loop decides whether the program ends or the next parameter gets
 * its turn.
 */
#include "browse/totals_browser.h"

#include <memory>
#include <string>

#include "platform/record_file.h"
#include "store/board_files.h"
#include "store/poster_record.h"

namespace tolvane {

namespace {

constexpr char kDoubleBar = static_cast<char>(0xCD);
// Other readers stop at any EndFlag other than 0; the browser only at 1.
constexpr uint8_t kBrowserEndFlag = 1;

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

JobOutcome BrowseTotals(FileSystem& files, Console& console) {
  // Opened for reading only: the browser writes no record.
  RecordFile file(files.Open(kPostCountName, OpenMode::kRead), PosterRecord::kSize);
  WriteHeader(console);
  for (int64_t n = 0;; ++n) {
    file.Seek(n);
    const PosterRecord poster = PosterRecord::Decode(file.Read());
    // A list that holds only the sentinel ends the program here at once, before any key is read.
    if (poster.end_flag == kBrowserEndFlag) return JobOutcome::EndProgram(0);
    console.SetColour(colour::kGreen);
    console.WriteLine(poster.name.value());
    console.SetColour(colour::kLightGrey);
    console.WriteLine("Number of posts : " + std::to_string(poster.post_count));
    const char key = console.ReadKey();
    // Every other key moves on to the next poster, not just ENTER.
    if (key == 'Q' || key == 'q') return JobOutcome::GoOn();
  }
}

}  // namespace tolvane
