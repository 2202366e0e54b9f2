// The pieces of a marker move summed as the harvest reads the bytes,
// against the journal's own pass over the log: the same journal, byte for
// byte, wherever the marker stands in its sector, however long the
// harvest, however the bytes come, and wherever the sums stop at their
// bound for the journal to sum the rest.
#include "update/move_piece_sums.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/fake_file_system.h"
#include "update/log_intake.h"
#include "update/update_journal.h"

namespace tolvane {
namespace {

std::string JournalOf(FakeFileSystem& fs, uint64_t marker, uint64_t harvested,
                      const std::vector<std::string>* entries) {
  {
    auto journal = fs.Open(kJournalName, OpenMode::kCreate);
    auto log = fs.Open("MOTLEY.LOG", OpenMode::kRead);
    JournalWriter writer(*journal, 1);
    writer.AddMarkerMove(marker, *log, marker + 3, marker + 3 + harvested,
                         entries ? *entries : std::vector<std::string>());
    writer.Finish();
  }
  return *fs.Read(kJournalName);
}

TEST(MovePieceSumsTest, SumAsTheJournalReadsTheLog) {
  std::mt19937 random(512);
  for (int round = 0; round < 400; ++round) {
    // The marker at every place of a sector's end, and anywhere; the
    // last round takes more than one block of entries.
    const uint64_t marker = round < 8 ? 1020u + static_cast<uint64_t>(round) : random() % 2000;
    const uint64_t harvested = round == 399     ? (uint64_t{9} << 20) + random() % 512
                               : round % 5 == 0 ? 512 * (1 + random() % 4) - 3 + random() % 7
                                                : 1 + random() % 3000;
    std::string log(marker, 'o');
    log += kEndMarkerLine;
    for (uint64_t i = 0; i < harvested; ++i) log.push_back(static_cast<char>(random()));
    log += "TAIL";
    FakeFileSystem fs;
    fs.Create("MOTLEY.LOG", log);
    // Every piece, or the first few.
    const uint64_t most =
        round % 3 == 0 && round != 399 ? random() % 8 : MovePieceSums::kMostPieces;
    MovePieceSums sums(marker, most);
    for (uint64_t at = 0; at < harvested;) {
      const uint64_t n =
          std::min<uint64_t>(harvested - at, random() % 3 ? random() % 40 : random() % 1500);
      sums.Take(std::string_view(log).substr(marker + 3 + at, n));
      at += n;
    }
    ASSERT_EQ(sums.taken(), harvested);
    const std::vector<std::string> entries = sums.Finish();
    size_t size = 0;
    for (const std::string& block : entries) size += block.size();
    EXPECT_EQ(size, std::min(MovePieces(marker, harvested).count(), most) * move_piece::kEntry);
    ASSERT_EQ(JournalOf(fs, marker, harvested, &entries), JournalOf(fs, marker, harvested, nullptr))
        << "marker " << marker << ", " << harvested << " bytes";
  }
}

}  // namespace
}  // namespace tolvane
