// The command that runs tolvane with the swap shim (swap_on_open_shim.cc)
// preloaded, for the tests that stage another user's change at the worst
// moment: PATH and OTHER trade places right before the program's NTH open
// of PATH, or its NTH realpath of it where CALL is "realpath".
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

inline std::vector<std::string> SwappingBefore(const std::filesystem::path& path,
                                               const std::filesystem::path& other, int nth = 1,
                                               std::string_view call = "open") {
  std::vector<std::string> command = {"env", "LD_PRELOAD=" + std::string(TOLVANE_SWAP_SHIM),
                                      "ASAN_OPTIONS=verify_asan_link_order=0"};
  if (call != "open") command.push_back("TOLVANE_SWAP_CALL=" + std::string(call));
  command.push_back("TOLVANE_SWAP=" + path.string() + ":" + other.string() + ":" +
                    std::to_string(nth));
  return command;
}

}  // namespace tolvane
