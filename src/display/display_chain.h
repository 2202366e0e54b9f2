// The display chain at the end of an update run: the ranking of the
// transfer list, the fill of the selected type's template and of the
// ASCII duplicate, the second column, the credit line and the closing
// code, and the publishing of both files into the display directory.
// It ends the program ("Done...", exit code 0) through ProgramStop.
#pragma once

#include <string_view>

#include "platform/platform.h"
#include "store/run_state.h"

namespace tolvane {

enum class DisplayType {
  kWildcat,   // ".BBS", @-codes, template top10.bbs
  kRenegade,  // ".ANS", ANSI codes, template top10.ans
};

// The door kit's output as the ranking indicator uses it.
class KitOutput {
 public:
  virtual ~KitOutput() = default;
  virtual void SetForeground(int colour) = 0;
  virtual void Write(std::string_view text) = 0;
};

[[noreturn]] void RunDisplayChain(Platform& platform, RunState& run, KitOutput& kit,
                                  DisplayType type);

}  // namespace tolvane
