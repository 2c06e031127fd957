// Every wait of the tests is for an event (a condition, a signal, a file); its
// limit only keeps a hang from holding the test run, far beyond what a loaded
// machine running a sanitizer build needs.
#pragma once

#include <chrono>

inline constexpr int kEventWaitMs = 60000;
inline constexpr std::chrono::milliseconds kEventWait{kEventWaitMs};
