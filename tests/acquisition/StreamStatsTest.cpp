#include "StreamStats.h"
#include "AcquisitionFixture.h"

#include <gtest/gtest.h>

#include <chrono>

TEST(StreamStats, RatesOfEachIntervalAndTheLastMinuteOldestFirst) {
    CStreamStats stats;
    for (int i = 0; i < 300; ++i) {
        stats.OnLine(512);
        stats.OnBytes(1028);
    }
    const StreamRate rate = stats.Sample(0.5);
    EXPECT_DOUBLE_EQ(rate.dLinesPerSecond, 600);
    EXPECT_DOUBLE_EQ(rate.dBytesPerSecond, 600 * 1028);
    EXPECT_DOUBLE_EQ(stats.Sample(1).dLinesPerSecond, 0) << "the next interval starts empty";
    EXPECT_DOUBLE_EQ(stats.Sample(0).dLinesPerSecond, 0) << "an interval of no time";
    EXPECT_EQ(stats.Lines(), 300u);
    EXPECT_EQ(stats.Bytes(), 300u * 1028);

    for (int n = 1; n <= 70; ++n) {
        stats.OnLine(256);
        stats.Sample(1.0 / n); // n lines per second
    }
    ASSERT_EQ(stats.HistorySize(), STREAM_HISTORY_SECONDS);
    EXPECT_DOUBLE_EQ(stats.History(0).dLinesPerSecond, 11) << "the oldest of the last 60";
    EXPECT_DOUBLE_EQ(stats.History(STREAM_HISTORY_SECONDS - 1).dLinesPerSecond, 70);
}

TEST(StreamStats, RatesRunBetweenFetchesSoThatLumpsDoNotAliasWithTheSecond) {
    using namespace std::chrono_literals;
    const auto t0 = std::chrono::steady_clock::now();
    CStreamStats stats;
    const auto fetch = [&stats](std::chrono::steady_clock::time_point when) {
        for (int i = 0; i < 100; ++i)
            stats.OnLine(512);
        stats.OnBytes(100 * 1028);
        stats.OnFetched(when);
    };
    fetch(t0);
    EXPECT_DOUBLE_EQ(stats.Sample(1).dLinesPerSecond, 100) << "nothing to measure from yet";
    // A steady 500 lines a second, taken every 200 ms: four lumps fall into
    // one second, six into the next.
    for (auto t : {200ms, 400ms, 600ms, 800ms})
        fetch(t0 + t);
    EXPECT_DOUBLE_EQ(stats.Sample(1).dLinesPerSecond, 500);
    for (auto t : {1000ms, 1200ms, 1400ms, 1600ms, 1800ms, 2000ms})
        fetch(t0 + t);
    const StreamRate rate = stats.Sample(1);
    EXPECT_DOUBLE_EQ(rate.dLinesPerSecond, 500);
    EXPECT_DOUBLE_EQ(rate.dBytesPerSecond, 500 * 1028);
    EXPECT_DOUBLE_EQ(stats.Sample(1).dLinesPerSecond, 0) << "a second without a fetch";
}

TEST(StreamStats, OddLinesCountAgainstTheExpectedWidth) {
    struct Case {
        int nExpected;
        uint64_t nOdd;
        int nLastOdd;
    };
    // Lengths fed: 512, 256, 511, 0, 600, 512.
    for (const Case& c : {Case{STREAM_ANY_WIDTH, 3, 600}, Case{512, 4, 600}, Case{256, 5, 512}}) {
        SCOPED_TRACE(c.nExpected);
        CStreamStats stats;
        stats.SetExpectedLength(c.nExpected);
        for (int nLength : {512, 256, 511, 0, 600, 512})
            stats.OnLine(nLength);
        EXPECT_EQ(stats.OddLines(), c.nOdd);
        EXPECT_EQ(stats.LastOddLength(), c.nLastOdd);
        EXPECT_EQ(stats.CleanRun(), c.nExpected == 256 ? 0u : 1u);
        EXPECT_EQ(stats.OddLengths()[512], c.nExpected == 256 ? 2u : 0u);
        EXPECT_EQ(stats.OddLengths()[511], 1u);
        EXPECT_EQ(stats.Lengths()[512], 2u) << "every line, odd or not";
    }
}

TEST(StreamStats, LengthsAreCountedEachLongerOneInTheLastBinAndResetKeepsTheExpectation) {
    CStreamStats stats;
    stats.SetExpectedLength(256);
    for (int nLength : {0, 256, 256, 1024, 1025, 70000})
        stats.OnLine(nLength);
    stats.Sample(1);
    EXPECT_EQ(stats.Lengths()[0], 1u);
    EXPECT_EQ(stats.Lengths()[256], 2u);
    EXPECT_EQ(stats.Lengths()[1024], 1u);
    EXPECT_EQ(stats.Lengths()[STREAM_LENGTH_BINS - 1], 2u);

    stats.Reset();
    EXPECT_EQ(stats.Lines(), 0u);
    EXPECT_EQ(stats.Lengths()[256], 0u);
    EXPECT_EQ(stats.HistorySize(), 0);
    stats.OnLine(512);
    EXPECT_EQ(stats.OddLines(), 1u) << "still expecting 256";
}

TEST_F(AcquisitionTest, FetchesFeedTheStreamStatistics) {
    const std::vector<uint16_t> stream = StreamOf({Ramp(512), Ramp(300)});
    m_fake.AppendStream(stream);
    m_acq.FetchAllReadyData();
    EXPECT_EQ(m_acq.m_streamStats.Lines(), 2u);
    EXPECT_EQ(m_acq.m_streamStats.Bytes(), 2 * stream.size()) << "every byte taken, markers too";
    EXPECT_EQ(m_acq.m_streamStats.LastOddLength(), 300);

    StartAt(RING_SAMPLES - 5); // a take in two calls
    m_fake.AppendStream(stream);
    m_acq.FetchAllReadyData();
    EXPECT_EQ(m_acq.m_streamStats.Bytes(), 4 * stream.size());

    m_fake.QueueLine(Ramp(256));
    m_acq.FetchImageByImage();
    EXPECT_EQ(m_acq.m_streamStats.Bytes(), 4 * stream.size() + 512);
    EXPECT_EQ(m_acq.m_streamStats.Lengths()[256], 1u);
}
