/*
 * Checks that acquisition hands fetched lines to its pixel statistics only while m_bPixelStats is
 * set, in both fetch modes.
 */
#include "AcquisitionFixture.h"

namespace {

// Both fetch modes hand their lines to the statistics while switched on.
TEST_F(AcquisitionTest, FetchesFeedThePixelStatisticsWhileSwitchedOn) {
    m_acq.m_pixelStats.SetWidth(4);
    m_fake.AppendStream(StreamOf({{1, 2, 3, 4}, {5, 6, 7}}));
    m_acq.FetchAllReadyData();
    EXPECT_EQ(m_acq.m_pixelStats.Lines(), 0u) << "switched off";

    m_acq.m_bPixelStats = true;
    m_fake.AppendStream(StreamOf({{10, 20, 30, 40}, {1, 2}}));
    m_acq.FetchAllReadyData();
    m_acq.m_nFetchMode = FETCH_IMAGE_BY_IMAGE;
    m_fake.QueueLine({30, 40, 50, 60});
    m_acq.FetchImageByImage();

    // Two lines count, 10,20,30,40 from the stream and 30,40,50,60 queued; the two-sample line is
    // skipped for its width.
    EXPECT_EQ(m_acq.m_pixelStats.Lines(), 2u);
    EXPECT_EQ(m_acq.m_pixelStats.Sums().sum, (std::vector<uint64_t>{40, 60, 80, 100}));
}

} // namespace
