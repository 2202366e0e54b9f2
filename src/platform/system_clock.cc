/*
 * Serves the local date and wall time from the system clock, and intervals from the steady one.
 */
#include "platform/system_clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace tolvane {

Date SystemClock::Today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0: 124 and 0 mean January 2024.
  return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void SystemClock::Sleep(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Only differences between two readings mean anything; setting the system time does not disturb
// them.
long long SystemClock::NowMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

long long SystemClock::WallClockNanoseconds() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace tolvane
