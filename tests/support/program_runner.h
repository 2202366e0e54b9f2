// Runs build/tolvane as a separate process in a board directory, in plain
// mode (its stdin and stdout are files, not a terminal), for end-to-end
// tests. TempBoard is a scratch board directory removed afterwards.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

struct ProgramResult {
  int exit_code = -1;
  std::string out;  // stdout, UTF-8
  std::string err;  // stderr
};

// The path of the program under test.
std::string TolvaneBinary();

// Where the program's stdout goes: a file that the result reads back, a
// full device (/dev/full: every write fails with ENOSPC), or a pipe
// whose reader has gone (every write fails with EPIPE, as when the
// program is piped into head), or closed (tolvane /S >&-).
enum class Stdout { kFile, kFullDevice, kClosedPipe, kClosed };

// WRAPPER, when given, is a command that runs the program (such as
// setpriv with another user); it is looked up in PATH.
ProgramResult RunTolvane(const std::filesystem::path& board, const std::vector<std::string>& args,
                         const std::string& input = "", Stdout out = Stdout::kFile,
                         const std::vector<std::string>& wrapper = {});

// The wrapper that runs the program as the other user (nobody), with no
// supplementary groups, as a run from that user's crontab would; needs root.
std::vector<std::string> AsOtherUser();

class TempBoard {
 public:
  TempBoard();
  ~TempBoard();
  TempBoard(const TempBoard&) = delete;
  TempBoard& operator=(const TempBoard&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const;
  // The bytes of a file; nullopt when it does not exist.
  std::optional<std::string> Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // Copies a file from examples/ into the board.
  void CopyExample(const std::string& name, const std::string& as = "") const;
  // Copies the starter display templates and DOOR.CTL from examples/.
  void CopyStarterFiles() const;
  std::vector<std::string> List() const;
  ProgramResult Run(const std::vector<std::string>& args, const std::string& input = "",
                    Stdout out = Stdout::kFile) const {
    return RunTolvane(path_, args, input, out);
  }
  ProgramResult RunAsOtherUser(const std::vector<std::string>& args,
                               const std::string& input = "") const {
    return RunTolvane(path_, args, input, Stdout::kFile, AsOtherUser());
  }
  // The board and everything in it become OWNER's, user and group; needs
  // root. Links are given away themselves, not what they point at.
  void GiveTo(uint32_t owner) const;

 private:
  static std::optional<std::string> ReadPath(const std::filesystem::path& path);

  std::filesystem::path path_;
};

// A board that publishes the Renegade display file top10.ANS and its
// duplicate into disp/: the starter templates, LOG as MOTLEY.LOG, empty
// totals and the settings.
class PublishingBoard : public TempBoard {
 public:
  explicit PublishingBoard(const std::string& log);
};

// TOLVANE.DAT as /S creates it: the sentinel record alone. Spelled out
// here, not encoded by the program's own record code.
inline const std::string kFreshPostCounts = std::string(258, '\0') + '\x01';

// SYSOP.DAT of a configured board (created flag 1) that publishes
// FILE_NAME with the display type EXT into DIR; EXCLUDED, when given, is
// the first excluded name.
std::string DisplaySettings(std::string_view ext, std::string_view file_name, std::string_view dir,
                            std::string_view excluded = "");

// The directory examples/ of the source tree.
std::filesystem::path ExamplesDirectory();

// The bytes of a file; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);
// The bytes of a file of examples/.
inline std::string ReadExample(const std::string& name) {
  return ReadBytes(ExamplesDirectory() / name);
}
// Every file under ROOT by its name relative to ROOT, with its bytes; the
// lock file aside, which a board's first run makes.
std::map<std::string, std::string> FilesUnder(const std::filesystem::path& root);

}  // namespace tolvane
