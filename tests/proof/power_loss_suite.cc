// power_loss_suite: a power cut at every point of /U (on every board
// fixture), /R, /S and a /C store, on the in-memory file service.
//
// Each job runs once undisturbed while RecordingFileSystem writes down
// every change it makes. Then, for every cut point (after 0, 1, 2, ...
// changes), the disk states that a power cut may leave there
// (power_cut_disk.h) are built: the one where everything written
// survived, the one where only flushed data did, and a seeded sample of
// the states in between. On each state the program's recovery runs,
// then the job once more, undisturbed, and:
//   - after the recovery, every board file and published file is one
//     that the undisturbed run had at a moment when no journal stood
//     (the old version, the new one, or a whole step between), so no
//     log line is lost and no file is torn;
//   - after the clean run, every file of the board and of the display
//     directory is byte for byte what the undisturbed run left, with no
//     scratch file: every harvested posting is counted exactly once.
// Where a state leaves the update journal, the recovering run is itself
// cut at its points and the same must hold.
//
//   power_loss_suite [--quick] [--states N] [--nested-states N]
//                    [--nested-every K] [--seed S] [--cases "U:newnames R:newnames"]
//
// --quick is the reduced form CTest runs. Exit code 0 when every state
// passed, 1 otherwise, 2 for a wrong command line.
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/front_end.h"
#include "platform/plain_console.h"
#include "platform/program_stop.h"
#include "proof/board_fixtures.h"
#include "proof/power_cut_disk.h"
#include "store/settings_record.h"
#include "support/fake_file_system.h"
#include "support/fakes.h"
#include "update/marker_note.h"
#include "update/update_job.h"
#include "update/update_recovery.h"

namespace tolvane::proof {
namespace {

const std::string kBoard = "/board";
const std::string kDisplay = "/board/disp";
const std::string kJournal = "/board/TOLVANE.JNL";
const std::string kHistory = "/board/history/";
const std::string kTotals = "/board/TOLVANE.DAT";

struct Case {
  std::string job;  // U, R, S or C
  std::string fixture;
  std::string Label() const { return "/" + job + " " + fixture; }
};

struct Options {
  size_t states = 128;       // random states per cut point
  size_t nested_states = 4;  // random states per cut point of a recovering run
  size_t nested_every = 1;   // every K-th cut point of a recovering run
  uint64_t seed = 1997;
  std::vector<Case> cases;
};

// The configuration program's answers: configure, type 1 (ANSI), a file
// name, the display directory, 7 reset days, one excluded name, no more.
std::string Answers(const std::string& job) {
  return job == "C" ? "C\n1\nhello1\n" + kDisplay + "\n7\nsysop\nN\nQ\n" : "";
}

struct Outcome {
  bool ok = true;
  std::string report;
};

// Runs WORK on FILES with a zero-filled settings record and the other
// fakes, as a new start of the program has them; what the run reported
// for stderr goes to *REPORTED when given.
Outcome WithPlatform(FileSystem& files, const std::string& input,
                     const std::function<void(Platform&, SettingsRecord&)>& work,
                     std::string* reported = nullptr) {
  FakeClock clock;
  FakeSpeaker speaker;
  FakeRandom random;
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  PlainConsole console(in, out, clock, err);
  Platform platform{files, console, clock, speaker, random};
  SettingsRecord settings;
  try {
    work(platform, settings);
  } catch (const ProgramStop& stop) {
    if (stop.exit_code() != 0) return {false, stop.report()};
  }
  if (reported) *reported = err.str();
  return {};
}

Outcome RunJob(FileSystem& files, const std::string& job) {
  Outcome ended;
  int exit_code = 0;
  std::string reported;
  const Outcome stopped = WithPlatform(
      files, Answers(job),
      [&](Platform& platform, SettingsRecord& settings) {
        const JobOutcome outcome = RunFrontEnd(platform, settings, {"/" + job});
        exit_code = outcome.exit_code();
        if (exit_code != 0) ended = {false, outcome.report()};
      },
      &reported);
  // A board without a display type ends the run with 13 and its line once
  // its posts are counted: the good end of such a board.
  if (exit_code == 13 && reported == std::string(kNothingPublishedReport) + "\n") ended = {};
  return stopped.ok ? ended : stopped;
}

Outcome Recover(FileSystem& files) {
  return WithPlatform(files, "",
                      [&](Platform&, SettingsRecord&) { RecoverUnfinishedUpdate(files); });
}

// The versions a board file had in the undisturbed run whenever no
// journal stood; nullopt stands for "not there".
using Versions = std::map<std::string, std::set<std::optional<std::string>>>;

std::optional<std::string> FileIn(const DiskImage& image, const std::string& path) {
  const std::string* bytes = image.Find(path);
  return bytes ? std::optional<std::string>(*bytes) : std::nullopt;
}

std::string Describe(const DiskImage& a, const DiskImage& b) {
  std::ostringstream out;
  std::set<std::string> names;
  for (const auto& [path, bytes] : a.files) names.insert(path);
  for (const auto& [path, bytes] : b.files) names.insert(path);
  int shown = 0;
  for (const std::string& path : names) {
    auto x = FileIn(a, path);
    auto y = FileIn(b, path);
    if (x == y && a.files.count(path) == b.files.count(path)) continue;
    if (shown++ == 3) break;
    if (!x) {
      out << path << " is missing; ";
    } else if (!y) {
      out << path << " is left over; ";
    } else if (a.files.count(path) != b.files.count(path)) {
      out << path << " is spelled differently; ";
    } else {
      out << path << " differs (" << x->size() << " bytes, want " << y->size() << "); ";
    }
  }
  return out.str();
}

class Suite {
 public:
  explicit Suite(Options options) : options_(std::move(options)) {}

  int Run() {
    for (const Case& c : options_.cases) RunCase(c);
    std::cout << "power-loss suite: " << cases_ << " jobs, " << points_ << " cut points, "
              << states_ << " states (" << distinct_ << " distinct), " << nested_points_
              << " cut points and " << nested_states_ << " states of recovering runs, " << failures_
              << " failures\n";
    return failures_ == 0 ? 0 : 1;
  }

 private:
  void Fail(const std::string& where, const std::string& problem) {
    if (++failures_ <= 40)
      std::cout << "FAIL [" << label_ << "] " << where << ": " << problem << "\n";
  }

  void RunCase(const Case& c) {
    label_ = c.Label();
    const std::optional<FixtureFiles> fixture = MakeFixture(c.fixture, kBoard, kDisplay);
    if (!fixture) {
      Fail("setup", "no fixture " + c.fixture);
      return;
    }
    before_ = DiskImage{};
    for (const auto& dir : fixture->directories) before_.directories.insert(dir.string());
    for (const auto& [path, bytes] : fixture->files) before_.files[path.string()] = bytes;
    job_ = c.job;

    FakeFileSystem disk;
    before_.LoadInto(disk, kBoard);
    RecordingFileSystem recording(disk, before_);
    Outcome reference = RunJob(recording, job_);
    if (!reference.ok) {
      Fail("the undisturbed run", reference.report);
      return;
    }
    const DiskHistory history = recording.history();
    EverythingSurvives live;
    directories_ = CrashImage(history, history.changes.size(), live).directories;
    directories_.insert(before_.directories.begin(), before_.directories.end());
    after_ = ImageOf(disk, directories_);
    versions_ = VersionsOf(history);
    ++cases_;

    const size_t failures = failures_;
    const size_t states = states_;
    const size_t nested = nested_points_;
    for (size_t cut = 0; cut <= history.changes.size(); ++cut) {
      ++points_;
      const std::string where = "cut after " + std::to_string(cut) + " changes" +
                                (cut > 0 ? " (" + history.changes[cut - 1].Describe() + ")" : "");
      std::set<std::string> seen;
      auto try_state = [&](CrashChoices& choices, const std::string& state) {
        DiskImage image = CrashImage(history, cut, choices);
        ++states_;
        if (!seen.insert(Fingerprint(image)).second) return;
        ++distinct_;
        CheckState(image, where + ", " + state, true);
      };
      EverythingSurvives everything;
      try_state(everything, "everything written survived");
      NothingUnflushedSurvives nothing;
      try_state(nothing, "only flushed data survived");
      for (size_t s = 0; s < options_.states; ++s) {
        const uint64_t seed = options_.seed * 1000003 + cut * 7919 + s;
        RandomChoices random(seed);
        try_state(random, "random state " + std::to_string(seed));
      }
    }
    std::cout << label_ << ": " << history.changes.size() + 1 << " cut points, " << states_ - states
              << " states, " << nested_points_ - nested << " cut points of recovering runs, "
              << failures_ - failures << " failures\n";
  }

  // Every version of every board file in the live run at the moments no
  // journal stood, with the one before the run and the one after it.
  Versions VersionsOf(const DiskHistory& history) const {
    Versions versions;
    std::set<std::string> watched;
    for (const auto& [path, bytes] : before_.files) {
      if (!IsMarkerNote(path)) watched.insert(path);
    }
    for (const auto& [path, bytes] : after_.files) {
      if (!InHistory(path) && !IsMarkerNote(path)) watched.insert(path);
    }
    for (size_t cut = 0; cut <= history.changes.size(); ++cut) {
      EverythingSurvives live;
      const DiskImage image = CrashImage(history, cut, live);
      if (image.Find(kJournal)) continue;
      for (const std::string& path : watched) versions[path].insert(FileIn(image, path));
    }
    for (const std::string& path : watched) {
      versions[path].insert(FileIn(before_, path));
      versions[path].insert(FileIn(after_, path));
    }
    return versions;
  }

  static std::string Fingerprint(const DiskImage& image) {
    std::string print;
    for (const auto& [path, bytes] : image.files) {
      print += path + '\0' + std::to_string(bytes.size()) + '\0' +
               std::to_string(std::hash<std::string>{}(bytes)) + '\0';
    }
    return print;
  }

  // Recovery, the checks, the clean run and the final comparison on one
  // state; NESTED also cuts the recovering run where a journal is left.
  void CheckState(const DiskImage& image, const std::string& where, bool nested) {
    if (job_ != "C") {
      FakeFileSystem disk;
      image.LoadInto(disk, kBoard);
      Outcome recovered = Recover(disk);
      if (!recovered.ok) {
        Fail(where, "the recovery failed: " + recovered.report);
        return;
      }
      CheckVersions(ImageOf(disk, directories_), where + ", after the recovery");
    } else {
      CheckVersions(image, where);
    }
    FakeFileSystem disk;
    image.LoadInto(disk, kBoard);
    std::unique_ptr<RecordingFileSystem> recording;
    FileSystem* files = &disk;
    const bool cut_again = nested && image.Find(kJournal) != nullptr;
    if (cut_again) {
      recording = std::make_unique<RecordingFileSystem>(disk, image);
      files = recording.get();
    }
    Outcome clean = RunJob(*files, job_);
    if (!clean.ok) {
      Fail(where, "the next run failed: " + clean.report);
      return;
    }
    const DiskImage final_image = ImageOf(disk, directories_);
    CheckHistory(final_image, where);
    if (WithoutHistory(final_image) != WithoutHistory(after_)) {
      Fail(where, "after the next run the board is not what an undisturbed run leaves: " +
                      Describe(final_image, after_));
    }
    if (job_ == "U") CheckMarkerNote(disk, where);
    if (cut_again) CutRecovery(recording->history(), where);
  }

  void CutRecovery(const DiskHistory& history, const std::string& where) {
    for (size_t cut = 0; cut <= history.changes.size(); cut += options_.nested_every) {
      ++nested_points_;
      const std::string at = where + "; the recovering run cut after " + std::to_string(cut) +
                             " changes" +
                             (cut > 0 ? " (" + history.changes[cut - 1].Describe() + ")" : "");
      for (size_t s = 0; s < options_.nested_states; ++s) {
        RandomChoices random(options_.seed + cut * 31 + s);
        ++nested_states_;
        CheckState(CrashImage(history, cut, random), at + ", random state " + std::to_string(s),
                   false);
      }
    }
  }

  static bool InHistory(const std::string& path) {
    return FoldedPath(path).starts_with(FoldedPath(kHistory));
  }

  // The marker's note names the log's inode, which the disks a cut
  // leaves number anew: it may be torn or stale at any cut (its checksum
  // and its checks tell), and after the next run it must fit the log.
  static bool IsMarkerNote(const std::string& path) {
    return FoldedPath(path) == FoldedPath(kBoard + "/" + kMarkerNoteName);
  }

  void CheckMarkerNote(FakeFileSystem& disk, const std::string& where) {
    const std::optional<MarkerNote> note = ReadMarkerNote(disk);
    std::unique_ptr<File> log = disk.OpenIfThere("MOTLEY.LOG", OpenMode::kRead);
    if (!note || !log || !NoteFits(*note, *log, log->Stamp())) {
      Fail(where, "after the next run TOLVANE.MRK does not describe the log");
    }
  }

  // The board's files but the history copies and the marker's note.
  static std::map<std::string, std::string> WithoutHistory(const DiskImage& image) {
    std::map<std::string, std::string> files;
    for (const auto& [path, bytes] : image.files) {
      if (!InHistory(path) && !IsMarkerNote(path)) files[path] = bytes;
    }
    return files;
  }

  // The copies of the totals that /S and the resets keep: a run again
  // after a cut may keep one more (a copy is never replaced), but every
  // copy is a whole TOLVANE.DAT of the run, and the totals the
  // undisturbed run kept are kept.
  void CheckHistory(const DiskImage& image, const std::string& where) {
    const auto& totals = versions_[kTotals];
    std::set<std::string> kept;
    for (const auto& [path, bytes] : image.files) {
      if (!InHistory(path) || BaseName(path) == "TOLVANE.$$$") continue;
      kept.insert(bytes);
      if (!totals.count(std::optional<std::string>(bytes)))
        Fail(where, BaseName(path) + " is no whole copy of the totals");
    }
    for (const auto& [path, bytes] : after_.files) {
      if (InHistory(path) && !kept.count(bytes))
        Fail(where, "the totals kept in " + path + " are lost");
    }
  }

  void CheckVersions(const DiskImage& image, const std::string& where) {
    for (const auto& [path, accepted] : versions_) {
      const std::optional<std::string> now = FileIn(image, path);
      if (accepted.count(now)) continue;
      Fail(where,
           BaseName(path) + (now ? " is torn: neither the old, the new nor a whole step between"
                                 : " is missing"));
    }
  }

  Options options_;
  std::string label_;
  std::string job_;
  DiskImage before_;
  DiskImage after_;
  std::set<std::string> directories_;  // those there before and those the run makes
  Versions versions_;
  size_t cases_ = 0;
  size_t points_ = 0;
  size_t states_ = 0;
  size_t distinct_ = 0;
  size_t nested_points_ = 0;
  size_t nested_states_ = 0;
  size_t failures_ = 0;
};

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const std::string& fixture : FixtureNames()) cases.push_back({"U", fixture});
  for (const char* job : {"R", "S", "C"}) cases.push_back({job, "newnames"});
  cases.push_back({"R", "stale"});
  return cases;
}

int Usage() {
  std::cerr << "usage: power_loss_suite [--quick] [--states N] [--nested-states N] "
               "[--nested-every K] [--seed S] [--cases \"U:newnames R:newnames\"]\n";
  return 2;
}

}  // namespace
}  // namespace tolvane::proof

int main(int argc, char** argv) {
  using tolvane::proof::Case;
  tolvane::proof::Options options;
  std::string cases;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (arg == "--quick") {
      options.states = 16;
      options.nested_states = 1;
      options.nested_every = 2;
    } else if (arg == "--states") {
      options.states = std::strtoul(value().c_str(), nullptr, 10);
    } else if (arg == "--nested-states") {
      options.nested_states = std::strtoul(value().c_str(), nullptr, 10);
    } else if (arg == "--nested-every") {
      options.nested_every = std::max<size_t>(1, std::strtoul(value().c_str(), nullptr, 10));
    } else if (arg == "--seed") {
      options.seed = std::strtoull(value().c_str(), nullptr, 10);
    } else if (arg == "--cases") {
      cases = value();
    } else {
      return tolvane::proof::Usage();
    }
  }
  if (cases.empty()) {
    options.cases = tolvane::proof::AllCases();
  } else {
    std::istringstream words(cases);
    std::string word;
    while (words >> word) {
      const size_t colon = word.find(':');
      if (colon == std::string::npos) return tolvane::proof::Usage();
      options.cases.push_back({word.substr(0, colon), word.substr(colon + 1)});
    }
  }
  return tolvane::proof::Suite(options).Run();
}
