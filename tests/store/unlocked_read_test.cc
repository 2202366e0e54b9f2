/*
 * Reads the poster list without a lock while another run changes the board, and checks that the
 * reader notices, waits and reads again, or gives up after its time limit. BusyBoard stands
 * between the reader and the fake files and makes a change in the middle of a read. FinishingClock
 * lets a pending update end during one of the reader's sleeps, so time moves without real waiting.
 * The tests change the inner files directly, which keeps their own access out of the count of
 * reads.
 */
#include "store/unlocked_read.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/fake_file_system.h"
#include "support/fakes.h"
#include "support/forwarding_file_system.h"
#include "support/record_bytes.h"

namespace tolvane {
namespace {

// Both versions have the same length, so the file's size cannot give a change away; the count of 1
// or 2 tells which one was read.
const std::string kFirst = PosterBytes("ANN", 1) + SentinelBytes();
const std::string kSecond = PosterBytes("ANN", 2) + SentinelBytes();

// Calls DURING_READ (while set) in the middle of every read of
// TOLVANE.DAT, after its first bytes have been read: what another run
// does to the board while the reader reads.
class BusyBoard : public ForwardingFileSystem {
 public:
  explicit BusyBoard(FakeFileSystem& inner) : ForwardingFileSystem(inner) {}

  std::unique_ptr<File> TryOpen(const std::string& name, OpenMode mode, int* error) override {
    std::unique_ptr<File> file = inner_.TryOpen(name, mode, error);
    // The name is compared exactly, in the spelling the reader uses. Journal files and failed
    // opens pass through unwrapped and are not counted.
    if (!file || name != "Tolvane.Dat") return file;
    class Interrupted : public ForwardingFile {
     public:
      Interrupted(std::unique_ptr<File> inner, BusyBoard& board)
          : ForwardingFile(std::move(inner)), board_(board) {}
      int TryReadAt(uint64_t offset, char* data, size_t n, size_t* read) override {
        if (int error = inner_->TryReadAt(offset, data, n, read)) return error;
        // The hook runs after the bytes are in the reader's buffer, so the reader holds the old
        // count while the file already has the new one. Tying it to offset 0 keeps later pieces of
        // the same read from setting it off again.
        if (offset == 0 && board_.during_read) board_.during_read();
        return 0;
      }

     private:
      BusyBoard& board_;
    };
    // This counts opens of the list, one for each attempt to read it.
    ++reads;
    return std::make_unique<Interrupted>(std::move(file), *this);
  }

  std::function<void()> during_read;
  int reads = 0;
};

// A clock at whose sleeps an update ends AT milliseconds on: its count
// reaches TOLVANE.DAT and its journal goes.
class FinishingClock : public FakeClock {
 public:
  FinishingClock(FakeFileSystem& files, long long at) : files_(files), at_(at) {}
  void Sleep(int milliseconds) override {
    FakeClock::Sleep(milliseconds);
    // Once the journal is gone, later sleeps change nothing, so the update ends a single time.
    if (now >= at_ && files_.Exists("TOLVANE.JNL")) {
      files_.Open("TOLVANE.DAT", OpenMode::kReadWrite)->WriteAt(0, kSecond);
      files_.TryRemove("TOLVANE.JNL");
    }
  }

 private:
  FakeFileSystem& files_;
  long long at_;
};

class UnlockedReadTest : public ::testing::Test {
 protected:
  UnlockedReadTest() { files.Create("TOLVANE.DAT", kFirst); }

  // The outcome's exit code (-1 to go on) and the list's first count.
  std::pair<int, int> Read() {
    // The list is emptied first, so a count from an earlier read cannot pass for a new one.
    list = PosterList();
    const JobOutcome outcome = ReadListUnlocked(board, clock, ListEnd::kAnyEndFlag, &list);
    report = outcome.report();
    if (outcome.ends_program()) return {outcome.exit_code(), 0};
    int count = 0;
    list.ForEach([&](PosterList::Place, const PosterList::Poster& poster) {
      count = poster.count;
      // Returning false ends the walk after the first poster.
      return false;
    });
    return {-1, count};
  }

  FakeFileSystem files;
  // The board refers to files, so files has to be declared before it.
  BusyBoard board{files};
  FakeClock clock;
  PosterList list;
  std::string report;
};

TEST_F(UnlockedReadTest, AQuietBoardIsReadOnce) {
  EXPECT_EQ(Read(), std::make_pair(-1, 1));
  EXPECT_EQ(board.reads, 1);
  EXPECT_TRUE(clock.sleeps.empty());
}

TEST_F(UnlockedReadTest, AChangeDuringTheReadIsReadAgain) {
  struct Case {
    const char* what;
    std::function<void(FakeFileSystem&)> change;
  };
  const Case cases[] = {
      {"a write in place",
       [](FakeFileSystem& f) { f.Open("TOLVANE.DAT", OpenMode::kReadWrite)->WriteAt(0, kSecond); }},
      {"a new file renamed over it",
       [](FakeFileSystem& f) {
         f.Create("TOLVANE.$$$", kSecond);
         f.Rename("TOLVANE.$$$", "TOLVANE.DAT");
       }},
      {"a journal that came and went",
       [](FakeFileSystem& f) { f.Create("TOLVANE.JNL", "TOLVJNL2"); }},  // kSecond at its end
  };
  for (const Case& c : cases) {
    files.Create("TOLVANE.DAT", kFirst);
    board.reads = 0;
    bool changed = false;
    board.during_read = [&] {
      // One change is enough. Without the flag each new attempt would be disturbed again and the
      // reader would never get a quiet read.
      if (!changed) c.change(files);
      changed = true;
    };
    FinishingClock finishing(files, 0);  // a journal's update ends at the next sleep
    const JobOutcome outcome = ReadListUnlocked(board, finishing, ListEnd::kAnyEndFlag, &list);
    EXPECT_FALSE(outcome.ends_program()) << c.what;
    EXPECT_EQ(list.At(0).count, 2) << c.what;
    EXPECT_GE(board.reads, 2) << c.what;
    EXPECT_EQ(finishing.sleeps.size(), 1u) << c.what;
  }
}

// The first read already has the right count of 2, but it cannot be proved undisturbed. The reader
// sleeps once and takes the second read, when the change is old enough.
TEST_F(UnlockedReadTest, AChangeTooRecentToTellIsReadAgainLater) {
  // Changed 5 ms before the read starts: a change during the read could
  // carry the same time.
  files.change_time_base_ns = clock.wall_ns - 5'000'000 - 100;
  files.Create("TOLVANE.DAT", kSecond);
  EXPECT_EQ(Read(), std::make_pair(-1, 2));
  EXPECT_EQ(board.reads, 2);
  EXPECT_EQ(clock.sleeps.size(), 1u);
}

TEST_F(UnlockedReadTest, AJournalIsWaitedForUntilTheUpdateEnds) {
  // The update that stands in the journal finishes 3 seconds on.
  files.Create("TOLVANE.JNL", "TOLVJNL2");
  FinishingClock finishing(files, 3000);
  const JobOutcome outcome = ReadListUnlocked(board, finishing, ListEnd::kAnyEndFlag, &list);
  EXPECT_FALSE(outcome.ends_program()) << outcome.report();
  EXPECT_EQ(list.At(0).count, 2);
  EXPECT_GE(finishing.now, 3000);
  // The upper limit shows that the reader looks again at short intervals: it must be done within
  // half a second of the journal going.
  EXPECT_LT(finishing.now, 3500);
}

// An unlocked reader may not finish or remove another run's update. It waits out its limit, then
// ends with 5 and leaves both files as they were.
TEST_F(UnlockedReadTest, AJournalThatStaysEndsWithFiveAndChangesNothing) {
  files.Create("TOLVANE.JNL", "TOLVJNL2 stopped");
  EXPECT_EQ(Read().first, 5);
  EXPECT_EQ(report, "tolvane: a stopped update waits to be finished by a run of the board's owner");
  EXPECT_GE(clock.now, kUnlockedReadWaitMilliseconds);
  EXPECT_LT(clock.now, kUnlockedReadWaitMilliseconds + 1000);
  EXPECT_EQ(*files.Read("TOLVANE.JNL"), "TOLVJNL2 stopped");
  EXPECT_EQ(*files.Read("TOLVANE.DAT"), kFirst);
}

TEST_F(UnlockedReadTest, AFileThatChangesUnderEveryReadEndsWith33) {
  // From the second write on, the bytes are the same as before. The reader still has to count each
  // write as a change, so comparing contents would not be enough.
  board.during_read = [&] { files.Open("TOLVANE.DAT", OpenMode::kReadWrite)->WriteAt(0, kSecond); };
  EXPECT_EQ(Read().first, 33);
  EXPECT_EQ(report,
            "tolvane: TOLVANE.DAT changed under every read for 60 seconds (another run is working "
            "on it, or its change time lies ahead of the clock); nothing was changed");
  EXPECT_GE(clock.now, kUnlockedReadWaitMilliseconds);
}

}  // namespace
}  // namespace tolvane
