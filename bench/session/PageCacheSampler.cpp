#include "PageCacheSampler.h"

#include "ProgramSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

struct MemInfo {
    long long nDirtyKiB = 0;
    long long nCachedKiB = 0;
};

MemInfo ReadMemInfo() {
    MemInfo info;
    if (std::FILE* pFile = std::fopen("/proc/meminfo", "r")) {
        char szLine[256];
        while (std::fgets(szLine, sizeof(szLine), pFile) != nullptr) {
            long long nKiB = 0;
            if (std::sscanf(szLine, "Dirty: %lld", &nKiB) == 1)
                info.nDirtyKiB = nKiB;
            else if (std::sscanf(szLine, "Cached: %lld", &nKiB) == 1)
                info.nCachedKiB = nKiB;
        }
        std::fclose(pFile);
    }
    return info;
}

} // namespace

CPageCacheSampler::CPageCacheSampler() {
    const MemInfo start = ReadMemInfo();
    m_nStartCachedKiB = start.nCachedKiB;
    m_nPeakCachedKiB = start.nCachedKiB;
    m_nPeakDirtyKiB = start.nDirtyKiB;
    m_thread = std::thread([this] { Sample(); });
}

CPageCacheSampler::~CPageCacheSampler() { Stop(); }

void CPageCacheSampler::Stop() {
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
}

// Every 50 ms: the write-back the kernel does by itself runs every 5 s or
// so, and a peak between two samples would have to build and drain within
// a few tens of milliseconds.
void CPageCacheSampler::Sample() {
    while (!m_bStop) {
        const MemInfo info = ReadMemInfo();
        m_nPeakDirtyKiB = std::max(m_nPeakDirtyKiB.load(), info.nDirtyKiB);
        m_nPeakCachedKiB = std::max(m_nPeakCachedKiB.load(), info.nCachedKiB);
        m_dCpuSeconds = ThreadCpuSeconds();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
