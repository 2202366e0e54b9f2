/*
 * Turns poster rows into CSV or JSON text and hands it to a DataOutput in pieces. Add appends one
 * row to a buffer, which is written out and emptied once it is full enough; Finish ends the text
 * and writes the rest, so it has to be the last call. Both field writers copy runs of plain ASCII
 * in one go and treat only the other bytes singly.
 */
#include "browse/export_formats.h"

#include <charconv>
#include <cstdio>

#include "platform/cp437.h"

namespace tolvane {
namespace {

// A threshold, not a limit: it is tested after a whole row has been added, so a piece can be
// somewhat longer.
constexpr size_t kPieceBytes = 64 * 1024;

void AppendNumber(std::string& out, int value) {
  // The longest 32-bit int, -2147483648, takes 11 characters, so to_chars cannot run out of room.
  // It writes no terminating NUL; result.ptr marks the end.
  char digits[12];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// Printable ASCII is its own glyph: runs of it go out as they stand.
bool IsPlainAscii(unsigned char byte) { return byte >= 0x20 && byte < 0x7F; }

void AppendCsvField(std::string& out, std::string_view name) {
  // Cp437CellToUtf8 gives every control byte its glyph, and every glyph
  // outside ASCII is bytes above 127: only the name's own commas and
  // double quotes can call for quoting.
  bool quoted = false;
  for (const char c : name) quoted = quoted || c == ',' || c == '"';
  if (quoted) out += '"';
  size_t plain = 0;  // where the run of plain bytes began
  // For the name a"b the quote at index 1 first sends out the run "a", then two quotes, and the
  // next run starts at index 2; the append after the loop adds the "b".
  for (size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (IsPlainAscii(byte) && byte != '"') continue;
    out.append(name.data() + plain, i - plain);
    out += byte == '"' ? std::string_view("\"\"") : Cp437CellToUtf8(byte);
    plain = i + 1;
  }
  out.append(name.data() + plain, name.size() - plain);
  if (quoted) out += '"';
}

void AppendJsonString(std::string& out, std::string_view name) {
  out += '"';
  size_t plain = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    // Where char is signed, CP437 bytes above 127 would be negative; the cast keeps them in 128 to
    // 255.
    const auto byte = static_cast<unsigned char>(name[i]);
    if (IsPlainAscii(byte) && byte != '"' && byte != '\\') continue;
    out.append(name.data() + plain, i - plain);
    plain = i + 1;
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += static_cast<char>(byte);
    } else if (IsControlByte(byte)) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += Cp437CellToUtf8(byte);
    }
  }
  out.append(name.data() + plain, name.size() - plain);
  out += '"';
}

const char* Boolean(bool value) { return value ? "true" : "false"; }

}  // namespace

std::optional<ExportFormat> ExportFormatNamed(std::string_view name) {
  for (size_t i = 0; i < kExportFormatNames.size(); ++i) {
    // The index becomes the enum value, so the names and the enum must keep the same order. The
    // match is exact: "CSV" is not found.
    if (name == kExportFormatNames[i]) return static_cast<ExportFormat>(i);
  }
  return std::nullopt;
}

ExportWriter::ExportWriter(DataOutput& out, ExportFormat format) : out_(out), format_(format) {
  piece_.reserve(kPieceBytes + 1024);
  piece_ = format_ == ExportFormat::kCsv ? "rank,name,count,excluded\r\n" : "[";
}

void ExportWriter::Add(int rank, std::string_view name, int count, bool excluded) {
  if (format_ == ExportFormat::kCsv) {
    // Without a rank the row simply begins with the comma, as in ,Ann,0,false.
    if (rank > 0) AppendNumber(piece_, rank);
    piece_ += ',';
    AppendCsvField(piece_, name);
    piece_ += ',';
    AppendNumber(piece_, count);
    piece_ += ',';
    piece_ += Boolean(excluded);
    piece_ += "\r\n";
  } else {
    // The comma goes in front of every object but the first, because Add cannot know whether
    // another row follows.
    piece_ += empty_ ? "\n{\"rank\":" : ",\n{\"rank\":";
    if (rank > 0) {
      AppendNumber(piece_, rank);
    } else {
      piece_ += "null";
    }
    piece_ += ",\"name\":";
    AppendJsonString(piece_, name);
    piece_ += ",\"count\":";
    AppendNumber(piece_, count);
    piece_ += ",\"excluded\":";
    piece_ += Boolean(excluded);
    piece_ += '}';
  }
  empty_ = false;
  WriteIfFull();
}

void ExportWriter::Finish() {
  // Without any row the array comes out as [] on one line.
  if (format_ == ExportFormat::kJson) piece_ += empty_ ? "]\n" : "\n]\n";
  out_.Write(piece_);
  piece_.clear();
}

void ExportWriter::WriteIfFull() {
  if (piece_.size() < kPieceBytes) return;
  out_.Write(piece_);
  piece_.clear();
}

}  // namespace tolvane
