/*
 * Draws one display file into a canvas in memory, then gives that same canvas to a PNG file, an
 * HTML file or, when neither is asked for, the console. The two file outputs are tested
 * separately, so one run can write both.
 */
#include "app/preview_command.h"

#include "render/bbs_terminal.h"
#include "render/canvas_console.h"
#include "render/canvas_html.h"
#include "render/canvas_png.h"
#include "render/console_font.h"

namespace tolvane {

namespace {

// The pieces a view writes, one after another into FILE.
ByteSink Into(File& file) {
  // The offset lives in the closure and grows from call to call, hence mutable: pieces of 10 and 5
  // bytes land at 0 and 10. The file is held by reference, so the sink must not outlive it.
  return [&file, offset = uint64_t{0}](std::string_view piece) mutable {
    file.WriteAt(offset, piece);
    offset += piece.size();
  };
}

}  // namespace

JobOutcome RunPreview(Platform& platform, const CommandLine& command_line) {
  const std::string& name = *command_line.preview;
  const std::optional<DisplayKind> named =
      command_line.preview_type ? DisplayKindNamed(*command_line.preview_type) : std::nullopt;
  const Canvas canvas = DrawDisplayFile(*platform.files.Open(name, OpenMode::kRead),
                                        named.value_or(DisplayKindForName(name)));
  if (command_line.png) {
    const Cp437Font font = ReadConsoleFont(platform.files);
    platform.files.WriteOutput(*command_line.png,
                               [&](File& file) { WriteCanvasPng(canvas, font, Into(file)); });
  }
  if (command_line.html) {
    platform.files.WriteOutput(*command_line.html, [&](File& file) {
      WriteCanvasHtml(canvas, BaseName(name), Into(file));
    });
  }
  if (!command_line.png && !command_line.html) ShowCanvas(platform.console, canvas);
  return JobOutcome::EndProgram(0);
}

}  // namespace tolvane
