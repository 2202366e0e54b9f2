// The display-file interpreter on arbitrary bytes: it never crashes or
// hangs, a file cut into two pieces anywhere draws what it draws whole,
// the canvas grows at most one row a byte beyond the first screen, and the
// page made of it escapes every character (its only markup is the rows,
// the colour runs and the cells).
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

#include "render/bbs_terminal.h"
#include "render/canvas_html.h"
#include "render/canvas_png.h"

namespace {

// Any glyphs do for the encoder: these light different pixels in every
// row of every glyph, and need no font file.
const tolvane::Cp437Font kPatternFont = [] {
  tolvane::Cp437Font font{};
  for (size_t byte = 0; byte < font.size(); ++byte) {
    for (size_t line = 0; line < font[byte].size(); ++line) {
      font[byte][line] = static_cast<uint8_t>(byte ^ (line * 37));
    }
  }
  return font;
}();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Byte 0: the kind; byte 1: where the file is cut; the rest: the file.
  const auto kind = static_cast<tolvane::DisplayKind>(data[0] % 3);
  const std::string_view file(reinterpret_cast<const char*>(data + 2), size - 2);
  const size_t cut = std::min<size_t>(data[1], file.size());

  tolvane::BbsTerminal whole(kind);
  whole.Feed(file);
  const tolvane::Canvas canvas = whole.Finish();
  tolvane::BbsTerminal pieces(kind);
  pieces.Feed(file.substr(0, cut));
  pieces.Feed(file.substr(cut));
  if (!(pieces.Finish() == canvas)) std::abort();
  if (static_cast<size_t>(canvas.Rows()) > file.size() + 25) std::abort();

  const std::string page = tolvane::CanvasHtml(canvas, file.substr(0, 16));
  constexpr std::string_view kBlock = "<div class=\"c\">";
  const size_t block = page.find(kBlock);
  const size_t end = page.rfind("</div>");
  if (block == std::string::npos || end == std::string::npos || end < block) std::abort();
  static const std::regex kMarkup(
      "<span class=\"f[0-9]+ b[0-7]\">|</span>|<div>|</div>|<i>|</i>|<i class=\"g[0-9A-F]{2}\">");
  const std::string text = std::regex_replace(
      page.substr(block + kBlock.size(), end - block - kBlock.size()), kMarkup, "");
  if (text.find_first_of("<>") != std::string::npos) std::abort();
  const size_t title = page.find("<title>");
  const size_t title_end = page.find("</title>");
  if (page.substr(title + 7, title_end - title - 7).find_first_of("<>") != std::string::npos) {
    std::abort();
  }
  if (canvas.Rows() <= 64 && tolvane::CanvasPng(canvas, kPatternFont).empty()) std::abort();
  return 0;
}
