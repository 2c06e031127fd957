// Samples the system's page cache through a run: how much written data waits
// in memory for the disk ("Dirty:") and how far the cache grows ("Cached:").
// The figures are the machine's, not the process's: other work on the machine
// shows in them too. Its own CPU time is kept apart from the program's.
#pragma once

#include <atomic>
#include <thread>

class CPageCacheSampler {
public:
    CPageCacheSampler();
    ~CPageCacheSampler();

    // Stops sampling; the figures below then hold for the whole run.
    void Stop();
    double PeakDirtyMiB() const { return m_nPeakDirtyKiB.load() / 1024.0; }
    double CachedGrowthMiB() const {
        return static_cast<double>(m_nPeakCachedKiB.load() - m_nStartCachedKiB) / 1024.0;
    }
    double CpuSeconds() const { return m_dCpuSeconds.load(); }

private:
    void Sample();

    long long m_nStartCachedKiB = 0;
    std::atomic<long long> m_nPeakDirtyKiB{0};
    std::atomic<long long> m_nPeakCachedKiB{0};
    std::atomic<double> m_dCpuSeconds{0};
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};
