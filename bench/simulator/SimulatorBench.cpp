// How fast the simulator hands out data when lines come as fast as the host
// takes them, through the libTORV.so that ships, beside a memcpy of the same
// bytes: it must stay well above the 400 MB/s of a USB 3.0 bridge, so that it
// never limits the program's own end-to-end figures.
#include "BenchTiming.h"
#include "TorvLoader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kTakeBytes = 4 * 1024 * 1024;
constexpr int kRuns = 64;

std::string ExecutableFolder() {
    char szPath[4096];
    const ssize_t n = ::readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
    const std::string strPath(szPath, n > 0 ? static_cast<std::size_t>(n) : 0);
    return strPath.substr(0, strPath.rfind('/') + 1);
}

// All ready data: ask what is ready, take 4 MiB of it.
double AllReadySeconds(const TorvApi& torv, std::vector<uint8_t>& buffer) {
    return MedianSeconds(kRuns, [&] {
        int nReady = 0;
        if (!torv.TORVGetTotalCaptureBytes(&nReady) || nReady < kTakeBytes ||
            !torv.TORVCaptureBuffer(buffer.data(), kTakeBytes))
            std::abort();
    });
}

// Image by image: one call pair per line until the queue is found empty; the
// next run's first look refills it, so every run pays for one queue of lines.
constexpr int kQueueBytes = 8 * 1024 * 1024;
constexpr int kLinesPerQueue = kQueueBytes / (4 + 1024);

double ImageByImageSeconds(const TorvApi& torv, std::vector<uint8_t>& buffer) {
    auto* pLine = reinterpret_cast<uint16_t*>(buffer.data());
    int nLines = 0;
    const double dSeconds = MedianSeconds(kRuns, [&] {
        int nBytes = 0;
        if (!torv.TORVGetCaptureBytes(&nBytes) && !torv.TORVGetCaptureBytes(&nBytes))
            std::abort();
        nLines = 0;
        do {
            if (!torv.TORVCapture(pLine, nBytes))
                std::abort();
            ++nLines;
        } while (torv.TORVGetCaptureBytes(&nBytes));
    });
    if (nLines != kLinesPerQueue) // the warm-up run drained what all ready data left
        std::abort();
    return dSeconds;
}

double MBps(double dSeconds, double dBytes = kTakeBytes) {
    return dBytes / dSeconds / 1e6;
}

} // namespace

int main() {
    ::setenv("TORVSIM_LINE_RATE", "host", 1);
    ::setenv("TORVSIM_QUEUE_BYTES", std::to_string(kQueueBytes).c_str(), 1);
    CTorvLibrary library;
    std::string strError;
    if (!library.Load(ExecutableFolder() + kTorvLibraryFileName, strError)) {
        std::fprintf(stderr, "%s\n", strError.c_str());
        return 1;
    }
    const TorvApi& torv = library.Api();
    if (!torv.TORVInitialize() || !torv.TORVOpen() || !torv.TORVStart()) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }

    std::vector<uint8_t> source(kTakeBytes, 0x5A);
    std::vector<uint8_t> buffer(kTakeBytes);
    const double dMemcpy =
        MedianSeconds(kRuns, [&] { std::memcpy(buffer.data(), source.data(), kTakeBytes); });
    const double dScene = AllReadySeconds(torv, buffer);
    const double dSceneLines = ImageByImageSeconds(torv, buffer);
    // The full rate's settings: few electrons, so many pixels draw their shot
    // noise exactly.
    torv.TORVSetPixelClockDivider(1);
    torv.TORVSetExposureTime(1);
    const double dSceneFullRate = AllReadySeconds(torv, buffer);
    torv.TORVSetPatternGenerator(1);
    const double dPattern = AllReadySeconds(torv, buffer);
    torv.TORVStop();
    torv.TORVClose();
    torv.TORVUninitialize();

    std::printf("Simulator, lines as fast as the host takes, 512 pixels, 8 MiB queue, 4 MiB per "
                "take (median of %d);\n"
                "integration 825 us but \"at 1 us\" (divider 1, integration 1 us)\n",
                kRuns);
    std::printf("  memcpy of the same bytes            %8.0f MB/s\n", MBps(dMemcpy));
    std::printf("  all ready data, scene               %8.0f MB/s  (%.2f x memcpy)\n", MBps(dScene),
                dMemcpy / dScene);
    std::printf("  all ready data, scene at 1 us       %8.0f MB/s  (%.2f x memcpy)\n",
                MBps(dSceneFullRate), dMemcpy / dSceneFullRate);
    std::printf("  all ready data, test pattern        %8.0f MB/s  (%.2f x memcpy)\n",
                MBps(dPattern), dMemcpy / dPattern);
    const double dLineBytes = 1024.0 * kLinesPerQueue;
    std::printf("  image by image, scene               %8.0f MB/s  (%.2f x memcpy)\n",
                MBps(dSceneLines, dLineBytes), MBps(dSceneLines, dLineBytes) / MBps(dMemcpy));
    std::printf("  a USB 3.0 bridge carries about           400 MB/s\n");
    return 0;
}
