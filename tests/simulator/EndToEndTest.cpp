// The program's acquisition core fetching from the simulator, in both modes.
#include "Acquisition.h"
#include "SimulatorLibrary.h"

#include <gtest/gtest.h>

namespace {

// The lines stored since the reset, oldest first, must be consecutive test
// pattern lines of 512 samples.
void ExpectStoredPatternLines(const CAcquisition& acq) {
    ASSERT_GT(acq.m_nLineCount, 10u);
    ASSERT_LE(acq.m_nLineCount, static_cast<uint32_t>(LINE_STORE_SLOTS));
    for (uint32_t i = 0; i < acq.m_nLineCount; ++i) {
        ASSERT_EQ(g_nLineLength[i], 512) << "slot " << i;
        ASSERT_TRUE(IsPatternLine(g_wLineStore[i], 512)) << "slot " << i;
        if (i > 0) {
            ASSERT_EQ(PatternNumber(g_wLineStore[i]), PatternNumber(g_wLineStore[i - 1]) + 1)
                << "slot " << i;
        }
    }
}

TEST(EndToEnd, AllReadyDataFetchesFrameTheSimulatorsLines) {
    OpenDevice({{"TORVSIM_LINE_RATE", "host"}, {"TORVSIM_QUEUE_BYTES", "1M"}});
    CAcquisition acq(Torv());
    Torv().TORVSetPatternGenerator(1);
    Torv().TORVStart();
    EXPECT_TRUE(acq.FetchAllReadyData());
    EXPECT_TRUE(acq.FetchAllReadyData());
    ExpectStoredPatternLines(acq);
    EXPECT_EQ(PatternNumber(g_wLineStore[0]), 0u);
}

TEST(EndToEnd, ImageByImageFetchesTakeEveryLine) {
    OpenDevice({{"TORVSIM_LINE_RATE", "host"}, {"TORVSIM_QUEUE_BYTES", "1M"}});
    CAcquisition acq(Torv());
    // Time stands still: a slow machine's fetch is not cut short by its budget.
    acq.m_pfnNow = [] { return std::chrono::steady_clock::time_point{}; };
    Torv().TORVSetPatternGenerator(1);
    Torv().TORVStart();
    // Each fetch drains the queue until it is found empty; the next finds it full.
    EXPECT_TRUE(acq.FetchImageByImage());
    EXPECT_EQ(acq.m_nLineCount, (1u << 20) / 1028);
    EXPECT_TRUE(acq.FetchImageByImage());
    EXPECT_EQ(acq.m_nLineCount, 2 * ((1u << 20) / 1028));
    ExpectStoredPatternLines(acq);
}

} // namespace
