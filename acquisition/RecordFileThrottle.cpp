#include "RecordFileThrottle.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<double> g_dBytesPerSecond{1e9};

// Each write takes at most 1 MiB, so that the pace is even, and returns when
// its bytes' time has come; an idle disk saves up no time.
ssize_t ThrottledWrite(int fd, const void* pData, std::size_t nBytes) {
    using Clock = std::chrono::steady_clock;
    thread_local Clock::time_point next = Clock::now();
    next = std::max(next, Clock::now());
    const ssize_t n = ::write(fd, pData, std::min<std::size_t>(nBytes, 1024 * 1024));
    if (n > 0) {
        next += std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(static_cast<double>(n) / g_dBytesPerSecond.load()));
        std::this_thread::sleep_until(next);
    }
    return n;
}

} // namespace

RecordFileIo ThrottledRecordFileIo(double dBytesPerSecond) {
    g_dBytesPerSecond = dBytesPerSecond;
    RecordFileIo io = kSystemRecordFileIo;
    io.pfnWrite = &ThrottledWrite;
    return io;
}
