// A user and group id that is neither root nor the run's own (nobody),
// for files another user owns.
#pragma once

#include <cstdint>

namespace tolvane {

inline constexpr uint32_t kOtherUser = 65534;

}  // namespace tolvane
