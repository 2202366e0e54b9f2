// A board for the configuration program's screen tests: the in-memory
// file service, a screen-model console fed by scripted keys, the other
// fakes and a zero-filled settings record. Run() plays the typed keys through a
// screen and reports how it ended, so a test can stop a screen part-way
// (by letting the keys run out) and read back what stands on the screen.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/program_stop.h"
#include "platform/screen_model.h"
#include "store/settings_file.h"
#include "store/settings_record.h"
#include "support/fake_file_system.h"
#include "support/fake_platform.h"
#include "support/fakes.h"
#include "support/test_console.h"

namespace tolvane {

class ConfigTest : public ::testing::Test, public FakePlatform {
 protected:
  static constexpr int kReturned = -1;
  // What the console throws when the typed keys have run out.
  static constexpr int kInputEnded = 1;

  // Runs SCREEN after queueing KEYS; kReturned when it returned, else
  // the exit code of the ProgramStop it ended with.
  int Run(const std::string& keys, const std::function<void()>& screen) {
    console.Type(keys);
    try {
      screen();
    } catch (const ProgramStop& stop) {
      last_report = stop.report();
      return stop.exit_code();
    }
    return kReturned;
  }

  // From now on keeps the screen as it is shown at every key wait and
  // every pause, with the keys taken and the pauses made before it.
  void RecordFrames() {
    console.SetFrameListener([this](const ScreenModel& screen) {
      frames.push_back({console.keys.Taken(), console.pauses().size(), screen});
    });
  }
  // The screen as shown while key number N (from 0) was awaited.
  const ScreenModel& FrameBeforeKey(size_t n) const {
    const ScreenModel* found = nullptr;
    for (const Frame& frame : frames) {
      if (frame.keys_taken == n) found = &frame.screen;
    }
    if (!found) throw std::out_of_range("no frame before key " + std::to_string(n));
    return *found;
  }
  // The screen as shown at pause number K (from 0).
  const ScreenModel& FrameAtPause(size_t k) const {
    if (console.pauses().size() <= k) throw std::out_of_range("no pause " + std::to_string(k));
    const ScreenModel* found = nullptr;
    for (const Frame& frame : frames) {
      if (frame.pauses_made == k) found = &frame.screen;
    }
    return *found;
  }

  void CreateSettingsFile(const SettingsRecord& record) {
    files.Create("SYSOP.DAT", record.Encode());
  }
  // Opens the file as the configuration program leaves it open.
  void OpenSettingsFile() {
    settings_file = SettingsFile::Open(files, kSettingsNameConfig, settings);
  }

  std::optional<std::string> StoredBytes() const { return files.Read("sysop.dat"); }
  SettingsRecord Stored() const {
    std::optional<std::string> bytes = StoredBytes();
    EXPECT_TRUE(bytes.has_value());
    EXPECT_GE(bytes.value_or("").size(), SettingsRecord::kSize);
    return SettingsRecord::Decode(bytes.value_or(std::string(SettingsRecord::kSize, '\0')));
  }

  // A configured record: ANSI, hello1.ans in C:\BBS\DISP, 30 days, two
  // names, a last-run date and the created flag.
  static SettingsRecord Configured() {
    SettingsRecord r;
    r.last_run_date.set("3/7/1996");
    r.reset_days = 30;
    r.day_counter = 4;
    r.display_ext.set(".ANS");
    r.display_file_name.set("hello1.ans");
    r.display_dir.set("C:\\BBS\\DISP");
    r.excluded_names[0].set("SYSOP");
    r.excluded_names[2].set("LOCAL");
    r.created_flag = 1;
    return r;
  }

  SettingsRecord settings;  // the run's in-memory record
  std::optional<SettingsFile> settings_file;
  std::string last_report;
  struct Frame {
    size_t keys_taken;
    size_t pauses_made;
    ScreenModel screen;
  };
  std::vector<Frame> frames;
};

}  // namespace tolvane
