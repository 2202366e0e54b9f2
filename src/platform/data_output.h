// Where a command's data goes: standard output, byte for byte, with no
// conversion of text or line ends (the CSV and JSON of --export). Screens
// and messages go through the console instead.
#pragma once

#include <ostream>
#include <string_view>

#include "platform/program_stop.h"

namespace tolvane {

class DataOutput {
 public:
  virtual ~DataOutput() = default;
  // Throws the run-time error report (101) when the bytes cannot be written.
  virtual void Write(std::string_view bytes) = 0;
};

// On a stream; OUT must outlive it.
class StreamOutput : public DataOutput {
 public:
  explicit StreamOutput(std::ostream& out) : out_(out) {}

  void Write(std::string_view bytes) override {
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out_.flush();
    if (!out_) throw ProgramStop::RuntimeError(dos::kDiskWrite, "writing to standard output");
  }

 private:
  std::ostream& out_;
};

}  // namespace tolvane
