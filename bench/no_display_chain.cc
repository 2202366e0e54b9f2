// The benchmark's boards have no display type, so the display chain never
// runs; this stands in for it until the benchmark links the real one.
#include "display/display_chain.h"

#include "platform/program_stop.h"

namespace tolvane {

void RunDisplayChain(Platform&, RunState&, KitOutput&, DisplayType) { throw ProgramStop::End(0); }

}  // namespace tolvane
