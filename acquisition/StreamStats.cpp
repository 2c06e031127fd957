/*
 * Resets the counters and ends each one-second interval of CStreamStats; the per-line feeding is
 * inline in the header.
 */
#include "StreamStats.h"

void CStreamStats::Reset() {
    // The expected length is a setting, not a count, so it survives the reset.
    const int nExpected = m_nExpectedLength;
    *this = CStreamStats();
    m_nExpectedLength = nExpected;
}

StreamRate CStreamStats::Sample(double dSeconds) {
    using Clock = std::chrono::steady_clock;
    // The span between fetches is used only when there was an earlier fetch, a newer one came in,
    // and bytes were counted; otherwise dSeconds is used as given.
    if (m_intervalStart != Clock::time_point{} && m_lastFetch > m_intervalStart &&
        m_nIntervalBytes > 0)
        dSeconds = std::chrono::duration<double>(m_lastFetch - m_intervalStart).count();
    // This interval's last fetch becomes the start of the next interval.
    m_intervalStart = m_lastFetch;
    StreamRate rate;
    if (dSeconds > 0) {
        rate.dLinesPerSecond = static_cast<double>(m_nIntervalLines) / dSeconds;
        rate.dBytesPerSecond = static_cast<double>(m_nIntervalBytes) / dSeconds;
    }
    m_nIntervalLines = 0;
    m_nIntervalBytes = 0;
    m_history[m_nHistoryNext] = rate;
    m_nHistoryNext = (m_nHistoryNext + 1) % STREAM_HISTORY_SECONDS;
    if (m_nHistorySize < STREAM_HISTORY_SECONDS)
        ++m_nHistorySize;
    return rate;
}
