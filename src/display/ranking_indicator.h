// The one-character indicator that turns at the cursor while the posters
// are ranked: 500 drawings, each in a freshly drawn colour from 0 to 14
// and followed by a backspace, so the next one lands on the same place.
// It goes through the door kit's output.
#pragma once

#include "display/display_chain.h"
#include "platform/random_source.h"

namespace tolvane {

inline constexpr int kRankingIndicatorDrawings = 500;
inline constexpr int kRankingIndicatorSteps = 16;

// The step of drawing DRAWING (counted from 1): 1, 2, ..., 16, 1, ...
int RankingIndicatorStep(int drawing);

// The character of a step: . │ / ─ \ │ / ─ \ │ / ─ \ │ . for steps 1 to
// 15; step 16 shows "." as well, so the indicator rests on a dot for
// three steps before it turns again.
char RankingIndicatorCharacter(int step);

// Sets a colour drawn from RANDOM, writes the step's character, then the
// backspace.
void DrawRankingIndicator(KitOutput& kit, RandomSource& random, int step);

}  // namespace tolvane
