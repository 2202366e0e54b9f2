#include "render/bbs_terminal.h"

#include <algorithm>
#include <climits>
#include <new>
#include <utility>
#include <vector>

#include "platform/ansi_renderer.h"
#include "platform/ascii_case.h"
#include "platform/program_stop.h"
#include "platform/text_file.h"

namespace tolvane {
namespace {

constexpr int kTabWidth = 8;
constexpr unsigned char kEscape = 0x1B;
// Numbers in an escape sequence beyond this mean no more than it does.
constexpr int kLargestParameter = 9999;
// A longer sequence is still read to its end, but runs on its first this
// many bytes; the rest are dropped.
constexpr size_t kLongestSequence = 64;

constexpr std::string_view kRenegadePause = "%PA";
constexpr std::string_view kWildcatClear = "@CLS@";
constexpr std::string_view kWildcatPause = "@PAUSE@";

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (AsciiUpper(c) >= 'A' && AsciiUpper(c) <= 'F');
}

int HexValue(char c) { return c <= '9' ? c - '0' : AsciiUpper(c) - 'A' + 10; }

// The parameters of a control sequence; an empty one is 0.
std::vector<int> Parameters(std::string_view bytes) {
  std::vector<int> values{0};
  for (char c : bytes) {
    if (c == ';') {
      values.push_back(0);
    } else if (c >= '0' && c <= '9') {
      values.back() = std::min(values.back() * 10 + (c - '0'), kLargestParameter);
    }
  }
  return values;
}

// A count or position parameter: missing and 0 both mean 1.
int AtLeastOne(const std::vector<int>& values, size_t index) {
  return index < values.size() && values[index] > 0 ? values[index] : 1;
}

}  // namespace

Canvas DrawDisplayFile(File& file, DisplayKind kind) {
  constexpr size_t kPiece = 64 * 1024;
  BbsTerminal terminal(kind);
  std::string piece(kPiece, '\0');
  uint64_t offset = 0;
  try {
    while (const size_t n = file.ReadAt(offset, piece.data(), piece.size())) {
      terminal.Feed(std::string_view(piece.data(), n));
      offset += n;
    }
  } catch (const CanvasTooTall&) {
    throw ProgramStop::RuntimeError(
        dos::kNotEnoughMemory,
        "drawing " + file.name() + " (it draws more than 100,000 rows, the preview's limit)");
  }
  return terminal.Finish();
}

void BbsTerminal::Feed(std::string_view bytes) {
  for (char c : bytes) {
    if (ended_) return;
    Take(static_cast<unsigned char>(c));
  }
}

Canvas BbsTerminal::Finish() {
  // A code cut short by the end of the file is text; so are all its bytes,
  // since none of them can begin a code that could still end.
  const std::string unfinished = std::move(pending_code_);
  pending_code_.clear();
  if (state_ == State::kText) {
    for (char c : unfinished) PutGlyph(static_cast<unsigned char>(c));
  }
  return std::move(canvas_);
}

void BbsTerminal::Take(unsigned char byte) {
  if (ended_) return;
  switch (state_) {
    case State::kText:
      TakeText(byte);
      break;
    case State::kEscape:
      TakeEscape(byte);
      break;
    case State::kControlSequence:
      TakeControlSequence(byte);
      break;
  }
}

bool BbsTerminal::StartsCode(unsigned char byte) const {
  return (kind_ == DisplayKind::kAnsi && byte == kRenegadePause[0]) ||
         (kind_ == DisplayKind::kAtCodes && byte == '@');
}

void BbsTerminal::TakeText(unsigned char byte) {
  if (pending_code_.empty() && !StartsCode(byte)) {
    DrawText(byte);
    return;
  }
  pending_code_ += static_cast<char>(byte);
  ResolvePendingCode();
}

BbsTerminal::Match BbsTerminal::MatchCode() const {
  const std::string_view code = pending_code_;
  const auto against = [&](std::string_view word) {
    if (code.size() > word.size()) return Match::kNone;
    const bool same = kind_ == DisplayKind::kAnsi
                          ? code == word.substr(0, code.size())
                          : EqualIgnoringAsciiCase(code, word.substr(0, code.size()));
    if (!same) return Match::kNone;
    return code.size() == word.size() ? Match::kComplete : Match::kPrefix;
  };
  if (kind_ == DisplayKind::kAnsi) return against(kRenegadePause);

  Match best = std::max(against(kWildcatClear), against(kWildcatPause));
  // @XY@
  const bool colour_so_far = code.size() <= 4 && (code.size() < 2 || IsHexDigit(code[1])) &&
                             (code.size() < 3 || IsHexDigit(code[2])) &&
                             (code.size() < 4 || code[3] == '@');
  if (colour_so_far) best = std::max(best, code.size() == 4 ? Match::kComplete : Match::kPrefix);
  return best;
}

void BbsTerminal::ResolvePendingCode() {
  switch (MatchCode()) {
    case Match::kPrefix:
      return;
    case Match::kComplete:
      RunCode();
      pending_code_.clear();
      return;
    case Match::kNone:
      break;
  }
  // Not a code after all: its first byte is text, and the bytes after it
  // are read again, since one of them may begin a code.
  const std::string rest = pending_code_.substr(1);
  const auto first = static_cast<unsigned char>(pending_code_[0]);
  pending_code_.clear();
  DrawText(first);
  for (char c : rest) Take(static_cast<unsigned char>(c));
}

void BbsTerminal::RunCode() {
  const std::string_view code = pending_code_;
  if (kind_ == DisplayKind::kAtCodes && code.size() == 4 && IsHexDigit(code[1])) {
    const int attribute_background = HexValue(code[1]);
    pen_.foreground = HexValue(code[2]);
    pen_.background = attribute_background & 7;
    pen_.blink = (attribute_background & 8) != 0;
  } else if (kind_ == DisplayKind::kAtCodes && EqualIgnoringAsciiCase(code, kWildcatClear)) {
    EraseInDisplay(2);
  } else {
    DrawPauseMarker();
  }
}

void BbsTerminal::DrawText(unsigned char byte) {
  switch (byte) {
    case kEndOfFileByte:
      ended_ = true;
      return;
    case '\r':
      column_ = 1;
      return;
    case '\n':
      column_ = 1;
      LineFeed();
      return;
    case '\b':
      column_ = StepBack(column_);
      return;
    case '\t':
      column_ = std::min(Canvas::kColumns, ((column_ - 1) / kTabWidth + 1) * kTabWidth + 1);
      return;
    case '\a':
      return;
    case kEscape:
      if (kind_ == DisplayKind::kAnsi) {
        state_ = State::kEscape;
        return;
      }
      break;
    default:
      break;
  }
  PutGlyph(byte);
}

void BbsTerminal::TakeEscape(unsigned char byte) {
  state_ = State::kText;
  switch (byte) {
    case '[':
      state_ = State::kControlSequence;
      control_sequence_.clear();
      return;
    case '7':
      SaveCursor();
      return;
    case '8':
      RestoreCursor();
      return;
    default:
      // A lone ESC is a character like any other; the byte after it is
      // read anew.
      PutGlyph(kEscape);
      Take(byte);
      return;
  }
}

void BbsTerminal::TakeControlSequence(unsigned char byte) {
  if (byte >= 0x20 && byte <= 0x3F) {  // parameter and intermediate bytes
    if (control_sequence_.size() < kLongestSequence) control_sequence_ += static_cast<char>(byte);
    return;
  }
  state_ = State::kText;
  if (byte >= 0x40 && byte <= 0x7E) {
    RunControlSequence(byte);
    return;
  }
  // A control or high byte breaks the sequence off; it counts as text.
  Take(byte);
}

void BbsTerminal::RunControlSequence(unsigned char final_byte) {
  // Private sequences set terminal modes. Only the line wrap (7, as DEC's
  // ESC [ ? 7 and ANSI.SYS's ESC [ = 7 have it) changes the canvas.
  if (!control_sequence_.empty() && control_sequence_[0] >= '<' && control_sequence_[0] <= '?') {
    const bool wrap_mode = control_sequence_[0] == '?' || control_sequence_[0] == '=';
    if (wrap_mode && (final_byte == 'h' || final_byte == 'l')) {
      for (int value : Parameters(std::string_view(control_sequence_).substr(1))) {
        if (value == 7) wrap_ = final_byte == 'h';
      }
    }
    return;
  }
  const std::vector<int> values = Parameters(control_sequence_);
  switch (final_byte) {
    case 'A':
      row_ = std::max(screen_top_, row_ - AtLeastOne(values, 0));
      break;
    case 'B':
      row_ = std::min(ScreenBottom(), row_ + AtLeastOne(values, 0));
      break;
    case 'C':
      column_ = std::min(Canvas::kColumns, column_ + AtLeastOne(values, 0));
      break;
    case 'D':
      column_ = std::max(1, column_ - AtLeastOne(values, 0));
      break;
    case 'G':
      column_ = std::min(Canvas::kColumns, AtLeastOne(values, 0));
      break;
    case 'H':
    case 'f':
      MoveToScreenRow(AtLeastOne(values, 0));
      column_ = std::min(Canvas::kColumns, AtLeastOne(values, 1));
      break;
    case 'J':
      EraseInDisplay(values[0]);
      break;
    case 'K':
      EraseInLine(values[0]);
      break;
    case 's':
      SaveCursor();
      break;
    case 'u':
      RestoreCursor();
      break;
    case 'm':
      for (int value : values) SelectGraphicRendition(value);
      break;
    default:
      break;
  }
}

void BbsTerminal::SelectGraphicRendition(int parameter) {
  if (parameter == 0) {
    pen_ = Pen{};
  } else if (parameter == 1) {
    pen_.foreground |= 8;
  } else if (parameter == 5 || parameter == 6) {
    pen_.blink = true;
  } else if (parameter == 7) {
    pen_.reverse = true;
  } else if (parameter == 8) {
    pen_.concealed = true;
  } else if (parameter == 21 || parameter == 22) {
    pen_.foreground &= 7;
  } else if (parameter == 25) {
    pen_.blink = false;
  } else if (parameter == 27) {
    pen_.reverse = false;
  } else if (parameter == 28) {
    pen_.concealed = false;
  } else if (parameter >= 30 && parameter <= 37) {
    pen_.foreground = (pen_.foreground & 8) | SwapRedAndBlue(parameter - 30);
  } else if (parameter == 39) {
    pen_.foreground = (pen_.foreground & 8) | 7;
  } else if (parameter >= 40 && parameter <= 47) {
    pen_.background = SwapRedAndBlue(parameter - 40);
  } else if (parameter == 49) {
    pen_.background = 0;
  } else if (parameter >= 90 && parameter <= 97) {
    pen_.foreground = 8 | SwapRedAndBlue(parameter - 90);
  } else if (parameter >= 100 && parameter <= 107) {
    // The PC has eight background colours; the bright ones show as their
    // dark forms.
    pen_.background = SwapRedAndBlue(parameter - 100);
  }
}

ScreenCell BbsTerminal::Blank() const {
  const int shown_foreground =
      pen_.reverse ? (pen_.foreground & 8) | pen_.background : pen_.foreground;
  const int shown_background = pen_.reverse ? pen_.foreground & 7 : pen_.background;
  return ScreenCell{' ', static_cast<std::uint8_t>(shown_foreground | (pen_.blink ? 16 : 0)),
                    static_cast<std::uint8_t>(shown_background)};
}

int64_t BbsTerminal::ScreenBottom() const { return screen_top_ + kScreenRows - 1; }

// The position is kept on the screen, as the terminal keeps it: after a
// scroll it names the same place on the screen, not the same row of text.
void BbsTerminal::SaveCursor() {
  saved_column_ = column_;
  saved_screen_row_ = row_ - screen_top_ + 1;
}

void BbsTerminal::RestoreCursor() {
  column_ = saved_column_;
  MoveToScreenRow(saved_screen_row_);
}

void BbsTerminal::MoveToScreenRow(int64_t screen_row) {
  row_ = screen_top_ + std::clamp<int64_t>(screen_row, 1, kScreenRows) - 1;
}

int BbsTerminal::CanvasRow(int64_t row) const {
  // A row this far down is past the canvas's limit either way: erasing it
  // in the starting colours draws nothing, drawing on it is refused.
  return static_cast<int>(std::min<int64_t>(row, INT_MAX));
}

void BbsTerminal::LineFeed() {
  ++row_;
  if (row_ > ScreenBottom()) screen_top_ = row_ - kScreenRows + 1;
}

void BbsTerminal::PutGlyph(unsigned char byte) {
  ScreenCell cell = Blank();
  if (!pen_.concealed) cell.byte = byte;
  canvas_.Put(column_, CanvasRow(row_), cell);
  // Without the wrap the cursor stays in column 80, and the next glyph
  // takes that cell again.
  if (!wrap_ && column_ == Canvas::kColumns) return;
  const CursorStep step = StepPastGlyph(column_);
  column_ = step.column;
  if (step.next_row) LineFeed();
}

void BbsTerminal::EraseInLine(int mode) {
  const int row = CanvasRow(row_);
  if (mode == 0) canvas_.Fill(column_, Canvas::kColumns, row, Blank());
  if (mode == 1) canvas_.Fill(1, column_, row, Blank());
  if (mode == 2) canvas_.Fill(1, Canvas::kColumns, row, Blank());
}

void BbsTerminal::EraseInDisplay(int mode) {
  const auto whole_rows = [&](int64_t from, int64_t to) {
    for (int64_t row = from; row <= to; ++row) {
      canvas_.Fill(1, Canvas::kColumns, CanvasRow(row), Blank());
    }
  };
  if (mode == 0) {
    EraseInLine(0);
    whole_rows(row_ + 1, ScreenBottom());
  } else if (mode == 1) {
    whole_rows(screen_top_, row_ - 1);
    EraseInLine(1);
  } else if (mode == 2) {
    whole_rows(screen_top_, ScreenBottom());
    column_ = 1;
    row_ = screen_top_;
  }
}

void BbsTerminal::DrawPauseMarker() {
  const Pen saved =
      std::exchange(pen_, Pen{.foreground = colour::kBlack, .background = colour::kLightGrey});
  for (char c : kPauseMarker) PutGlyph(static_cast<unsigned char>(c));
  pen_ = saved;
}

}  // namespace tolvane
