// When lines complete while the sensor runs: one per line period, counted from
// the moment the sensor started or its timing last changed. Lines are produced
// lazily from this count whenever the host looks, so no thread has to run.
#pragma once

#include "SimClock.h"

#include <cstdint>

class CLineClock {
public:
    // Stopped, no line yet.
    void Reset();
    void Start(SimTime now, double dPeriodNs);
    void Stop(SimTime now);
    // A new period from now on; the lines completed so far stay counted.
    void Retime(SimTime now, double dPeriodNs);

    bool Running() const { return m_bRunning; }
    double PeriodNs() const { return m_dPeriodNs; }
    // Lines completed since Reset.
    uint64_t LinesDue(SimTime now) const;
    // When line nLine (counted like LinesDue) completes; only while running.
    SimTime CompletionTime(uint64_t nLine) const;

private:
    bool m_bRunning = false;
    double m_dPeriodNs = 1e6;
    SimTime m_anchor{};
    uint64_t m_nAnchorLines = 0; // lines completed at m_anchor
};
