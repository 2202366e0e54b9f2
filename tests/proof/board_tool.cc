// proof_board: the command-line side of the board fixtures, the model and
// the checks, for the shell suites.
//
//   proof_board fixtures                       the fixture names, one a line
//   proof_board fixture NAME BOARD DISPLAYDIR  writes a fixture
//   proof_board model BEFORE AFTER             AFTER against the model of one run on BEFORE
//   proof_board expect BEFORE OUT              writes the model's files after one run on BEFORE to
//   OUT proof_board stopped RUN OLD NEW            the state right after a stop proof_board
//   appended INITIAL RECORD FINAL  FINAL against one run over INITIAL + RECORD proof_board totals
//   FILE                    "POSTERS SUM" of a TOLVANE.DAT proof_board whole BOARD the files are
//   whole proof_board clean BOARD                    no scratch file is left
//   proof_board renote BOARD                   the marker's note of a copied board names its log
//   proof_board history RUN REF ORIG           RUN's history copies against ORIG and REF
//
// Exit code 0 when the check passed, 1 when it found problems (listed on
// stdout; lines that begin with "note: " are remarks, not failures), 2
// for a wrong command line.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "proof/board_checks.h"
#include "proof/board_fixtures.h"

namespace {

using tolvane::proof::Problems;

int Report(const Problems& problems) {
  for (const std::string& problem : problems) std::cout << problem << "\n";
  return tolvane::proof::OnlyNotes(problems) ? 0 : 1;
}

int Usage() {
  std::cerr
      << "usage: proof_board fixtures | fixture NAME BOARD DISPLAYDIR | model BEFORE AFTER |"
         " stopped RUN OLD NEW | whole BOARD | clean BOARD | renote BOARD | history RUN REF ORIG\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  namespace proof = tolvane::proof;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  const std::string& command = args[0];
  if (command == "fixtures" && args.size() == 1) {
    for (const std::string& name : proof::FixtureNames()) std::cout << name << "\n";
    return 0;
  }
  if (command == "fixture" && args.size() == 4) {
    if (!proof::WriteFixture(args[1], args[2], args[3])) {
      std::cerr << "no fixture " << args[1] << "\n";
      return 2;
    }
    return 0;
  }
  if (command == "model" && args.size() == 3) {
    return Report(proof::CompareWithModel(proof::ReadBoard(args[1]), args[2], proof::TodayText()));
  }
  if (command == "expect" && args.size() == 3) {
    proof::RunOutcome outcome =
        proof::ModelUpdateRun(proof::ReadBoard(args[1]), proof::TodayText());
    std::filesystem::create_directories(args[2]);
    auto put = [&](const char* name, const std::optional<std::string>& bytes) {
      if (bytes) std::ofstream(std::filesystem::path(args[2]) / name, std::ios::binary) << *bytes;
    };
    put("MOTLEY.LOG", outcome.board.log);
    put("TOLVANE.DAT", outcome.board.post_counts);
    put("SYSOP.DAT", outcome.board.settings);
    put("trans.fer", outcome.transfer_list);
    std::ofstream(std::filesystem::path(args[2]) / "tally.txt", std::ios::binary)
        << proof::JoinDosLines(outcome.tally_lines);
    std::cout << "end " << static_cast<int>(outcome.end) << " error " << outcome.error_code
              << (outcome.reset_done ? " reset" : "") << "\n";
    return 0;
  }
  if (command == "stopped" && args.size() == 4) {
    return Report(proof::CheckStopped(args[1], args[2], args[3]));
  }
  if (command == "appended" && args.size() == 4) {
    auto written = proof::ReadFile(args[2]);
    if (!written) {
      std::cerr << "no record " << args[2] << "\n";
      return 2;
    }
    return Report(proof::CompareAppended(args[1], *written, args[3], proof::TodayText()));
  }
  if (command == "totals" && args.size() == 2) {
    auto list = proof::PosterList(proof::ReadFile(args[1]).value_or(""));
    if (!list) {
      std::cout << "no list\n";
      return 1;
    }
    long sum = 0;
    for (const auto& poster : *list) sum += poster.count;
    std::cout << list->size() - 1 << " " << sum << "\n";
    return 0;
  }
  if (command == "whole" && args.size() == 2) return Report(proof::CheckWhole(args[1]));
  if (command == "clean" && args.size() == 2) return Report(proof::CheckNoScratch(args[1]));
  if (command == "renote" && args.size() == 2) {
    proof::MoveMarkerNote(args[1]);
    return 0;
  }
  if (command == "history" && args.size() == 4) {
    return Report(proof::CheckHistory(args[1], args[2], args[3]));
  }
  return Usage();
}
