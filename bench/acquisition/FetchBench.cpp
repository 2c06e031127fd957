// Throughput of FetchAllReadyData (copy into the ring, framing, storing lines,
// the stream statistics) on a stream of 514-sample lines taken 4 MiB per fetch,
// with recording off and with recording to a file, each beside a plain memcpy
// of the same bytes; and what the statistics alone cost of a fetch.
#include "Acquisition.h"
#include "BenchTiming.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

constexpr int kFetchBytes = 4 * 1024 * 1024;
constexpr int kLineSamples = 514; // marker pair and 512 samples

// An endless stream of lines, as a library with 4 MiB always ready hands it out.
std::vector<uint16_t> g_source;
std::size_t g_nSourcePos = 0;

TORVBOOL ReadyBytes(int* pnBytes) {
    *pnBytes = kFetchBytes;
    return true;
}

TORVBOOL CopyReady(void* pBuffer, int nBytes) {
    auto* pOut = static_cast<uint8_t*>(pBuffer);
    const auto* pSource = reinterpret_cast<const uint8_t*>(g_source.data());
    const std::size_t nSourceBytes = g_source.size() * 2;
    while (nBytes > 0) {
        const std::size_t n = std::min<std::size_t>(nBytes, nSourceBytes - g_nSourcePos);
        std::memcpy(pOut, pSource + g_nSourcePos, n);
        pOut += n;
        nBytes -= static_cast<int>(n);
        g_nSourcePos = (g_nSourcePos + n) % nSourceBytes;
    }
    return true;
}

void MakeSource() {
    const int nLines = 2 * kFetchBytes / (kLineSamples * 2) + 1;
    g_source.resize(static_cast<std::size_t>(nLines) * kLineSamples);
    for (int i = 0; i < nLines; ++i) {
        uint16_t* pLine = g_source.data() + static_cast<std::size_t>(i) * kLineSamples;
        pLine[0] = LINE_MARKER_FIRST;
        pLine[1] = LINE_MARKER_SECOND;
        for (int k = 2; k < kLineSamples; ++k)
            pLine[k] = static_cast<uint16_t>((i * 31 + k * 97) & 0x3FFF);
    }
}

double GBps(double dSeconds) {
    return kFetchBytes / dSeconds / 1e9;
}

// Median seconds of a fetch while recording into a fresh folder under
// szParent; 0 when no folder can be made there.
double MedianFetchRecordingInto(const char* szParent, CAcquisition& acq, int nRuns) {
    std::string strTemplate = std::string(szParent) + "/vz_fetch_bench_XXXXXX";
    if (mkdtemp(strTemplate.data()) == nullptr)
        return 0;
    g_strAppFolder = strTemplate + "/";
    acq.ToggleRecording();
    const double dSeconds = MedianSeconds(nRuns, [&] { acq.FetchAllReadyData(); });
    acq.StopRecording();
    std::filesystem::remove_all(strTemplate);
    return dSeconds;
}

} // namespace

int main() {
    MakeSource();
    TorvApi api;
    api.TORVGetTotalCaptureBytes = &ReadyBytes;
    api.TORVCaptureBuffer = &CopyReady;
    CAcquisition acq(api);
    const int nRuns = 64;

    std::vector<uint8_t> destination(kFetchBytes);
    const double dMemcpy = MedianSeconds(
        nRuns, [&] { std::memcpy(destination.data(), g_source.data(), kFetchBytes); });
    const double dFetch = MedianSeconds(nRuns, [&] { acq.FetchAllReadyData(); });

    // The statistics fed what one fetch feeds them: each stored line's length
    // and the bytes taken. The empty asm makes every line's counts reach
    // memory, as they do in the fetch, instead of being summed up in registers.
    const int nLinesPerFetch = kFetchBytes / (kLineSamples * 2);
    CStreamStats stats;
    const double dStats = MedianSeconds(nRuns, [&] {
        for (int i = 0; i < nLinesPerFetch; ++i) {
            stats.OnLine(g_nLineLength[i % LINE_STORE_SLOTS]);
            asm volatile("" : : "r"(&stats) : "memory");
        }
        stats.OnBytes(kFetchBytes);
    });

    // Recording into a folder on disk, and into memory (/dev/shm) to tell the
    // recorder's own cost from the disk's.
    const double dFetchRecording = MedianFetchRecordingInto("/tmp", acq, nRuns);
    const double dFetchRecordingShm = MedianFetchRecordingInto("/dev/shm", acq, nRuns);

    std::printf("FetchAllReadyData, 514-sample lines, 4 MiB per fetch (median of %d)\n", nRuns);
    std::printf("  memcpy of the same bytes    %7.2f GB/s\n", GBps(dMemcpy));
    std::printf("  fetch, recording off        %7.2f GB/s  (%.2f x memcpy)\n", GBps(dFetch),
                dMemcpy / dFetch);
    std::printf("  of which stream statistics  %7.2f %%  (%d lines fed alone: %.1f us)\n",
                100 * dStats / dFetch, nLinesPerFetch, dStats * 1e6);
    std::printf("  fetch, recording to /tmp    %7.2f GB/s  (%.2f x memcpy)\n",
                GBps(dFetchRecording), dMemcpy / dFetchRecording);
    if (dFetchRecordingShm > 0)
        std::printf("  fetch, recording to /dev/shm %6.2f GB/s  (%.2f x memcpy)\n",
                    GBps(dFetchRecordingShm), dMemcpy / dFetchRecordingShm);
    std::printf("  lines stored                %u (statistics: %llu lines, %llu odd)\n",
                acq.m_nLineCount, static_cast<unsigned long long>(stats.Lines()),
                static_cast<unsigned long long>(stats.OddLines()));
    return 0;
}
