// A recording replayed through the built library and fetched by the program's
// acquisition core, in both fetch modes: the line store gets its lines.
#include "Acquisition.h"
#include "SimulatorLibrary.h"
#include "TestRecordings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class ReplayFetched : public ::testing::Test {
protected:
    // 3000 lines of lengths from 0 to 529 (some empty, some too long for the
    // queue), after a few samples from before the first marker, in three files
    // cut anywhere; replayed at 100,000 lines/s.
    void SetUp() override {
        std::vector<std::size_t> lengths;
        for (std::size_t i = 0; i < 3000; ++i)
            lengths.push_back(i * 37 % 530);
        m_recorded = VariedLines(lengths);
        const Bytes stream = Joined({BytesOf({5, 6, 0xAAAA}), StreamOf(m_recorded)});
        const std::size_t nThird = stream.size() / 3 & ~std::size_t{1};
        WriteRecording(m_folder, stream, {nThird, 2 * nThird});
        OpenDevice({{"TORVSIM_LINE_RATE", "100000"},
                    {"TORVSIM_QUEUE_BYTES", "8M"},
                    {"TORVSIM_REPLAY", m_folder.Path().string()}});
    }
    void TearDown() override { RestartDriver(); }

    // Fetches until the replay has ended and nothing is left ready.
    void FetchUntilTheReplayEnds(CAcquisition& acq, bool (CAcquisition::*pfnFetch)()) {
        ASSERT_TRUE(Torv().TORVStart());
        bool bEnded = false;
        for (int nRound = 0; nRound < 1000; ++nRound) {
            (acq.*pfnFetch)();
            bEnded = bEnded || TakeDebugText().find("Replay ended: 3000 lines delivered") !=
                                   std::string::npos;
            int nReady = -1;
            if (bEnded && Torv().TORVGetTotalCaptureBytes(&nReady) && nReady == 0)
                return;
        }
        FAIL() << "the replay did not end";
    }

    static void ExpectStored(const CAcquisition& acq, const std::vector<SampleLine>& expected) {
        ASSERT_EQ(acq.m_nLineCount, expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(g_nLineLength[i], static_cast<int32_t>(expected[i].size())) << "line " << i;
            ASSERT_TRUE(std::equal(expected[i].begin(), expected[i].end(), g_wLineStore[i]))
                << "line " << i;
        }
    }

    CTempFolder m_folder;
    std::vector<SampleLine> m_recorded;
};

TEST_F(ReplayFetched, AllReadyDataStoresEveryLineThatANextMarkerCloses) {
    CAcquisition acq(Torv());
    FetchUntilTheReplayEnds(acq, &CAcquisition::FetchAllReadyData);
    // The last line has no marker after it: the program cannot tell it is whole.
    std::vector<SampleLine> expected = CutTo512(m_recorded);
    expected.pop_back();
    ExpectStored(acq, expected);
}

TEST_F(ReplayFetched, ImageByImageStoresEveryLineWithSamples) {
    CAcquisition acq(Torv());
    FetchUntilTheReplayEnds(acq, &CAcquisition::FetchImageByImage);
    std::vector<SampleLine> expected = CutTo512(m_recorded);
    std::erase(expected, SampleLine{});
    ExpectStored(acq, expected);
}

} // namespace
