// The program's two threads at once: the user-interface thread commands,
// fetches and reads registers while the monitor thread polls state, debug text
// and counters and runs a capture to file; a cable pulled under both. Run under
// ThreadSanitizer.
#include "SimulatorLibrary.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include "CaptureFile.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

TEST(TwoThreads, CommandsFetchesAndMonitorPollsAtOnce) {
    const CTempFolder capture;
    OpenDevice({{"TORVSIM_LINE_RATE", "host"},
                {"TORVSIM_QUEUE_BYTES", "256K"},
                {"TORVSIM_CAPTURE_DIR", capture.Path().string()}});
    const TorvApi& t = Torv();
    t.TORVSetPatternGenerator(1);
    t.TORVStart();

    std::atomic<bool> bDone{false};
    std::atomic<int> nCaptureResult{-1};
    std::atomic<int> nPolls{0};
    std::thread monitor([&] {
        char szText[4096];
        while (!bDone) {
            int nState = 0;
            t.TORVGetDeviceState(&nState);
            szText[0] = '\0';
            t.TORVGetDebugInformation(szText, sizeof(szText));
            uint32_t nKilobytes = 0;
            t.TORVGetDebugStream(&nKilobytes, 4);
            int nChannel0 = 0;
            t.TORVGetAtoDChannel0(&nChannel0);
            if (nPolls++ == 3)
                nCaptureResult = t.TORVCaptureToFile(3000, nullptr);
        }
    });

    std::vector<uint8_t> buffer(300'000);
    std::size_t nTaken = 0;
    std::size_t nLines = 0;
    for (int i = 0; i < 200 || nCaptureResult < 0; ++i) {
        int nReady = 0;
        if (t.TORVGetTotalCaptureBytes(&nReady)) {
            const int nPiece = std::min<int>(nReady, static_cast<int>(buffer.size())) - i % 3;
            if (nPiece > 0 && t.TORVCaptureBuffer(buffer.data(), nPiece))
                nTaken += static_cast<std::size_t>(nPiece);
        }
        int nValue = 0;
        t.TORVSetExposureTime(800 + i);
        t.TORVGetExposureTime(&nValue);
        unsigned char status[48];
        t.TORVGetRegisters(status, 48, 0);
        if (i % 50 == 0) {
            t.TORVStop();
            t.TORVStart();
        }
        int nBytes = 0;
        uint16_t line[512];
        if (t.TORVGetCaptureBytes(&nBytes) && t.TORVCapture(line, nBytes))
            nLines += IsPatternLine(line, 512) ? 1 : 0;
    }
    bDone = true;
    monitor.join();
    t.TORVClose();

    EXPECT_EQ(nCaptureResult, 1);
    EXPECT_GT(nTaken, 1'000'000u);
    EXPECT_GT(nLines, 10u);
    EXPECT_GT(nPolls, 3);
}

// The file the capture to file writes holds records beyond its header.
bool CaptureFileHoldsRecords(const char* szFolder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(szFolder, error))
        if (entry.file_size(error) > 16 && !error)
            return true;
    return false;
}

// The pull is noticed by whichever thread looks first; the capture to file on
// the monitor thread fails and leaves whole records in an incomplete file. The
// cable is pulled by the fetching thread's first firmware version call, made
// once the capture to file has written records.
TEST(TwoThreads, ACablePulledWhileOneThreadFetchesAndTheOtherWritesAFile) {
    const CTempFolder capture;
    OpenDevice({{"TORVSIM_LINE_RATE", "20000"},
                {"TORVSIM_QUEUE_BYTES", "256K"},
                {"TORVSIM_UNPLUG", "TORVGetFirmwareVersion#1"},
                {"TORVSIM_CAPTURE_DIR", capture.Path().string()}});
    const TorvApi& t = Torv();
    t.TORVSetPatternGenerator(1);
    t.TORVStart();

    std::atomic<int> nCaptureResult{-1};
    std::thread monitor([&] { nCaptureResult = t.TORVCaptureToFile(1'000'000, nullptr); });
    // Only a safety net should the capture or the pull never come; nothing is timed.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int nState = -1;
    bool bPulled = false;
    std::vector<uint8_t> buffer(1 << 16);
    while ((nCaptureResult < 0 || nState != 1) && std::chrono::steady_clock::now() < giveUp) {
        int nReady = 0;
        if (t.TORVGetTotalCaptureBytes(&nReady) && nReady > 0)
            t.TORVCaptureBuffer(buffer.data(), std::min<int>(nReady, 1 << 16));
        t.TORVGetDeviceState(&nState);
        if (!bPulled && nState == 4 && CaptureFileHoldsRecords(capture.Path().c_str())) {
            char szVersion[128];
            t.TORVGetFirmwareVersion(szVersion, sizeof(szVersion));
            bPulled = true;
        }
    }
    EXPECT_TRUE(bPulled) << "the capture to file never wrote a record";
    monitor.join();
    int nReady = 0;
    EXPECT_FALSE(t.TORVGetTotalCaptureBytes(&nReady));
    const std::vector<std::filesystem::path> files{
        std::filesystem::directory_iterator(capture.Path()), std::filesystem::directory_iterator()};
    std::optional<CaptureFileSummary> summary;
    if (files.size() == 1)
        summary = SummariseCaptureFile(files[0]);
    RestartDriver();

    EXPECT_EQ(files.size(), 1u);
    EXPECT_EQ(nState, 1);
    EXPECT_EQ(nCaptureResult, 0);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->nHeaderLines, 0u);
    EXPECT_TRUE(summary->bWholeRecords);
}

} // namespace
