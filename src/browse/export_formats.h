// The two forms of --export's rows, written as they are made.
//
// CSV (RFC 4180): the header row rank,name,count,excluded, then one row
// per poster, every line ended by CR LF; a field holding a comma or a
// double quote is quoted, with its double quotes doubled (a name's CR and
// LF arrive as glyphs, as below). A poster without a rank has an empty
// rank field.
//
// JSON: one array of objects {"rank", "name", "count", "excluded"}, one
// object a line; rank is null for a poster without a rank.
//
// Names are UTF-8: CP437 letters and symbols become their Unicode
// characters. A control byte (below 32, and 127), which a caller's name
// can carry from the log, is escaped in JSON (\u001b); in CSV, which has
// no escapes, it is written as the glyph the screens show for it, so the
// file holds no control character but its line ends.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/data_output.h"

namespace tolvane {

enum class ExportFormat { kCsv, kJson };

// The --export values, in the order of ExportFormat.
inline constexpr std::array<std::string_view, 2> kExportFormatNames = {"csv", "json"};
// The format of an --export value (kExportFormatNames); nullopt for
// anything else.
std::optional<ExportFormat> ExportFormatNamed(std::string_view name);

// Writes one export's rows to OUT in pieces of about 64 KiB as they are
// added, so the output is never held whole; Finish ends it. A row that
// Finish does not follow (a failed write stopped the run) may be lost.
class ExportWriter {
 public:
  // The CSV header row is written with the first piece.
  ExportWriter(DataOutput& out, ExportFormat format);
  ExportWriter(const ExportWriter&) = delete;
  ExportWriter& operator=(const ExportWriter&) = delete;

  // RANK 0 for a poster without a rank; NAME in CP437.
  void Add(int rank, std::string_view name, int count, bool excluded);
  // Closes the JSON array and writes what is left.
  void Finish();

 private:
  void WriteIfFull();

  DataOutput& out_;
  ExportFormat format_;
  std::string piece_;
  bool empty_ = true;
};

}  // namespace tolvane
