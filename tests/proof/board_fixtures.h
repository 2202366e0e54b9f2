// The board fixtures the crash and disk-fault suites run the update job
// on: each is a complete board directory (SYSOP.DAT, TOLVANE.DAT,
// MOTLEY.LOG, DOOR.CTL, the three templates, and for some an earlier
// published display file) that exercises one road through the run.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::proof {

// The names of all fixtures, in the order the suites run them.
std::vector<std::string> FixtureNames();

// The files of fixture NAME by path (BOARD and DISPLAY_DIR joined with
// each name), and the directories they need; nullopt for an unknown name.
// WriteFixture puts them on disk; the power-loss suite keeps them in memory.
struct FixtureFiles {
  std::vector<std::filesystem::path> directories;
  std::map<std::filesystem::path, std::string> files;
};
std::optional<FixtureFiles> MakeFixture(const std::string& name, const std::filesystem::path& board,
                                        const std::filesystem::path& display_dir);

// Writes fixture NAME into the empty directory BOARD. DISPLAY_DIR is the
// absolute directory stored as DisplayDir (the fixture "samedir" stores
// BOARD itself); it is created when missing. Returns false for an
// unknown name.
bool WriteFixture(const std::string& name, const std::filesystem::path& board,
                  const std::filesystem::path& display_dir);

// The three templates, 20 lines each, with placeholder runs at both
// columns of every fill line.
void WriteTemplates(const std::filesystem::path& board);

// The duplicate's name derived from a display file name as the display
// chain does it, or "" when none can be derived.
std::string DuplicateName(const std::string& display_ext, const std::string& file_name);

}  // namespace tolvane::proof
