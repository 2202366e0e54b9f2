// The count on threads against the count on one: the same index, byte
// for byte, however the lines come (one by one or as plain runs) and
// however they are cut into batches; and a pipeline the reading leaves
// ends its threads.
#include "update/tally_pipeline.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "store/poster_record.h"
#include "update/date_stripping.h"
#include "update/poster_index.h"
#include "update_board.h"

namespace tolvane {
namespace {

std::vector<std::string> RandomLines(std::mt19937& random, size_t count) {
  const std::vector<std::string> names = {"ANN LEE", "BOB RAY", "Maddie Roe", "CAL", "DEE DEE"};
  const std::vector<std::string> actions = {"posting a message", "reply to #4", "add a file",
                                            "read 3 messages",   "  ",          ""};
  std::vector<std::string> lines;
  for (size_t i = 0; i < count; ++i) {
    std::string line =
        random() % 3 == 0 ? names[random() % names.size()] : actions[random() % actions.size()];
    if (random() % 2) line.append(" ").append(std::to_string(random() % 12 + 1)).append("/5/1997");
    if (random() % 20 == 0) line = "DEE 4/5/1997";  // a date at character 4 stays
    if (random() % 25 == 0) line.insert(0, "JOHN " + std::string(100, 'x') + " 3/4/1997 ");
    lines.push_back(line);
  }
  return lines;
}

std::string Sequential(const std::string& dat, const std::vector<std::string>& lines) {
  IndexedPostCounts posters_file(dat);
  PosterIndex& posters = posters_file.index;
  Tally tally(posters);
  std::string scratch;
  for (const std::string& line : lines) {
    const std::string_view stripped = StripDates(line, scratch);
    if (!stripped.empty()) tally.Take(stripped);
  }
  posters.Settle();
  return BytesOf(posters);
}

TEST(TallyPipelineTest, CountsAsOneThreadDoes) {
  std::mt19937 random(1997);
  const std::string dat = Record("BOB RAY", 4) + Sentinel() + Record("STALE", 2);
  for (int round = 0; round < 60; ++round) {
    const std::vector<std::string> lines = RandomLines(random, random() % 400);
    // 0 workers: no threads at all, as on one core; 1: one beside the
    // reading one, as on two.
    const size_t workers = static_cast<size_t>(round) % 5;
    IndexedPostCounts posters_file(dat);
    PosterIndex& posters = posters_file.index;
    Tally tally(posters);
    TallyPipeline pipeline(tally, workers, 1 + random() % 20, 1 + random() % 300);
    for (size_t i = 0; i < lines.size();) {
      // Runs of lines as plain lines, or one by one.
      const size_t run_length = 1 + random() % 8;
      if (random() % 2) {
        std::string plain;
        for (size_t k = 0; k < run_length && i < lines.size(); ++k) plain += lines[i++] + "\r\n";
        pipeline.TakePlainLines(plain);
      } else {
        for (size_t k = 0; k < run_length && i < lines.size(); ++k) pipeline.Take(lines[i++]);
      }
    }
    pipeline.Finish();
    posters.Settle();
    ASSERT_EQ(BytesOf(posters), Sequential(dat, lines)) << "round " << round;
  }
}

TEST(TallyPipelineTest, APipelineLeftWithoutFinishEndsItsThreads) {
  // As when the reading failed.
  IndexedPostCounts posters_file(Record("ANN", 1) + Sentinel());
  PosterIndex& posters = posters_file.index;
  Tally tally(posters);
  auto pipeline = std::make_unique<TallyPipeline>(tally, 3, 4, 64);
  for (int i = 0; i < 1000; ++i) pipeline->Take("posting");
  pipeline.reset();
}

}  // namespace
}  // namespace tolvane
