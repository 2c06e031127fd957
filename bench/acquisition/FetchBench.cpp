// Throughput of FetchAllReadyData (copy into the ring, framing, storing lines,
// the stream statistics) on a stream of 514-sample lines taken 4 MiB per fetch,
// with recording off and with recording to files, each beside a plain memcpy
// of the same bytes; and what the statistics alone cost of a fetch.
//
//   vz_fetch_bench [--folder DIR]
//
// Recording writes 1 GiB into a new folder under DIR, which must be on the
// machine's disk (default: the benchmark's own folder in the build tree), and
// is stated as CPU time per GB written, since the disk's own speed bounds the
// wall-clock rate; the same into /dev/shm tells the recorder's cost from the
// disk's.
#include "Acquisition.h"
#include "BenchTiming.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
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

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto Seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

struct RecordingCost {
    bool bDone = false;
    double dWallSeconds = 0;
    double dCpuSeconds = 0; // user and system
    double dBytes = 0;
};

// nFetches fetches recording into a fresh folder under strParent, from the
// switch to the closed last file, whole (the last file's flush included).
RecordingCost RecordInto(const std::string& strParent, CAcquisition& acq, int nFetches) {
    std::string strTemplate = strParent + "/vz_fetch_bench_XXXXXX";
    if (mkdtemp(strTemplate.data()) == nullptr)
        return {};
    g_strAppFolder = strTemplate + "/";
    const double dCpuStart = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    acq.ToggleRecording();
    // As fast as the writer thread takes it: a fetch waits while its queue
    // holds more than a few blocks, so that every byte is written and the
    // same warm blocks are filled again, as in a recording that keeps up.
    const std::size_t nFewBlocks = 8 * CRecordWriter::kBlockBytes;
    for (int i = 0; i < nFetches; ++i) {
        while (acq.m_recordWriter.QueueBytes() - acq.m_recordWriter.FreeBytes() > nFewBlocks)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        acq.FetchAllReadyData();
    }
    acq.StopRecording();
    acq.WaitForRecorder();
    RecordingCost cost;
    cost.dWallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cost.dCpuSeconds = ProcessCpuSeconds() - dCpuStart;
    cost.dBytes = static_cast<double>(acq.Recorded().nBytes);
    cost.bDone = true;
    std::filesystem::remove_all(strTemplate);
    return cost;
}

void PrintRecording(const char* szWhere, const RecordingCost& cost, double dMemcpySeconds) {
    if (!cost.bDone) {
        std::printf("  fetch, recording to %s: no folder could be made there\n", szWhere);
        return;
    }
    const double dGB = cost.dBytes / 1e9;
    std::printf("  fetch, recording to %s\n", szWhere);
    std::printf("    %.2f GB/s wall clock, %.3f s CPU per GB (user + system; memcpy %.3f s "
                "per GB)\n",
                dGB / cost.dWallSeconds, cost.dCpuSeconds / dGB,
                dMemcpySeconds * 1e9 / kFetchBytes);
}

// The benchmark's own folder: in the build tree, on the machine's disk.
std::string OwnFolder() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : exe.parent_path().string();
}

} // namespace

int main(int argc, char** argv) {
    std::string strFolder;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--folder" && i + 1 < argc) {
            strFolder = argv[++i];
        } else {
            std::fprintf(stderr, "usage: vz_fetch_bench [--folder DIR]\n");
            return 2;
        }
    }
    if (strFolder.empty())
        strFolder = OwnFolder();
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
    const int nRecordingFetches = 256; // 1 GiB: 64 files
    const RecordingCost disk = RecordInto(strFolder, acq, nRecordingFetches);
    const RecordingCost shm = RecordInto("/dev/shm", acq, nRecordingFetches);

    std::printf("FetchAllReadyData, 514-sample lines, 4 MiB per fetch (median of %d)\n", nRuns);
    std::printf("  memcpy of the same bytes    %7.2f GB/s\n", GBps(dMemcpy));
    std::printf("  fetch, recording off        %7.2f GB/s  (%.2f x memcpy)\n", GBps(dFetch),
                dMemcpy / dFetch);
    std::printf("  of which stream statistics  %7.2f %%  (%d lines fed alone: %.1f us)\n",
                100 * dStats / dFetch, nLinesPerFetch, dStats * 1e6);
    PrintRecording(("disk, " + strFolder).c_str(), disk, dMemcpy);
    PrintRecording("memory, /dev/shm", shm, dMemcpy);
    std::printf("  lines stored                %u (statistics: %llu lines, %llu odd)\n",
                acq.m_nLineCount, static_cast<unsigned long long>(stats.Lines()),
                static_cast<unsigned long long>(stats.OddLines()));
    return 0;
}
