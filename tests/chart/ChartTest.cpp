// Charts as data: round scale steps, axes that span the points (and 0 on a
// linear one, decades on a logarithmic one), series without points left out,
// and what a screen reader is told.
#include "Chart.h"
#include "ChartScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The axis kind is chosen from the flag, so one table of cases covers both linear and logarithmic
// axes.
ChartAxis Axis(const char* szTitle, bool bLogarithmic) {
    return bLogarithmic ? LogarithmicAxis(szTitle) : LinearAxis(szTitle);
}

} // namespace

TEST(ChartScale, TopsAreOneTwoOrFiveTimesAPowerOfTen) {
    // Each pair is (largest value, expected top). Zero and negatives give 1, and a value already
    // 1, 2 or 5 times a power of ten stays, as with 1 giving 1. Anything above moves to the next
    // step: 1.01 gives 2 and 401.6 gives 500.
    const std::pair<double, double> cases[] = {{0, 1},       {-3, 1},       {0.3, 0.5},
                                               {1, 1},       {1.01, 2},     {4.9, 5},
                                               {60000, 1e5}, {390625, 5e5}, {401.6, 500}};
    for (const auto& [dMax, dTop] : cases)
        EXPECT_DOUBLE_EQ(NiceCeiling(dMax), dTop) << dMax;
}

TEST(Chart, AxesSpanThePointsInRoundStepsOrWholeDecades) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* szWhat;
        bool bLogarithmic;
        std::vector<ChartPoint> points; // x and y alike
        double dLow, dHigh, dStep;
        std::size_t nTicks;
    };
    // Each case's points serve as both x and y, so both axes are checked against one expectation.
    // For 120 to 480, the step is 100 and the ends are 0 and 500, giving 6 ticks. For -3.2 to 1.1,
    // the step is 1 and the ends are -4 and 2, giving 7 ticks. A single 0, or only NaN, falls back
    // to 0 to 1 in steps of 0.2. On logarithmic axes, 3 to 450 widens to the decades 1 to 1000,
    // which gives 4 ticks.
    const Case cases[] = {
        {"linear, from 0", false, {{120, 120}, {480, 480}}, 0, 500, 100, 6},
        {"linear, below 0", false, {{-3.2, -3.2}, {1.1, 1.1}}, -4, 2, 1, 7},
        {"linear, one value", false, {{0, 0}}, 0, 1, 0.2, 6},
        {"linear, no finite point", false, {{kNaN, kNaN}}, 0, 1, 0.2, 6},
        {"logarithmic", true, {{3, 3}, {450, 450}}, 1, 1000, 10, 4},
        {"logarithmic, within a decade", true, {{10, 10}}, 10, 100, 10, 2},
        {"logarithmic, 0 and below left out", true, {{-5, -5}, {0, 0}, {0.02, 0.02}, {7, 7}},
         0.01, 10, 10, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        const Chart chart = MakeChart("t", Axis("x", c.bLogarithmic), Axis("y", c.bLogarithmic),
                                      {{"s", SeriesRole::Measured, c.points}});
        // The same expectations apply to both axes. The first and last ticks must equal the axis
        // ends, which AxisFraction maps to 0 and 1.
        for (const ChartAxis* pAxis : {&chart.x, &chart.y}) {
            EXPECT_DOUBLE_EQ(pAxis->dLow, c.dLow);
            EXPECT_DOUBLE_EQ(pAxis->dHigh, c.dHigh);
            EXPECT_DOUBLE_EQ(pAxis->dStep, c.dStep);
            ASSERT_EQ(pAxis->ticks.size(), c.nTicks);
            EXPECT_DOUBLE_EQ(pAxis->ticks.front(), c.dLow);
            EXPECT_DOUBLE_EQ(pAxis->ticks.back(), c.dHigh);
            EXPECT_DOUBLE_EQ(AxisFraction(*pAxis, c.dLow), 0);
            EXPECT_DOUBLE_EQ(AxisFraction(*pAxis, c.dHigh), 1);
        }
    }
}

// Empty series are dropped whatever their role, so only "b" keeps its place.
TEST(Chart, SeriesWithoutPointsAreLeftOutOfTheChartAndItsLegend) {
    const Chart chart = MakeChart("t", LinearAxis("x"), LinearAxis("y"),
                                  {{"a", SeriesRole::Measured, {}},
                                   {"b", SeriesRole::Secondary, {{1, 2}}},
                                   {"c", SeriesRole::Fit, {}}});
    ASSERT_EQ(chart.series.size(), 1u);
    EXPECT_EQ(chart.series[0].strName, "b");
}

TEST(Chart, TickLabelsAndDescriptionsReadAsNumbers) {
    const Chart chart = MakeChart("t", LinearAxis("x"), LogarithmicAxis("y"),
                                  {{"SNR", SeriesRole::Measured, {{50, 7.071}, {400, 20}}}});
    EXPECT_EQ(TickLabel(chart.x, 0), "0");
    EXPECT_EQ(TickLabel(chart.x, 400), "400");
    EXPECT_EQ(TickLabel(chart.y, 1), "1");
    EXPECT_EQ(TickLabel(chart.y, 100), "100");
    // The value lies outside the axis; TickLabel only formats it, writing thousands as "k".
    EXPECT_EQ(TickLabel(chart.y, 1e5), "100 k") << "in few characters";
    EXPECT_EQ(TickLabel(chart.x, 62500), "62.5 k");
    // A single point at (0.025, -0.4) gives fine ticks. The x step is 0.005 and the y axis starts
    // at -0.4, and both labels are written without exponents.
    const Chart fine = MakeChart("t", LinearAxis("x"), LinearAxis("y"), {{"s", SeriesRole::Measured, {{0.025, -0.4}}}});
    EXPECT_EQ(TickLabel(fine.x, fine.x.ticks[1]), "0.005");
    EXPECT_EQ(TickLabel(fine.y, fine.y.ticks[0]), "-0.4");
    // The ranges described are those of the points themselves (50 to 400), not the axis ends.
    EXPECT_EQ(DescribeSeries(chart.series[0]), "SNR, 2 points: x 50 to 400, y 7.071 to 20");
    EXPECT_EQ(DescribeSeries({"gone", SeriesRole::Fit, {}}), "gone: no points");
    EXPECT_EQ(DescribeAxes(chart), "x: x from 0 to 400; y: y from 1 to 100");
}
