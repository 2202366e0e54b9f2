/*
 * Follows the export from files to text. ReadPosterList and ReadExcludedNames supply the posters
 * and the names to leave out, ExportRows ranks them, and CsvOf and JsonOf write the rows as bytes.
 * The stages are tested apart with input built by hand, so only the two readers need the fake file
 * system.
 */
#include "browse/totals_export.h"

#include <gtest/gtest.h>

#include "browse/export_formats.h"
#include "platform/program_stop.h"
#include "store/settings_record.h"
#include "support/fake_file_system.h"
#include "support/program_stop_of.h"
#include "support/record_bytes.h"

namespace tolvane {
namespace {

const std::array<std::string, 5> kNoExclusions{};

// Puts rank, name, count and the excluded mark into one string per row, so that a single
// comparison covers the order and the values. Rank 0 stands for an unranked row.
std::vector<std::string> Summary(const std::vector<ExportRow>& rows) {
  std::vector<std::string> summary;
  for (const ExportRow& row : rows) {
    summary.push_back(std::to_string(row.rank) + " " + row.name + " " + std::to_string(row.count) +
                      (row.excluded ? " excluded" : ""));
  }
  return summary;
}

TEST(TotalsExportTest, RankedInTheTopTensOrderThenTheRestInListOrder) {
  const std::vector<ListedPoster> list = {
      {"ANN", 3},  {"SYSOP", 50}, {"BOB", 0},    {"CAROL", 7},
      {"DAVE", 3}, {"ED", -2},    {"SYSOPS", 1}, {"sysop", 2},
  };
  // ANN and DAVE tie at 3 and keep their list order as ranks 2 and 3. Counts of 0 and -2 earn no
  // rank. "SYSOP" also excludes the longer SYSOPS but not the lower-case sysop, and the empty
  // entries exclude nobody.
  EXPECT_EQ(Summary(ExportRows(list, {"SYSOP", "", "", "", ""})),
            (std::vector<std::string>{"1 CAROL 7", "2 ANN 3", "3 DAVE 3", "4 sysop 2",
                                      "0 SYSOP 50 excluded", "0 BOB 0", "0 ED -2",
                                      "0 SYSOPS 1 excluded"}));
  EXPECT_EQ(Summary(ExportRows({}, kNoExclusions)), std::vector<std::string>{});
}

TEST(TotalsExportTest, CsvAndJsonBytes) {
  const std::vector<ExportRow> rows = {
      {1, "NIGHT OWL", 7, false},
      {2, "Caf\x82, \"the\" \\owl", 5, false},
      {0, "\x1b[31mRED\x7F", 0, false},
      {0, "SYSOP", 50, true},
  };
  EXPECT_EQ(CsvOf(rows),
            "rank,name,count,excluded\r\n"
            "1,NIGHT OWL,7,false\r\n"
            "2,\"Caf\xC3\xA9, \"\"the\"\" \\owl\",5,false\r\n"
            ",\xE2\x86\x90[31mRED\xE2\x8C\x82,0,false\r\n"
            ",SYSOP,50,true\r\n");
  EXPECT_EQ(
      JsonOf(rows),
      "[\n"
      "{\"rank\":1,\"name\":\"NIGHT OWL\",\"count\":7,\"excluded\":false},\n"
      "{\"rank\":2,\"name\":\"Caf\xC3\xA9, \\\"the\\\" \\\\owl\",\"count\":5,\"excluded\":false},\n"
      "{\"rank\":null,\"name\":\"\\u001b[31mRED\\u007f\",\"count\":0,\"excluded\":false},\n"
      "{\"rank\":null,\"name\":\"SYSOP\",\"count\":50,\"excluded\":true}\n"
      "]\n");
  EXPECT_EQ(CsvOf({}), "rank,name,count,excluded\r\n");
  EXPECT_EQ(JsonOf({}), "[]\n");
}

TEST(TotalsExportTest, ALineEndInANameNeitherSplitsNorQuotesItsCsvRow) {
  // The CR and LF bytes come out as two printable symbols, so the row stays on one line and needs
  // no quotes.
  EXPECT_EQ(CsvOf({{1, "ANN\r\nLEE", 2, false}}),
            "rank,name,count,excluded\r\n"
            "1,ANN\xE2\x99\xAA\xE2\x97\x99LEE,2,false\r\n");
}

TEST(TotalsExportTest, TheListEndsAtItsSentinelAndNeedsOne) {
  FakeFileSystem files;
  files.Create("TOLVANE.DAT", PosterBytes("ANN", 3) + PosterBytes("BOB", 1) + SentinelBytes() +
                                  PosterBytes("STALE", 9));
  const std::vector<ListedPoster> list = ReadPosterList(files, "Tolvane.Dat");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].name, "BOB");
  EXPECT_EQ(list[1].count, 1);

  files.Create("TOLVANE.DAT", PosterBytes("ANN", 3));
  EXPECT_EQ(StopOf([&] { ReadPosterList(files, "Tolvane.Dat"); }).exit_code(), dos::kReadPastEnd)
      << "a list without a sentinel was read";
}

TEST(TotalsExportTest, ExcludedNamesComeFromSysopDatOrAreNone) {
  FakeFileSystem files;
  EXPECT_EQ(ReadExcludedNames(files), kNoExclusions);
  SettingsRecord settings;
  settings.excluded_names[0].set("SYSOP");
  settings.excluded_names[4].set("LOCAL");
  files.Create("SYSOP.DAT", settings.Encode());
  EXPECT_EQ(ReadExcludedNames(files), (std::array<std::string, 5>{"SYSOP", "", "", "", "LOCAL"}));
  // A missing file means no exclusions, as above, but a file that is there and cannot be opened
  // has to stop the program.
  files.FailNext(FakeFileSystem::Op::kOpen, "SYSOP.DAT", dos::kAccessDenied);
  EXPECT_THROW(ReadExcludedNames(files), ProgramStop);
}

}  // namespace
}  // namespace tolvane
