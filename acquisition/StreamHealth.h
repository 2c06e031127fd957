// The stream health warnings and the recording's disk figures, decided once a
// second from the stream statistics. Each warning is raised once and not again
// until its condition has cleared.
#pragma once

#include "StreamStats.h"

#include <cstdint>
#include <optional>
#include <string>

// How long the free space must last at the present rate for no warning.
inline constexpr double HEALTH_SPACE_SECONDS = 60;
// How long capture may run without a byte arriving before a warning.
inline constexpr double HEALTH_NO_DATA_SECONDS = 2;
// How long a warning stays in the message pane while its condition holds.
inline constexpr double HEALTH_WARNING_SECONDS = 10;

// Bytes this user may still write on the file system holding strFolder; none
// when the system cannot tell.
std::optional<uint64_t> FreeSpaceBytes(const std::string& strFolder);

// Seconds the free space lasts at the given rate; none when nothing is arriving.
std::optional<double> SecondsOfSpace(uint64_t nFreeBytes, double dBytesPerSecond);

// What one second brought and in which situation.
struct HealthSecond {
    double dSeconds = 1;            // the interval's length
    StreamRate rate;                // its rates
    uint64_t nLines = 0;            // lines since capture started
    uint64_t nOddLines = 0;         // of which of an unexpected length
    bool bCapturing = false;        // capture is started and the view's timer runs
    std::optional<uint64_t> nFree;  // free bytes while recording, when known
};

struct HealthWarnings {
    bool bSpace = false;   // the free space lasts less than HEALTH_SPACE_SECONDS
    bool bOddLines = false; // odd lines after a stretch of clean ones
    bool bNoData = false;  // nothing for HEALTH_NO_DATA_SECONDS while capturing
    bool Any() const { return bSpace || bOddLines || bNoData; }
};

class CStreamHealth {
public:
    // Capture started: no stretch is clean yet and nothing is raised.
    void Reset() { *this = CStreamHealth(); }
    // The warnings that begin with this second.
    HealthWarnings OnSecond(const HealthSecond& second);
    // The warnings whose condition still holds.
    const HealthWarnings& Raised() const { return m_raised; }
    // The warning last raised ends with this second: no condition holds any
    // more, or it has been shown for HEALTH_WARNING_SECONDS.
    bool WarningEnded() const { return m_bWarningEnded; }

private:
    HealthWarnings m_raised;
    bool m_bWarningShown = false;
    double m_dWarningSeconds = 0;
    bool m_bWarningEnded = false;
    uint64_t m_nLinesSeen = 0;
    uint64_t m_nOddLinesSeen = 0;
    bool m_bCleanStretch = false; // a second has passed with lines, all of the expected length
    double m_dSecondsWithoutData = 0;
};
