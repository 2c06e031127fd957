// A clock that moves only when told (or when the device sleeps on it), so that
// line timing and temperature can be checked exactly and without waiting.
#pragma once

#include "SimClock.h"

#include <atomic>

class CManualClock final : public ISimClock {
public:
    SimTime Now() const override { return SimTime(SimDuration(m_nTicks.load())); }
    void SleepUntil(SimTime t) override {
        const auto nTarget = t.time_since_epoch().count();
        auto nNow = m_nTicks.load();
        while (nNow < nTarget && !m_nTicks.compare_exchange_weak(nNow, nTarget)) {
        }
    }
    void Advance(SimDuration d) { m_nTicks += d.count(); }

private:
    std::atomic<SimDuration::rep> m_nTicks{1'000'000'000};
};
