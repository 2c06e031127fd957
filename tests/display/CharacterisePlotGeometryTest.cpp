// The "Characterise" plots' geometry: the points' extremes on the plot's
// edges, the gain line from the dark level to saturation, and the SNR and
// deviation kept to the points where they mean something.
#include "CharacterisePlotGeometry.h"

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

} // namespace

TEST(CharacterisePlotGeometry, PointsSpanTheScalesAndTheGainLineRunsOverTheFitsRange) {
    const XyPlotData data = PhotonTransferPlotData(Points(), nullptr);
    ASSERT_EQ(data.series.size(), 2u) << "bright and dark, no fit before the results";
    const XyPlot plot = MakeXyPlot(640, 400, data);
    const XyTrace& bright = plot.traces[0];
    ASSERT_EQ(bright.points.size(), 10u);
    for (const TracePoint& p : bright.points) {
        EXPECT_GE(p.x, plot.area.left);
        EXPECT_LE(p.x, plot.area.right);
        EXPECT_GE(p.y, plot.area.top);
        EXPECT_LE(p.y, plot.area.bottom);
    }
    EXPECT_LT(bright.points[3].y, bright.points[0].y) << "more variance higher up";

    const PhotonTransferResults results = Results();
    ASSERT_TRUE(results.bValid) << results.strReason;
    const XySeries fit = PhotonTransferPlotData(Points(), &results).series.back();
    // From the shortest time's dark to 70 % of the 400 DN above dark.
    ASSERT_EQ(fit.points.size(), 2u);
    EXPECT_DOUBLE_EQ(fit.points[0].x, 10);
    EXPECT_DOUBLE_EQ(fit.points[0].y, 4);
    EXPECT_DOUBLE_EQ(fit.points[1].x, 290);
    EXPECT_DOUBLE_EQ(fit.points[1].y, 144);
}

TEST(CharacterisePlotGeometry, SnrStopsAtSaturationAndTheDeviationKeepsToTheFitRange) {
    const PhotonTransferResults results = Results();
    const XySeries snr = SnrPlotData(Points(), results).series.front();
    EXPECT_EQ(snr.points.size(), 8u) << "nothing past the variance peak";
    const XySeries deviation = DeviationPlotData(Points(), results).series.front();
    // 5 % to 95 % of 400 DN: 20 to 380 DN, 50 to 350, on the line.
    ASSERT_EQ(deviation.points.size(), 7u);
    for (const XyPoint& p : deviation.points)
        EXPECT_NEAR(p.y, 0, 1e-9);
    EXPECT_EQ(DescribeSeries(snr).rfind("SNR, 8 points: x 50 to 400", 0), 0u)
        << DescribeSeries(snr);
}

// Each legend name has its series' swatch just left of it on its row, inside
// the plot: a line for a line, a marker for markers, in the series' colour.
TEST(CharacterisePlotGeometry, EveryLegendNameHasItsSeriesSwatchBesideIt) {
    const PhotonTransferResults results = Results();
    const XyPlotData data = PhotonTransferPlotData(Points(), &results);
    ASSERT_EQ(data.series.size(), 3u) << "bright, dark and the gain line";
    const XyPlot plot = MakeXyPlot(640, 400, data);
    ASSERT_EQ(plot.swatches.size(), data.series.size());
    for (std::size_t i = 0; i < data.series.size(); ++i) {
        const XySeries& series = data.series[i];
        SCOPED_TRACE(series.strName);
        const XyLegendSwatch& swatch = plot.swatches[i];
        EXPECT_EQ(swatch.nColour, series.nColour);
        EXPECT_EQ(swatch.bLine, series.bLine);
        const auto name =
            std::find_if(plot.texts.begin(), plot.texts.end(),
                         [&](const PlotText& t) { return t.strText == series.strName; });
        ASSERT_NE(name, plot.texts.end());
        EXPECT_EQ(swatch.from.y, swatch.to.y);
        EXPECT_GT(swatch.from.y, name->box.top);
        EXPECT_LT(swatch.from.y, name->box.top + name->box.height);
        EXPECT_LT(swatch.to.x, name->box.left) << "left of the name";
        EXPECT_GT(swatch.to.x, swatch.from.x);
        EXPECT_GT(swatch.from.x, plot.area.left);
    }
    EXPECT_GT(plot.swatches[1].from.y, plot.swatches[0].from.y) << "one row each";
}
