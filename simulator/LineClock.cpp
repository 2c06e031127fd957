/*
 * Counts completed lines by arithmetic on an anchor time and the lines already counted at it.
 * Stop, Retime and Start move that anchor, so earlier lines keep the period they ran at.
 */
#include "LineClock.h"

#include <cmath>

void CLineClock::Reset() {
    m_bRunning = false;
    m_nAnchorLines = 0;
}

// Leaves m_nAnchorLines as it was, so lines counted before a Stop still count.
void CLineClock::Start(SimTime now, double dPeriodNs) {
    m_bRunning = true;
    m_dPeriodNs = dPeriodNs;
    m_anchor = now;
}

void CLineClock::Stop(SimTime now) {
    m_nAnchorLines = LinesDue(now);
    m_bRunning = false;
}

void CLineClock::Retime(SimTime now, double dPeriodNs) {
    if (m_bRunning) {
        m_nAnchorLines = LinesDue(now);
        m_anchor = now;
    }
    m_dPeriodNs = dPeriodNs;
}

uint64_t CLineClock::LinesDue(SimTime now) const {
    if (!m_bRunning || now <= m_anchor)
        return m_nAnchorLines;
    const double dElapsedNs = std::chrono::duration<double, std::nano>(now - m_anchor).count();
    // Example: with a period of 1e6 ns, 3 lines at the anchor and 2.5 ms since it, the count is 3
    // + 2 = 5.
    return m_nAnchorLines + static_cast<uint64_t>(dElapsedNs / m_dPeriodNs);
}

SimTime CLineClock::CompletionTime(uint64_t nLine) const {
    const double dLines =
        nLine > m_nAnchorLines ? static_cast<double>(nLine - m_nAnchorLines) : 0.0;
    return m_anchor +
           std::chrono::duration_cast<SimDuration>(
               std::chrono::duration<double, std::nano>(std::ceil(dLines * m_dPeriodNs)));
}
