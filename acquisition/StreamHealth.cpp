#include "StreamHealth.h"

#include <sys/statvfs.h>

namespace {
// The one-second timer may fire a little early; two of its seconds are two seconds.
constexpr double kTimerSlackSeconds = 0.05;
} // namespace

std::optional<uint64_t> FreeSpaceBytes(const std::string& strFolder) {
    struct statvfs fs {};
    if (statvfs(strFolder.empty() ? "." : strFolder.c_str(), &fs) != 0)
        return std::nullopt;
    return static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
}

std::optional<double> SecondsOfSpace(uint64_t nFreeBytes, double dBytesPerSecond) {
    if (!(dBytesPerSecond > 0))
        return std::nullopt;
    return static_cast<double>(nFreeBytes) / dBytesPerSecond;
}

HealthWarnings CStreamHealth::OnSecond(const HealthSecond& second) {
    HealthWarnings raised;

    // Space: only a stream that arrives tells how long the space lasts, so a
    // pause leaves the warning as it was.
    if (!second.nFree) {
        m_raised.bSpace = false;
    } else if (const auto seconds = SecondsOfSpace(*second.nFree, second.rate.dBytesPerSecond)) {
        const bool bShort = *seconds < HEALTH_SPACE_SECONDS;
        raised.bSpace = bShort && !m_raised.bSpace;
        m_raised.bSpace = bShort;
    }

    // Odd lines: raised when they follow a second of clean lines, cleared by
    // the next such second.
    const bool bNewOdd = second.nOddLines > m_nOddLinesSeen;
    const bool bNewLines = second.nLines > m_nLinesSeen;
    if (bNewOdd) {
        raised.bOddLines = m_bCleanStretch && !m_raised.bOddLines;
        m_raised.bOddLines = m_raised.bOddLines || m_bCleanStretch;
        m_bCleanStretch = false;
    } else if (bNewLines) {
        m_bCleanStretch = true;
        m_raised.bOddLines = false;
    }
    m_nLinesSeen = second.nLines;
    m_nOddLinesSeen = second.nOddLines;

    // No data: counted only while capture runs with the timer fetching.
    if (second.bCapturing && second.rate.dBytesPerSecond == 0) {
        m_dSecondsWithoutData += second.dSeconds;
        const bool bLong = m_dSecondsWithoutData >= HEALTH_NO_DATA_SECONDS - kTimerSlackSeconds;
        raised.bNoData = bLong && !m_raised.bNoData;
        m_raised.bNoData = bLong;
    } else {
        m_dSecondsWithoutData = 0;
        m_raised.bNoData = false;
    }

    m_bWarningEnded = false;
    if (raised.Any()) {
        m_bWarningShown = true;
        m_dWarningSeconds = 0;
    } else if (m_bWarningShown) {
        m_dWarningSeconds += second.dSeconds;
        if (!m_raised.Any() || m_dWarningSeconds >= HEALTH_WARNING_SECONDS - kTimerSlackSeconds) {
            m_bWarningShown = false;
            m_bWarningEnded = true;
        }
    }
    return raised;
}
