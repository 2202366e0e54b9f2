// Stands in for the display chain in these tests: it ends the program as
// the chain does, with a report that names the type it was asked for.
#include "display/display_chain.h"
#include "platform/program_stop.h"

namespace tolvane {

void RunDisplayChain(Platform& /*platform*/, RunState& /*run*/, KitOutput& /*kit*/,
                     DisplayType type) {
  throw ProgramStop::WithMessage(
      0, type == DisplayType::kWildcat ? "display chain .BBS" : "display chain .ANS");
}

}  // namespace tolvane
