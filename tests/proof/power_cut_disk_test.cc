// The model of a power cut that the power-loss suite builds its states
// from: what a flush keeps, how unflushed writes survive, and which
// directory entries may be lost.
#include "proof/power_cut_disk.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tolvane::proof {
namespace {

struct Disk {
  Disk() {
    before.directories = {"/b"};
    before.files["/b/OLD"] = std::string(1024, 'o');
    before.LoadInto(fake, "/b");
    recording = std::make_unique<RecordingFileSystem>(fake, before);
  }
  DiskImage before;
  FakeFileSystem fake;
  std::unique_ptr<RecordingFileSystem> recording;
};

TEST(PowerCutDiskTest, FlushedBytesStayAndUnflushedOnesSurviveBySector) {
  Disk disk;
  {
    auto file = disk.recording->Open("OLD", OpenMode::kReadWrite);
    file->WriteAt(0, std::string(1024, 'a'));
    file->Sync();
    file->WriteAt(256, std::string(512, 'b'));   // two pieces: 256..511, 512..767
    file->WriteAt(1024, std::string(100, 'c'));  // grows the file
  }
  const DiskHistory& history = disk.recording->history();
  ASSERT_EQ(history.changes.size(), 4u);
  EverythingSurvives everything;
  EXPECT_EQ(*CrashImage(history, 4, everything).Find("/b/OLD"),
            std::string(256, 'a') + std::string(512, 'b') + std::string(256, 'a') +
                std::string(100, 'c'));
  NothingUnflushedSurvives nothing;
  EXPECT_EQ(*CrashImage(history, 4, nothing).Find("/b/OLD"), std::string(1024, 'a'));
  EXPECT_EQ(*CrashImage(history, 1, nothing).Find("/b/OLD"), std::string(1024, 'o'));

  // Every random state is made of whole sectors of what was flushed or
  // written; the growth is there or not, and reads as zeros where no
  // piece of the write survived.
  std::set<std::string> states;
  const std::set<std::string> sectors = {std::string(256, 'a'), std::string(256, 'b')};
  for (uint64_t start = 0; start < 200; ++start) {
    RandomChoices random(start);
    const std::string bytes = *CrashImage(history, 4, random).Find("/b/OLD");
    states.insert(bytes);
    ASSERT_TRUE(bytes.size() == 1024 || bytes.size() == 1124) << bytes.size();
    for (size_t at = 0; at < 1024; at += 256) {
      EXPECT_TRUE(sectors.count(bytes.substr(at, 256))) << "start " << start << " at " << at;
    }
    EXPECT_EQ(bytes.substr(0, 256), std::string(256, 'a'));
    EXPECT_EQ(bytes.substr(768, 256), std::string(256, 'a'));
    if (bytes.size() == 1124) {
      EXPECT_TRUE(bytes.substr(1024) == std::string(100, 'c') ||
                  bytes.substr(1024) == std::string(100, '\0'));
    }
  }
  // Both pieces of the second write, the growth and its bytes, each on
  // its own: 2 x 2 x 3 states.
  EXPECT_EQ(states.size(), 12u);
}

TEST(PowerCutDiskTest, DirectoryEntriesLastOnlyFromTheDirectorysFlush) {
  Disk disk;
  disk.recording->ReplaceFile("OLD", [](File& file) { file.WriteAt(0, "new"); });
  // create OLD.$$$, write, fsync, rename over OLD, fsync the directory
  const DiskHistory& history = disk.recording->history();
  ASSERT_EQ(history.changes.size(), 5u);
  std::set<std::string> before_flush, after_flush;
  for (uint64_t start = 0; start < 100; ++start) {
    RandomChoices random(start);
    before_flush.insert(*CrashImage(history, 4, random).Find("/b/OLD"));
    RandomChoices again(start);
    after_flush.insert(*CrashImage(history, 5, again).Find("/b/OLD"));
    EXPECT_EQ(CrashImage(history, 5, again).files.size(), 1u);
  }
  EXPECT_EQ(before_flush, (std::set<std::string>{std::string(1024, 'o'), "new"}));
  EXPECT_EQ(after_flush, std::set<std::string>{"new"});
}

TEST(PowerCutDiskTest, AFileCreatedAndNotFlushedMayBeEmptyOrMissing) {
  Disk disk;
  {
    auto file = disk.recording->Open("NEW", OpenMode::kCreate);
    file->WriteAt(0, "bytes");
  }
  std::set<std::string> seen;
  for (uint64_t start = 0; start < 100; ++start) {
    RandomChoices random(start);
    const DiskImage image = CrashImage(disk.recording->history(), 2, random);
    const std::string* bytes = image.Find("/b/NEW");
    seen.insert(bytes ? "[" + *bytes + "]" : "missing");
  }
  EXPECT_EQ(seen,
            (std::set<std::string>{"missing", "[]", "[bytes]", std::string("[\0\0\0\0\0]", 7)}));
}

}  // namespace
}  // namespace tolvane::proof
