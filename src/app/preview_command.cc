#include "app/preview_command.h"

#include "platform/canvas_console.h"
#include "platform/canvas_html.h"
#include "platform/canvas_png.h"

namespace tolvane {
namespace {

void Replace(FileSystem& files, const std::string& name, const std::string& bytes) {
  files.ReplaceFile(name, [&](File& file) { file.WriteAt(0, bytes); });
}

}  // namespace

void RunPreview(Platform& platform, const PreviewRequest& request) {
  const Canvas canvas = DrawDisplayFile(*platform.files.Open(request.file, OpenMode::kRead),
                                        request.kind.value_or(DisplayKindForName(request.file)));
  if (request.png) Replace(platform.files, *request.png, CanvasPng(canvas));
  if (request.html)
    Replace(platform.files, *request.html, CanvasHtml(canvas, BaseName(request.file)));
  if (!request.png && !request.html) ShowCanvas(platform.console, canvas);
}

}  // namespace tolvane
