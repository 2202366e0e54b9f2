// The journal's first format, read and applied by the recovery.
#include <gtest/gtest.h>

#include <string>

#include "platform/coding.h"
#include "store/board_files.h"
#include "update/checksum.h"
#include "update/update_recovery.h"
#include "update_board.h"

namespace tolvane {
namespace {

const std::string kMarker = "\xAF\r\n";

// A journal that an older build committed is still applied, whether its
// move reached the log in part, whole or not at all; a damaged one is
// not, and the log stays as it is.
TEST(FirstFormatJournalTest, AJournalOfTheFirstFormatIsStillApplied) {
  const std::string log = "OLD\r\n" + kMarker + "ANN\r\nBOB\r\n";
  const std::string moved = "OLD\r\nANN\r\nBOB\r\n" + kMarker;
  const std::string dat = Record("ANN", 3) + Sentinel();
  auto u64 = [](uint64_t value) {
    std::string bytes(8, '\0');
    EncodeFixed64(bytes.data(), value);
    return bytes;
  };
  std::string journal = "TOLVJNL1";
  for (const std::string& part :
       {std::string("M"), u64(5), u64(10), log.substr(8, 10), std::string("D"), u64(0),
        u64(dat.size()), dat, std::string("E")}) {
    journal.append(part);
  }
  Crc32 crc;
  crc.Update(journal);
  std::string crc_bytes(4, '\0');
  EncodeFixed32(crc_bytes.data(), crc.value());
  journal += crc_bytes;

  std::string torn = log;
  torn.replace(5, 4, moved.substr(5, 4));
  std::string damaged = journal;
  damaged[20] = 'x';
  struct Case {
    std::string log;
    std::string journal;
    std::string after;
  };
  for (const Case& c : {Case{log, journal, moved}, Case{torn, journal, moved},
                        Case{moved, journal, moved}, Case{log, damaged, log}}) {
    UpdateBoard board;
    board.disk.Create("MOTLEY.LOG", c.log);
    board.disk.Create(kJournalName, c.journal);
    RecoverUnfinishedUpdate(board.files);
    EXPECT_EQ(board.Read("MOTLEY.LOG"), c.after);
    EXPECT_FALSE(board.disk.Read(kJournalName));
    if (c.journal == journal) {
      EXPECT_EQ(board.Read("Tolvane.Dat"), dat);
    }
  }
}

}  // namespace
}  // namespace tolvane
