/*
 * Runs the program under test as a child process in a board directory and gathers its exit code,
 * stdout and stderr. The streams pass through files in a second temporary directory, which is
 * removed before the result is returned. TempBoard resolves file names against a scratch directory
 * that lives as long as the object, and its run methods hand that directory to RunTolvane.
 * PublishingBoard fills such a directory on construction, so a test can run the program on it at
 * once.
 */
#include "support/program_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "store/settings_record.h"
#include "support/other_user.h"

extern char** environ;

namespace tolvane {

namespace {

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::filesystem::path MakeTempDirectory(const char* prefix) {
  // mkdtemp replaces the six X's in place, so the pattern must be a writable string; afterwards it
  // holds the path of the new directory.
  std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

std::string TolvaneBinary() { return TOLVANE_BINARY; }

std::filesystem::path ExamplesDirectory() { return TOLVANE_EXAMPLES; }

std::string ReadBytes(const std::filesystem::path& path) { return Slurp(path); }

std::string DisplaySettings(std::string_view ext, std::string_view file_name, std::string_view dir,
                            std::string_view excluded) {
  SettingsRecord settings;
  settings.display_ext.set(ext);
  settings.display_file_name.set(file_name);
  settings.display_dir.set(dir);
  if (!excluded.empty()) settings.excluded_names[0].set(excluded);
  settings.created_flag = 1;
  return settings.Encode();
}

std::map<std::string, std::string> FilesUnder(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = std::filesystem::relative(entry.path(), root).string();
    // Names keep their subdirectory, as in "disp/top10.ANS", so only a lock file directly in ROOT
    // is left out.
    if (entry.is_regular_file() && name != "TOLVANE.LCK") files[name] = Slurp(entry.path());
  }
  return files;
}

ProgramResult RunTolvane(const std::filesystem::path& board, const std::vector<std::string>& args,
                         const std::string& input, Stdout out,
                         const std::vector<std::string>& wrapper) {
  // Kept apart from the board, so the redirected streams never show up among the board's files.
  std::filesystem::path io = MakeTempDirectory("tolvane-io-");
  { std::ofstream(io / "in", std::ios::binary) << input; }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, (io / "in").c_str(), O_RDONLY, 0);
  int pipe_ends[2] = {-1, -1};
  if (out == Stdout::kClosedPipe) {
    if (pipe(pipe_ends) != 0) throw std::runtime_error("pipe failed");
    // With the read end closed before the spawn, no process is left to read the pipe.
    close(pipe_ends[0]);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
  } else if (out == Stdout::kClosed) {
    posix_spawn_file_actions_addclose(&actions, 1);
  } else {
    posix_spawn_file_actions_addopen(
        &actions, 1, out == Stdout::kFullDevice ? "/dev/full" : (io / "out").c_str(),
        O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
  }
  posix_spawn_file_actions_addopen(&actions, 2, (io / "err").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
  // Added last because the actions run in order: the opens above still resolve from the test's own
  // directory. They also happen before a wrapper changes user, so that user needs no access to the
  // stream files.
  posix_spawn_file_actions_addchdir_np(&actions, board.c_str());

  std::vector<std::string> copies = wrapper;
  copies.push_back(TolvaneBinary());
  copies.insert(copies.end(), args.begin(), args.end());
  // These pointers lead into the strings of copies, which must not grow from here on: a
  // reallocation could move the characters. argv[0] is the wrapper's command if there is one, else
  // the program.
  std::vector<char*> argv;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  ProgramResult result;
  // If the spawn fails, exit_code stays at -1.
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A signal is reported the way a shell does it: SIGKILL, number 9, gives 137.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  if (pipe_ends[1] >= 0) close(pipe_ends[1]);
  // Only kFile creates "out"; for the other choices Slurp finds no file and gives an empty string.
  result.out = Slurp(io / "out");
  result.err = Slurp(io / "err");
  std::filesystem::remove_all(io);
  return result;
}

std::vector<std::string> AsOtherUser() {
  return {"setpriv", "--reuid=" + std::to_string(kOtherUser),
          "--regid=" + std::to_string(kOtherUser), "--clear-groups"};
}

TempBoard::TempBoard() : path_(MakeTempDirectory("tolvane-board-")) {}

TempBoard::~TempBoard() {
  // The overload with an error code reports failure without throwing, as an exception leaving a
  // destructor would end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempBoard::Write(const std::string& name, const std::string& bytes) const {
  std::filesystem::create_directories((path_ / name).parent_path());
  std::ofstream(path_ / name, std::ios::binary) << bytes;
}

std::optional<std::string> TempBoard::Read(const std::string& name) const {
  return ReadPath(path_ / name);
}

std::optional<std::string> TempBoard::ReadPath(const std::filesystem::path& path) {
  // Keeps a missing file apart from an empty one, since Slurp gives an empty string for both.
  if (!std::filesystem::exists(path)) return std::nullopt;
  return Slurp(path);
}

bool TempBoard::Exists(const std::string& name) const {
  return std::filesystem::exists(path_ / name);
}

void TempBoard::CopyExample(const std::string& name, const std::string& as) const {
  std::filesystem::copy_file(ExamplesDirectory() / name, path_ / (as.empty() ? name : as),
                             std::filesystem::copy_options::overwrite_existing);
}

void TempBoard::CopyStarterFiles() const {
  for (const char* name : {"top10.bbs", "top10.ans", "top10.asc", "DOOR.CTL"}) CopyExample(name);
}

void TempBoard::GiveTo(uint32_t owner) const {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
    EXPECT_EQ(lchown(entry.path().c_str(), owner, owner), 0) << entry.path();
  }
  // The iterator yields what is inside the board but not the board itself.
  EXPECT_EQ(chown(path_.c_str(), owner, owner), 0) << path_;
}

std::vector<std::string> TempBoard::List() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order; sorting lets tests compare the whole list.
  std::sort(names.begin(), names.end());
  return names;
}

PublishingBoard::PublishingBoard(const std::string& log) {
  CopyStarterFiles();
  Write("MOTLEY.LOG", log);
  Write("TOLVANE.DAT", kFreshPostCounts);
  Write("SYSOP.DAT", DisplaySettings(".ANS", "top10.ANS", "disp"));
  std::filesystem::create_directory(path() / "disp");
}

}  // namespace tolvane
