// The characterisation's charts, one set for the dialog and the report: the
// gain line over the gain fit's own range, the SNR up to saturation on
// logarithmic axes, the deviation the analysis's own, and no fitted line
// before there are figures.
#include "PhotonTransferCharts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Signal 50 DN per 10 us over a dark level of 10 DN, shot noise at K = 0.5,
// saturated at 400 DN from the eighth point on: as the analysis reduces it.
std::vector<PhotonTransferPoint> Points() {
    std::vector<PhotonTransferPoint> points;
    for (int i = 1; i <= 10; ++i) {
        const double dSignal = std::min(i, 8) * 50.0;
        points.push_back({10.0 * i, 10 + dSignal, i <= 8 ? 0.5 * dSignal + 4 : 1.0, 10, 4});
    }
    return points;
}

PhotonTransferResults Results() {
    PhotonTransferInput input;
    input.points = Points();
    return AnalysePhotonTransfer(input);
}

std::vector<std::string> Names(const Chart& chart) {
    std::vector<std::string> names;
    for (const ChartSeries& series : chart.series)
        names.push_back(series.strName);
    return names;
}

} // namespace

TEST(PhotonTransferCharts, BeforeTheFiguresOnlyTheMeasuredPointsAreShown) {
    const PhotonTransferCharts charts = MakePhotonTransferCharts(Points(), nullptr);
    EXPECT_EQ(Names(charts.transfer), (std::vector<std::string>{"bright", "dark"}));
    EXPECT_EQ(charts.transfer.series[0].points.size(), 10u);
    EXPECT_EQ(Names(charts.linearity), std::vector<std::string>{"signal"});
    EXPECT_TRUE(charts.deviation.series.empty());

    PhotonTransferResults failed = Results();
    failed.bValid = false;
    EXPECT_EQ(Names(MakePhotonTransferCharts(Points(), &failed).transfer).size(), 2u)
        << "results without figures draw no fit";
    EXPECT_TRUE(MakePhotonTransferCharts({}, nullptr).transfer.series.empty());
}

TEST(PhotonTransferCharts, TheGainLineRunsOverTheFitsRangeFromTheDarkLevel) {
    const PhotonTransferResults results = Results();
    ASSERT_TRUE(results.bValid) << results.strReason;
    const Chart transfer = MakePhotonTransferCharts(Points(), &results).transfer;
    ASSERT_EQ(transfer.series.size(), 3u);
    const ChartSeries& fit = transfer.series.back();
    EXPECT_EQ(fit.strName, "K = 0.5000 DN/e-");
    EXPECT_EQ(fit.role, SeriesRole::Fit);
    // From the shortest time's dark to 70 % of the 400 DN above dark.
    ASSERT_EQ(fit.points.size(), 2u);
    EXPECT_DOUBLE_EQ(fit.points[0].x, 10);
    EXPECT_DOUBLE_EQ(fit.points[0].y, 4);
    EXPECT_DOUBLE_EQ(fit.points[1].x, 290);
    EXPECT_DOUBLE_EQ(fit.points[1].y, 144);
    EXPECT_DOUBLE_EQ(transfer.x.dLow, 0);
    EXPECT_DOUBLE_EQ(transfer.x.dHigh, 500) << "the brightest mean, 410 DN, in round steps";
}

TEST(PhotonTransferCharts, SnrStopsAtSaturationAndTheDeviationIsTheAnalysissOwn) {
    const PhotonTransferResults results = Results();
    const PhotonTransferCharts charts = MakePhotonTransferCharts(Points(), &results);
    ASSERT_EQ(Names(charts.snr), (std::vector<std::string>{"SNR", "shot and dark noise"}));
    EXPECT_EQ(charts.snr.series[0].points.size(), 8u) << "nothing past the variance peak";
    EXPECT_TRUE(charts.snr.x.bLogarithmic && charts.snr.y.bLogarithmic);
    EXPECT_DOUBLE_EQ(charts.snr.x.dLow, 10);
    EXPECT_DOUBLE_EQ(charts.snr.x.dHigh, 1000);

    // 5 % to 95 % of 400 DN: 20 to 380 DN, 50 to 350, on the line.
    ASSERT_EQ(charts.deviation.series.size(), 1u);
    const std::vector<ChartPoint>& deviation = charts.deviation.series[0].points;
    ASSERT_EQ(deviation.size(), results.linearity.size());
    ASSERT_EQ(deviation.size(), 7u);
    for (std::size_t i = 0; i < deviation.size(); ++i) {
        EXPECT_DOUBLE_EQ(deviation[i].x, results.linearity[i].dExposureUs);
        EXPECT_DOUBLE_EQ(deviation[i].y, results.linearity[i].dDeviationPercent);
    }
    const ChartSeries& line = charts.linearity.series.back();
    EXPECT_EQ(line.strName, "fitted line");
    ASSERT_EQ(line.points.size(), 2u);
    EXPECT_DOUBLE_EQ(line.points[1].x, 80) << "to the saturation point";
}
