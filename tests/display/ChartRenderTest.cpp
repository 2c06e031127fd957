// Charts as drawn: each legend name's swatch in its series' colour.
#include "ChartPainter.h"

#include <gtest/gtest.h>

// Lays out and renders a chart with one Measured and one Fit series, then reads the pixels under
// each legend swatch. It checks the colour TraceStyle gives each role, that the Fit swatch carries
// its colour along its length, and that the Measured swatch does not carry it at its left end.
TEST(ChartRender, LegendSwatchesAreDrawnInTheirSeriesColour) {
    const Chart chart = MakeChart("title", LinearAxis("x"), LinearAxis("y"),
                                  {{"points", SeriesRole::Measured, {{0, 0}, {10, 10}}},
                                   {"line", SeriesRole::Fit, {{0, 0}, {10, 5}}}});
    const ChartPlot plot = MakeChartPlot(400, 300, chart);
    const QImage image = RenderChartPlot(400, 300, plot);
    ASSERT_EQ(plot.swatches.size(), 2u);
    for (std::size_t i = 0; i < plot.swatches.size(); ++i) {
        const ChartLegendSwatch& swatch = plot.swatches[i];
        const QPoint middle((swatch.from.x + swatch.to.x) / 2, swatch.from.y);
        // The expected colour comes from the series' role and not from the swatch, so a swatch
        // given the wrong colour in both layout and paint still fails.
        EXPECT_EQ(image.pixel(middle), TraceStyle(chart.series[i].role).nColour)
            << chart.series[i].strName;
    }
    const ChartLegendSwatch& line = plot.swatches[1];
    EXPECT_EQ(image.pixel(line.from.x + 1, line.from.y), line.nColour) << "the line's length";
    const ChartLegendSwatch& marker = plot.swatches[0];
    EXPECT_NE(image.pixel(marker.from.x, marker.from.y), marker.nColour) << "a marker, not a line";
}
