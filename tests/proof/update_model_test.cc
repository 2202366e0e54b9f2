// The model the proof suites measure the program against must itself be
// right: these pin it to the board's documented cases.
#include "proof/update_model.h"

#include <gtest/gtest.h>

namespace tolvane::proof {
namespace {

// The first byte is » in code page 437; with CR LF the marker line is three bytes long, the length
// the tests rely on when they cut the end off a log.
const std::string kMarker = "\xAF\r\n";

// A post-count file without posters is just its closing record: an empty name, count 0, and 1 as
// the last argument, where the named posters in these tests have 0. The transfer list shows that
// record as an empty line and a 0.
std::string FreshPostCounts() { return EncodePoster("", 0, 1); }

std::string Settings(const std::string& last_run, int16_t reset_days, int16_t counter) {
  SettingsView s;
  s.last_run_date = last_run;
  s.reset_days = reset_days;
  s.day_counter = counter;
  s.excluded.assign(5, "");
  return EncodeSettings(s);
}

// The run date is fixed, so a test chooses between a new day and the same day through the last run
// date in its settings. With the default of 0 reset days, old counts stay and new actions are
// added to them.
RunOutcome RunOn(const std::string& log, const std::string& post_counts = FreshPostCounts(),
                 const std::string& settings = Settings("", 0, 1)) {
  return ModelUpdateRun({log, post_counts, settings}, "3/7/1997");
}

TEST(ModelLineRules, ReadsAsDosDoes) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // CR LF is one line end, and so is a lone CR or LF, which is why CR CR LF leaves an empty line
  // in between. Byte 0x1A ends the text. What a line holds beyond 255 characters is dropped, not
  // carried over to the next line. The literal is split after \x1A because the B that follows is a
  // hex digit and would join the escape.
  const std::vector<Case> cases = {
      {"", {}},
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\rB\nC", {"A", "B", "C"}},
      {"A\r\r\nB", {"A", "", "B"}},
      {"A\r\n\x1A"
       "B\r\n",
       {"A"}},
      {std::string(300, 'x') + "\r\nY", {std::string(255, 'x'), "Y"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadDosLines(c.bytes), c.lines) << c.bytes;
}

TEST(ModelLineRules, StripsDatesAndClassifies) {
  // The cut begins at the blank in front of the date, so the time behind it goes as well.
  EXPECT_EQ(StripDate("JOHN DOE 12/25/1996 10:15pm"), "JOHN DOE");
  EXPECT_EQ(StripDate("JOHN DOE 1/5/1997"), "JOHN DOE");
  EXPECT_EQ(StripDate("AB 3/x"), "AB 3/x");                // pattern at position 3
  EXPECT_EQ(StripDate(" 7/4/1997 JOE"), " 7/4/1997 JOE");  // pattern at position 1
  EXPECT_EQ(StripDate("ABCD 3/ x 12/25"), "ABCD 3/ x");    // the later pattern wins
  // 5 + 100 characters stand before the blank that begins the date.
  EXPECT_EQ(StripDate("ABCD " + std::string(100, 'y') + " 5/1").size(), 105u);
  // Part of a word is enough, and case matters: Treadwell contains "read", while Posting with a
  // capital P is taken for a name.
  EXPECT_EQ(ClassifyLine("Maddie Roe"), LineKind::kPosting);
  EXPECT_EQ(ClassifyLine("Alfred Treadwell"), LineKind::kReading);
  EXPECT_EQ(ClassifyLine("JOHN DOE"), LineKind::kName);
  EXPECT_EQ(ClassifyLine("Posting"), LineKind::kName);
  EXPECT_EQ(DateText(1997, 1, 5), "1/5/1997");
}

TEST(ModelRun, CountsUnderTheLatestNameLine) {
  // JOHN DOE gets 2, for the posting and the reply; reading adds nothing. His date and time are
  // stripped before the line becomes a name.
  RunOutcome out = RunOn(kMarker +
                         "JOHN DOE 12/25/1996 10:15pm\r\nposting a message\r\nread a message\r\n"
                         "reply to message\r\nJANE ROE\r\nread a message\r\n");
  ASSERT_EQ(out.end, RunEnd::kFinished);
  EXPECT_EQ(*out.transfer_list, "JOHN DOE\r\n2\r\nJANE ROE\r\n0\r\n\r\n0\r\n");
  EXPECT_EQ(out.board.log->substr(out.board.log->size() - 3), kMarker);
  // One record for each of the two callers, and the closing one.
  EXPECT_EQ(out.board.post_counts->size(), 3 * kPosterRecordSize);
}

TEST(ModelRun, ActionsBeforeTheFirstNameAndWithoutAnyNameCountNothing) {
  RunOutcome out = RunOn(kMarker + "posting\r\nposting\r\nBOB\r\nposting\r\n");
  EXPECT_EQ(*out.transfer_list, "BOB\r\n1\r\n\r\n0\r\n");
  out = RunOn(kMarker + "posting\r\nread\r\n");
  EXPECT_EQ(*out.transfer_list, "\r\n0\r\n");
}

TEST(ModelRun, ActionsAtTheStartBelongToTheCallerNamedBeforeTheMarker) {
  std::string file = EncodePoster("BOBBY RAY", 4, 0) + FreshPostCounts();
  RunOutcome out =
      RunOn("BOBBY RAY 1/1/1997\r\nread\r\n" + kMarker + "posting\r\nreply\r\nANN\r\n", file);
  // BOBBY RAY's old 4 plus the posting and the reply in front of ANN make 6.
  EXPECT_EQ(*out.transfer_list, "BOBBY RAY\r\n6\r\nANN\r\n0\r\n\r\n0\r\n");
  // Action lines in front are no callers; a handle beginning with the
  // marker character is one.
  out = RunOn("BOBBY RAY\r\nMaddie\r\n" + kMarker + "posting\r\n", file);
  EXPECT_EQ(*out.transfer_list, "BOBBY RAY\r\n5\r\n\r\n0\r\n");
  out = RunOn("BOBBY RAY\r\n\xAFold\r\nMaddie\r\n" + kMarker + "posting\r\n", file);
  // The nearest name before the marker gets the posting, so BOBBY RAY keeps his 4.
  EXPECT_EQ(*out.transfer_list, "BOBBY RAY\r\n4\r\n\xAFold\r\n1\r\n\r\n0\r\n");
}

TEST(ModelRun, LogMarkerCases) {
  // Unmarked: every line is new, the marker ends up at the end.
  RunOutcome out = RunOn("ANN\r\nposting\r\n");
  EXPECT_EQ(*out.board.log, "ANN\r\nposting\r\n" + kMarker);
  EXPECT_EQ(*out.transfer_list, "ANN\r\n1\r\n\r\n0\r\n");
  // Two markers: the second, "»" with blanks, is nobody's line and is
  // dropped from the log; a "»text" line is a caller's, kept and counted.
  out = RunOn("OLD\r\n" + kMarker + "ANN\r\n\xAF  \r\n\xAFtext\r\nposting\r\n");
  EXPECT_EQ(*out.board.log, "OLD\r\nANN\r\n\xAFtext\r\nposting\r\n" + kMarker);
  // OLD stands before the first marker and is not listed; the posting goes to the latest name,
  // »text, and not to ANN.
  EXPECT_EQ(*out.transfer_list, "ANN\r\n0\r\n\xAFtext\r\n1\r\n\r\n0\r\n");
  // Only "»text": the log is unmarked, and every line is new.
  out = RunOn("\xAFtext\r\nANN\r\n");
  EXPECT_EQ(*out.board.log, "\xAFtext\r\nANN\r\n" + kMarker);
  EXPECT_EQ(*out.transfer_list, "\xAFtext\r\n0\r\nANN\r\n0\r\n\r\n0\r\n");
  EXPECT_EQ(*RunOn("").board.log, kMarker);
}

TEST(ModelRun, IncompleteLinesAndTheTextEndStayBehindTheMarker) {
  // BOB's line has no line end yet. Left behind the marker, it is still there as new text for a
  // later run, when it may be complete.
  RunOutcome out = RunOn(kMarker + "ANN\r\nposting\r\nBOB post");
  EXPECT_EQ(*out.board.log, "ANN\r\nposting\r\n" + kMarker + "BOB post");
  EXPECT_EQ(*out.transfer_list, "ANN\r\n1\r\n\r\n0\r\n");
  out = RunOn(kMarker + "ANN\r\nBOB\r");  // a CR at the very end
  EXPECT_EQ(*out.board.log, "ANN\r\n" + kMarker + "BOB\r");
  // Here the CR does end BOB's line, since another byte follows it. The 0x1A and the text after it
  // stay behind the marker unchanged.
  out = RunOn(
      "ANN\nBOB\r\x1A"
      "CAT\r\n");
  EXPECT_EQ(*out.board.log, "ANN\r\nBOB\r\n" + kMarker +
                                "\x1A"
                                "CAT\r\n");
  out = RunOn("OLD\r\n\xAF");  // a marker that lost its line end
  EXPECT_EQ(*out.board.log, "OLD\r\n" + kMarker);
  // The tail is an offset: B, the incomplete line, begins at byte 3.
  EXPECT_EQ(SplitLog("A\r\nB").tail, 3u);
}

TEST(ModelRun, TheMarkerMovesOverLfLinesAsTheyStand) {
  // With a CR LF marker and no lone CR, the lines keep the ends they had: OLD and ANN still end in
  // a bare LF.
  EXPECT_EQ(*RunOn("OLD\n" + kMarker + "ANN\nposting\r\nBOB").board.log,
            "OLD\nANN\nposting\r\n" + kMarker + "BOB");
  // An LF-ended marker, or a lone CR: the log is written anew, CR LF.
  EXPECT_EQ(*RunOn("OLD\n\xAF\nANN\n").board.log, "OLD\r\nANN\r\n" + kMarker);
  EXPECT_EQ(*RunOn(kMarker + "ANN\rBOB\n").board.log, "ANN\r\nBOB\r\n" + kMarker);
}

TEST(ModelRun, AppendOverwritesOnlyTheRecordBehindTheSentinel) {
  std::string stale = EncodePoster("STALE1", 5, 0) + EncodePoster("STALE2", 6, 0);
  // Four records: ANN, the closing record and two leftovers. BOB is written over the closing
  // record and the new closing record over STALE1; STALE2 remains, so the file keeps its length.
  std::string file = EncodePoster("ANN", 1, 0) + FreshPostCounts() + stale;
  RunOutcome out = RunOn(kMarker + "ANN\r\nposting\r\nBOB\r\n", file);
  std::string expected = EncodePoster("ANN", 2, 0) + EncodePoster("BOB", 0, 0) +
                         EncodePoster("", 0, 1) + EncodePoster("STALE2", 6, 0);
  EXPECT_EQ(*out.board.post_counts, expected);
}

TEST(ModelRun, DayCounterAndReset) {
  std::string file = EncodePoster("ANN", 9, 0) + FreshPostCounts();
  // A new date with the counter at 7 of 7 days brings the reset. It comes before the counting:
  // ANN's 9 is cleared first and the posting makes 1, not 10.
  RunOutcome out = RunOn(kMarker + "ANN\r\nposting\r\n", file, Settings("3/6/1997", 7, 7));
  EXPECT_TRUE(out.reset_done);
  EXPECT_EQ(*out.transfer_list, "ANN\r\n1\r\n\r\n0\r\n");
  SettingsView s = DecodeSettings(*out.board.settings);
  EXPECT_EQ(s.day_counter, 1);
  EXPECT_EQ(s.last_run_date, "3/7/1997");

  // An empty last run date counts as another day, so the counter goes from 1 to 2, still short of
  // 7.
  out = RunOn(kMarker, file, Settings("", 7, 1));
  EXPECT_FALSE(out.reset_done);
  EXPECT_EQ(DecodeSettings(*out.board.settings).day_counter, 2);
  out = RunOn(kMarker, file, Settings("3/7/1997", -1, 5));  // same date: nothing moves
  EXPECT_EQ(DecodeSettings(*out.board.settings).day_counter, 5);
  // The date differs here, yet the counter stays at 5 too.
  out = RunOn(kMarker, file, Settings("3/1/1997", -1, 5));  // negative days never reset
  EXPECT_FALSE(out.reset_done);
  EXPECT_EQ(DecodeSettings(*out.board.settings).day_counter, 5);
}

TEST(ModelRun, MissingFilesAndBrokenLists) {
  EXPECT_EQ(ModelUpdateRun({std::nullopt, FreshPostCounts(), Settings("", 0, 1)}, "1/1/1997").end,
            RunEnd::kLogMissing);
  EXPECT_EQ(ModelUpdateRun({kMarker, std::nullopt, Settings("", 0, 1)}, "1/1/1997").end,
            RunEnd::kPostCountsMissing);
  // Missing settings are checked by error code, unlike the other two files, which have an end of
  // their own.
  RunOutcome out = ModelUpdateRun({kMarker, FreshPostCounts(), std::nullopt}, "1/1/1997");
  EXPECT_EQ(out.error_code, 2);
  // This list has BOB's record but no closing one, and ANN is not in it, so the run ends in a
  // runtime error instead of adding her.
  out = RunOn(kMarker + "ANN\r\n", EncodePoster("BOB", 1, 0));
  EXPECT_EQ(out.end, RunEnd::kRuntimeError);
  EXPECT_EQ(out.error_code, 100);
}

}  // namespace
}  // namespace tolvane::proof
