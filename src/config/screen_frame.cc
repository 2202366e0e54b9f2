/*
 * Builds the rule line and the frame from line-drawing bytes and combines the console's move,
 * colour and write calls. DrawFrame does not move the cursor first, so the caller must have it at
 * the top left for the frame to start on row 1.
 */
#include "config/screen_frame.h"

namespace tolvane {

namespace {

// With the two side characters a frame line is 79 wide, the same as RuleLine.
constexpr int kFrameInside = 77;
constexpr int kFrameSides = 13;

// These are line-drawing characters of code page 437; the casts are needed because the values
// exceed 127 and char may be signed.
constexpr char kDoubleBar = static_cast<char>(0xCD);
constexpr char kBar = static_cast<char>(0xC4);
constexpr char kUpright = static_cast<char>(0xB3);
constexpr char kTopLeft = static_cast<char>(0xDA);
constexpr char kTopRight = static_cast<char>(0xBF);
constexpr char kBottomLeft = static_cast<char>(0xC0);
constexpr char kBottomRight = static_cast<char>(0xD9);

std::string FrameLine(char left, char fill, char right) {
  return left + std::string(kFrameInside, fill) + right;
}

}  // namespace

std::string RuleLine() { return std::string(79, kDoubleBar); }

void DrawFrame(Console& console) {
  console.WriteLine(FrameLine(kTopLeft, kBar, kTopRight));
  const std::string side = FrameLine(kUpright, ' ', kUpright);
  for (int i = 0; i < kFrameSides; ++i) console.WriteLine(side);
  console.WriteLine(FrameLine(kBottomLeft, kBar, kBottomRight));
}

void ClearBox(Console& console, int column, int top, int bottom, int width) {
  // Blanks that only erase would come out as runs of spaces in plain mode;
  // every caller moves the cursor before it writes again.
  if (!console.ShowsScreen()) return;
  const std::string blanks(static_cast<size_t>(width), ' ');
  // BOTTOM is included: top 2 and bottom 14 blank 13 rows.
  for (int row = top; row <= bottom; ++row) {
    console.MoveTo(column, row);
    console.Write(blanks);
  }
}

void WriteLineAt(Console& console, int column, int row, std::string_view text) {
  console.MoveTo(column, row);
  console.WriteLine(text);
}

void WriteColoured(Console& console, std::initializer_list<ColouredText> pieces) {
  for (const ColouredText& piece : pieces) {
    console.SetColour(piece.colour);
    console.Write(piece.text);
  }
}

}  // namespace tolvane
