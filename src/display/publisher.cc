#include "display/publisher.h"

#include <algorithm>
#include <cctype>

#include "display/credit_stamp.h"
#include "display/display_format.h"
#include "display/rank_posters.h"
#include "display/template_fill.h"
#include "display/text_lines.h"
#include "platform/program_stop.h"
#include "store/settings_file.h"

namespace tolvane {

namespace {

constexpr std::string_view kFilledSuffix = ".fil";
constexpr size_t kEntriesShown = 2 * kFillLines;

bool HasDriveLetter(std::string_view path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// The place words of a failure on PATH, saying why a DOS path fails here.
std::string Place(std::string doing, std::string_view path, int error) {
  doing.append(path);
  if (error == dos::kInvalidDrive && HasDriveLetter(path)) {
    doing.append(" (drive letters are not supported)");
  }
  return doing;
}

void ChangeToDisplayDirectory(FileSystem& files, const std::string& directory) {
  if (int error = files.TryChangeDirectory(directory)) {
    throw ProgramStop::RuntimeError(error, Place("changing to directory ", directory, error));
  }
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// A display file published in the start directory under a template's name
// would replace the sysop's template, and every later run would fill the
// published file as if it were one: that is refused.
void RefuseTemplateName(FileSystem& files, const RunState& run, const std::string& name) {
  if (name != BaseName(name) || files.CurrentDirectory() != run.start_directory) return;
  for (const DisplayFormat* format : {&kWildcatFormat, &kRenegadeFormat, &kAsciiFormat}) {
    if (SameNameIgnoringCase(name, format->template_name)) {
      throw ProgramStop::RuntimeError(dos::kAccessDenied,
                                      "publishing " + name + " (it would replace the template " +
                                          std::string(format->template_name) +
                                          "; choose another display file name or directory)");
    }
  }
}

void Publish(FileSystem& files, const RunState& run, const std::string& name,
             const std::vector<std::string>& lines) {
  if (HasDriveLetter(name)) {
    throw ProgramStop::RuntimeError(dos::kInvalidDrive,
                                    Place("creating ", name, dos::kInvalidDrive));
  }
  RefuseTemplateName(files, run, name);
  files.ReplaceFile(name, [&](File& file) { WriteLines(file, lines); });
}

}  // namespace

std::string FilledFileName(std::string_view published_name) {
  std::string base = BaseName(published_name);
  if (base.empty()) {
    throw ProgramStop::RuntimeError(dos::kFileNotFound,
                                    "creating the display file (DisplayFileName is empty)");
  }
  return base + std::string(kFilledSuffix);
}

std::string InStartDirectory(const RunState& run, const std::string& name) {
  const std::string& start = run.start_directory;
  if (start.empty()) return name;
  return start.back() == '/' || start.back() == '\\' ? start + name : start + "/" + name;
}

void FillTemplate(Platform& platform, RunState& run, std::string_view template_name,
                  const std::string& filled_name, size_t first_column) {
  FileSystem& files = platform.files;
  LoadSettings(run);
  std::unique_ptr<File> ranking = files.Open(kRankingListName, OpenMode::kRead);
  std::unique_ptr<File> display_template = files.Open(std::string(template_name), OpenMode::kRead);
  std::unique_ptr<File> filled = files.Open(filled_name, OpenMode::kCreateNew);
  std::vector<std::string> entries = ReadLines(*ranking, kFillLines);
  WriteLines(*filled, FillTemplateLines(ReadLines(*display_template), entries, first_column));
}

void StampAndPublish(Platform& platform, RunState& run, const std::string& filled_name,
                     const std::string& published_name, const DisplayFormat& format) {
  FileSystem& files = platform.files;
  LoadSettings(run);
  const std::string display_dir = run.settings.display_dir.value();
  std::vector<std::string> lines;
  {
    std::unique_ptr<File> filled = files.Open(filled_name, OpenMode::kRead);
    std::unique_ptr<File> ranking = files.Open(kRankingListNameForStamp, OpenMode::kRead);
    if (!display_dir.empty()) ChangeToDisplayDirectory(files, display_dir);
    lines = StampLines(ReadLines(*filled), ReadLines(*ranking, kEntriesShown), format.second_column,
                       format.closing_code);
  }
  Publish(files, run, published_name, lines);

  if (!display_dir.empty()) {
    LeavePending(run, files.TryChangeDirectory(run.start_directory),
                 "changing to directory " + run.start_directory);
  }
  // Named by its full path, so that a failed change back cannot make the
  // deletion act in the display directory.
  const std::string filled_path = InStartDirectory(run, filled_name);
  LeavePending(run, files.TryRemove(filled_path), "deleting " + filled_path);
}

}  // namespace tolvane
