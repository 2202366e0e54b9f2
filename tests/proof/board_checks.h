// The checks the proof suites make on a board directory after a run, a
// stop or a fault. Each returns the problems it found, one sentence each;
// an empty list means the board passed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "proof/update_model.h"

namespace tolvane::proof {

using Problems = std::vector<std::string>;

// A problem that begins with this is a note: worth reporting, not a
// failure of the check.
inline constexpr std::string_view kNote = "note: ";
bool OnlyNotes(const Problems& problems);

// The bytes of a file, nullopt when it does not exist.
std::optional<std::string> ReadFile(const std::filesystem::path& path);
// The board's persistent files as the model takes them.
BoardImage ReadBoard(const std::filesystem::path& board);
// Today's date text from the local clock, as the program builds it.
std::string TodayText();

// The files are whole: SYSOP.DAT is one 1134-byte record, TOLVANE.DAT is
// whole records with a sentinel and unique names, MOTLEY.LOG exists.
Problems CheckWhole(const std::filesystem::path& board);

// What a finished run left (AFTER) against the model applied to what the
// board held before (BEFORE): MOTLEY.LOG and TOLVANE.DAT byte for byte,
// the settings field by field, trans.fer byte for byte when it was kept.
Problems CompareWithModel(const BoardImage& before, const std::filesystem::path& after,
                          const std::string& today);

// The state right after a stop in the middle of a run, between the board
// as it was (OLD) and as an uninterrupted run leaves it (NEW): every
// file whole, SYSOP.DAT and each published display file the old or the
// new one, and TOLVANE.DAT and the log's lines the old or the new ones
// unless the update journal (TOLVANE.JNL) is left to finish them. RUN is where the run
// took place (DisplayDir in its SYSOP.DAT names a directory inside it).
Problems CheckStopped(const std::filesystem::path& run, const std::filesystem::path& old_board,
                      const std::filesystem::path& new_board);

// The board after appends during many runs (FINAL) against one run over
// the board as it was (INITIAL) with everything the title door appended
// (WRITTEN) behind its log: every appended line in the log once, in
// order, and every posting action counted once.
Problems CompareAppended(const std::filesystem::path& initial, const std::string& written,
                         const std::filesystem::path& final_board, const std::string& today);

// The lines of a log that are not marker lines (the marker character
// alone or with blanks behind it), in order.
std::vector<std::string> LoggedLines(const std::string& log_bytes);

// Files in BOARD (and its display directory) that a finished run must not
// leave: anything but the board's own files, the published ones and the
// copies in the history folder. A marker's note (TOLVANE.MRK) that stands
// must describe the log beside it and name its first marker line.
Problems CheckNoScratch(const std::filesystem::path& board);

// Where the marker's note in BOARD puts the marker, when the note is
// whole and fits the log as it stands (a run would trust it); else
// nullopt.
std::optional<uint64_t> NotedMarker(const std::filesystem::path& board);

// Makes the marker's note of a board copied elsewhere name the copy's log
// (its device and inode), as if the board had never moved; a board
// without a whole note is left alone.
void MoveMarkerNote(const std::filesystem::path& board);

// The copies in RUN's history folder, against an undisturbed run over
// ORIGINAL that left REFERENCE. Each is named TOLVANE-YYYY-MM-DD.DAT or
// TOLVANE-YYYY-MM-DD-N.DAT and holds ORIGINAL's TOLVANE.DAT, or that file
// with its counts reset (a stop after an automatic reset is reset again by
// the next run, which keeps what it finds first); a stopped job and its
// rerun may make two. There is a copy of ORIGINAL's TOLVANE.DAT exactly
// when REFERENCE has a copy.
Problems CheckHistory(const std::filesystem::path& run, const std::filesystem::path& reference,
                      const std::filesystem::path& original);

}  // namespace tolvane::proof
