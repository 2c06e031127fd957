// Time as the device model sees it: the steady clock in the shipped library, a
// hand-driven clock in tests, so that line timing can be checked without waiting.
#pragma once

#include <chrono>
#include <thread>

using SimTime = std::chrono::steady_clock::time_point;
using SimDuration = std::chrono::steady_clock::duration;

class ISimClock {
public:
    virtual SimTime Now() const = 0;
    // Returns at or after t (a hand-driven clock simply moves to t).
    virtual void SleepUntil(SimTime t) = 0;

protected:
    ~ISimClock() = default;
};

class CSteadyClock final : public ISimClock {
public:
    SimTime Now() const override { return std::chrono::steady_clock::now(); }
    void SleepUntil(SimTime t) override { std::this_thread::sleep_until(t); }
};

inline double SecondsBetween(SimTime from, SimTime to) {
    return std::chrono::duration<double>(to - from).count();
}
