#include "browse/totals_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "browse/export_formats.h"
#include "platform/program_stop.h"
#include "store/settings_record.h"
#include "support/fake_file_system.h"
#include "support/program_stop_of.h"
#include "support/record_bytes.h"
#include "support/split_mix.h"

namespace tolvane {
namespace {

const std::array<std::string, 5> kNoExclusions{};

class StringOutput : public DataOutput {
 public:
  void Write(std::string_view data) override {
    bytes += data;
    ++writes;
  }
  std::string bytes;
  int writes = 0;
};

struct Listed {
  std::string name;
  int16_t count;
};

PosterList ListOf(const std::vector<Listed>& posters) {
  std::string bytes;
  for (const Listed& poster : posters) bytes += PosterBytes(poster.name, poster.count);
  FakeFileSystem files;
  files.Create("TOLVANE.DAT", bytes + SentinelBytes());
  return ReadPosterList(files, "TOLVANE.DAT", ListEnd::kAnyEndFlag);
}

std::string CsvExport(const std::vector<Listed>& posters,
                      const std::array<std::string, 5>& excluded_names) {
  StringOutput out;
  WriteExport(ListOf(posters), excluded_names, ExportFormat::kCsv, out);
  return out.bytes;
}

TEST(TotalsExportTest, RankedInTheTopTensOrderThenTheRestInListOrder) {
  const std::vector<Listed> list = {
      {"ANN", 3},  {"SYSOP", 50}, {"BOB", 0},    {"CAROL", 7},
      {"DAVE", 3}, {"ED", -2},    {"SYSOPS", 1}, {"sysop", 2},
  };
  EXPECT_EQ(CsvExport(list, {"SYSOP", "", "", "", ""}),
            "rank,name,count,excluded\r\n"
            "1,CAROL,7,false\r\n"
            "2,ANN,3,false\r\n"
            "3,DAVE,3,false\r\n"
            "4,sysop,2,false\r\n"
            ",SYSOP,50,true\r\n"
            ",BOB,0,false\r\n"
            ",ED,-2,false\r\n"
            ",SYSOPS,1,true\r\n");
  EXPECT_EQ(CsvExport({}, kNoExclusions), "rank,name,count,excluded\r\n");
}

TEST(TotalsExportTest, ALongListRanksAsAStableSortAndIsWrittenInPieces) {
  SplitMix64 random(21);
  std::vector<Listed> list;
  for (int i = 0; i < 20000; ++i) {
    const uint32_t kind = random.Below(10);
    const auto count = static_cast<int16_t>(kind == 0   ? 0
                                            : kind == 1 ? -static_cast<int>(random.Below(9))
                                            : kind == 2 ? 32767
                                                        : static_cast<int>(random.Below(40)));
    list.push_back({(random.Chance(5) ? "LOCAL " : "CALLER ") + std::to_string(i), count});
  }
  const std::array<std::string, 5> excluded = {"", "LOCAL", "", "", ""};
  std::vector<size_t> places(list.size());
  std::iota(places.begin(), places.end(), 0);
  const auto ranked = [&](size_t i) {
    return list[i].count >= 1 && !list[i].name.starts_with("LOCAL");
  };
  std::stable_partition(places.begin(), places.end(), ranked);
  const auto unranked = std::find_if_not(places.begin(), places.end(), ranked);
  std::stable_sort(places.begin(), unranked,
                   [&](size_t a, size_t b) { return list[a].count > list[b].count; });
  std::string expected = "rank,name,count,excluded\r\n";
  int rank = 0;
  for (auto it = places.begin(); it != places.end(); ++it) {
    const Listed& poster = list[*it];
    expected += (it < unranked ? std::to_string(++rank) : "") + "," + poster.name + "," +
                std::to_string(poster.count) + "," +
                (poster.name.starts_with("LOCAL") ? "true" : "false") + "\r\n";
  }
  StringOutput out;
  WriteExport(ListOf(list), excluded, ExportFormat::kCsv, out);
  EXPECT_EQ(out.bytes, expected);
  EXPECT_GT(out.writes, 3) << "the rows go out as they are made, not held whole";
}

void ExpectRows(ExportFormat format,
                const std::vector<std::tuple<int, std::string, int, bool>>& rows,
                const std::string& bytes) {
  StringOutput out;
  ExportWriter writer(out, format);
  for (const auto& [rank, name, count, excluded] : rows) writer.Add(rank, name, count, excluded);
  writer.Finish();
  EXPECT_EQ(out.bytes, bytes);
}

TEST(TotalsExportTest, CsvAndJsonBytes) {
  const std::vector<std::tuple<int, std::string, int, bool>> rows = {
      {1, "NIGHT OWL", 7, false},
      {2, "Caf\x82, \"the\" \\owl", 5, false},
      {0, "\x1b[31mRED\x7F", 0, false},
      {0, "SYSOP", 50, true},
  };
  ExpectRows(ExportFormat::kCsv, rows,
             "rank,name,count,excluded\r\n"
             "1,NIGHT OWL,7,false\r\n"
             "2,\"Caf\xC3\xA9, \"\"the\"\" \\owl\",5,false\r\n"
             ",\xE2\x86\x90[31mRED\xE2\x8C\x82,0,false\r\n"
             ",SYSOP,50,true\r\n");
  ExpectRows(
      ExportFormat::kJson, rows,
      "[\n"
      "{\"rank\":1,\"name\":\"NIGHT OWL\",\"count\":7,\"excluded\":false},\n"
      "{\"rank\":2,\"name\":\"Caf\xC3\xA9, \\\"the\\\" \\\\owl\",\"count\":5,\"excluded\":false},\n"
      "{\"rank\":null,\"name\":\"\\u001b[31mRED\\u007f\",\"count\":0,\"excluded\":false},\n"
      "{\"rank\":null,\"name\":\"SYSOP\",\"count\":50,\"excluded\":true}\n"
      "]\n");
  ExpectRows(ExportFormat::kCsv, {}, "rank,name,count,excluded\r\n");
  ExpectRows(ExportFormat::kJson, {}, "[]\n");
}

TEST(TotalsExportTest, ALineEndInANameNeitherSplitsNorQuotesItsCsvRow) {
  ExpectRows(ExportFormat::kCsv, {{1, "ANN\r\nLEE", 2, false}},
             "rank,name,count,excluded\r\n"
             "1,ANN\xE2\x99\xAA\xE2\x97\x99LEE,2,false\r\n");
}

TEST(TotalsExportTest, AListWithoutItsSentinelStopsBeforeAnyRow) {
  FakeFileSystem files;
  files.Create("TOLVANE.DAT", PosterBytes("ANN", 3));
  const PosterList list = ReadPosterList(files, "Tolvane.Dat", ListEnd::kAnyEndFlag);
  StringOutput out;
  EXPECT_EQ(StopOf([&] { ExportList(files, list, ExportFormat::kCsv, out); }).exit_code(),
            dos::kReadPastEnd);
  EXPECT_EQ(out.bytes, "");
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
