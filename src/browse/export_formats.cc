/*
 * Turns export rows into one complete CSV or JSON text in memory. Both forms keep the order of the
 * rows and convert names from CP437 byte by byte; they differ in how they treat quotes and control
 * bytes.
 */
#include "browse/export_formats.h"

#include <cstdio>

#include "platform/cp437.h"

namespace tolvane {
namespace {

std::string CsvField(const std::string& name) {
  // Cp437CellToUtf8 gives every control byte its glyph, so only the
  // comma and the double quote can call for quoting.
  std::string utf8;
  for (char c : name) utf8 += Cp437CellToUtf8(static_cast<unsigned char>(c));
  if (utf8.find_first_of(",\"") == std::string::npos) return utf8;
  // The name Al "X" becomes "Al ""X""". Walking the UTF-8 by bytes is enough, as no byte of a
  // multi-byte character equals a quote.
  std::string quoted = "\"";
  for (char c : utf8) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string JsonString(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (IsControlByte(byte)) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += Cp437CellToUtf8(byte);
    }
  }
  return out + "\"";
}

const char* Boolean(bool value) { return value ? "true" : "false"; }

}  // namespace

std::string CsvOf(const std::vector<ExportRow>& rows) {
  std::string out = "rank,name,count,excluded\r\n";
  for (const ExportRow& row : rows) {
    out += row.rank > 0 ? std::to_string(row.rank) : "";
    out += ",";
    out += CsvField(row.name);
    out += ",";
    out += std::to_string(row.count);
    out += ",";
    out += Boolean(row.excluded);
    out += "\r\n";
  }
  return out;
}

std::string JsonOf(const std::vector<ExportRow>& rows) {
  std::string out = "[";
  for (size_t i = 0; i < rows.size(); ++i) {
    const ExportRow& row = rows[i];
    // The separator goes before each object, so no comma follows the last one. An empty list gives
    // [] on a single line.
    out += i == 0 ? "\n" : ",\n";
    out += "{\"rank\":";
    out += row.rank > 0 ? std::to_string(row.rank) : "null";
    out += ",\"name\":";
    out += JsonString(row.name);
    out += ",\"count\":";
    out += std::to_string(row.count);
    out += ",\"excluded\":";
    out += Boolean(row.excluded);
    out += "}";
  }
  out += rows.empty() ? "]\n" : "\n]\n";
  return out;
}

}  // namespace tolvane
