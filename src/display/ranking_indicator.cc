/*
 * Maps a running drawing number onto a repeating cycle of characters and writes one coloured
 * character per call through the kit.
 */
#include "display/ranking_indicator.h"

#include <array>
#include <string_view>

namespace tolvane {

namespace {

constexpr std::array<char, 5> kCharacters = {'.', '\xB3', '/', '\xC4', '\\'};

// Index into kCharacters for steps 1 to 16.
constexpr std::array<size_t, kRankingIndicatorSteps> kStepIndex = {0, 1, 2, 3, 4, 1, 2, 3,
                                                                   4, 1, 2, 3, 4, 1, 0, 0};

constexpr std::string_view kBackspace = "\b";

}  // namespace

// Taking 1 off before the remainder and adding it after keeps the step in 1 to 16: drawing 16
// gives 16, drawing 17 gives 1.
int RankingIndicatorStep(int drawing) { return (drawing - 1) % kRankingIndicatorSteps + 1; }

char RankingIndicatorCharacter(int step) {
  // STEP must be 1 to 16; other values index outside the table.
  return kCharacters[kStepIndex[static_cast<size_t>(step - 1)]];
}

void DrawRankingIndicator(KitOutput& kit, RandomSource& random, int step) {
  kit.SetForeground(random.NextColour());
  const char character = RankingIndicatorCharacter(step);
  kit.Write(std::string_view(&character, 1));
  kit.Write(kBackspace);
}

}  // namespace tolvane
