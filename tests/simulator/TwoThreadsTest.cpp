// The program's two threads at once: the user-interface thread commands,
// fetches and reads registers while the monitor thread polls state, debug text
// and counters and runs a capture to file. Run under ThreadSanitizer.
#include "SimulatorLibrary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace {

TEST(TwoThreads, CommandsFetchesAndMonitorPollsAtOnce) {
    char szTemplate[] = "/tmp/vz_simulator_threads_XXXXXX";
    ASSERT_NE(::mkdtemp(szTemplate), nullptr);
    OpenDevice({{"TORVSIM_LINE_RATE", "host"},
                {"TORVSIM_QUEUE_BYTES", "256K"},
                {"TORVSIM_CAPTURE_DIR", szTemplate}});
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
    std::filesystem::remove_all(szTemplate);

    EXPECT_EQ(nCaptureResult, 1);
    EXPECT_GT(nTaken, 1'000'000u);
    EXPECT_GT(nLines, 10u);
    EXPECT_GT(nPolls, 3);
}

} // namespace
