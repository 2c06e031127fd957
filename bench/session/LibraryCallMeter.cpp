#include "LibraryCallMeter.h"

#include "MainFrame.h"

#include <atomic>
#include <ctime>

namespace {

// One meter at a time: the wrappers are plain C functions, as the table holds.
decltype(&::TORVGetTotalCaptureBytes) g_pfnReadyBytes = nullptr;
decltype(&::TORVCaptureBuffer) g_pfnTakeBytes = nullptr;
std::atomic<long long> g_nNanoseconds{0};

long long ThreadCpuNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Adds the calling thread's CPU time from its making to its end.
class CTimedCall {
public:
    CTimedCall() : m_nStart(ThreadCpuNanoseconds()) {}
    ~CTimedCall() { g_nNanoseconds += ThreadCpuNanoseconds() - m_nStart; }
    CTimedCall(const CTimedCall&) = delete;
    CTimedCall& operator=(const CTimedCall&) = delete;

private:
    const long long m_nStart;
};

TORVBOOL TimedReadyBytes(int* pnBytes) {
    const CTimedCall timed;
    return g_pfnReadyBytes(pnBytes);
}

TORVBOOL TimedTakeBytes(void* pBuffer, int nBytes) {
    const CTimedCall timed;
    return g_pfnTakeBytes(pBuffer, nBytes);
}

// The frame's table is the loaded library's own (non-const) one, which the
// program reads through a const reference.
TorvApi& FrameApi(CMainFrame& frame) {
    return const_cast<TorvApi&>(frame.m_torv);
}

} // namespace

CLibraryCallMeter::CLibraryCallMeter(CMainFrame& frame) : m_frame(frame) {
    TorvApi& api = FrameApi(m_frame);
    g_pfnReadyBytes = api.TORVGetTotalCaptureBytes;
    g_pfnTakeBytes = api.TORVCaptureBuffer;
    g_nNanoseconds = 0;
    api.TORVGetTotalCaptureBytes = &TimedReadyBytes;
    api.TORVCaptureBuffer = &TimedTakeBytes;
}

CLibraryCallMeter::~CLibraryCallMeter() {
    TorvApi& api = FrameApi(m_frame);
    api.TORVGetTotalCaptureBytes = g_pfnReadyBytes;
    api.TORVCaptureBuffer = g_pfnTakeBytes;
}

double CLibraryCallMeter::CpuSeconds() const {
    return static_cast<double>(g_nNanoseconds.load()) * 1e-9;
}
