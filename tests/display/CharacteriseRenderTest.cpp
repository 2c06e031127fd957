// The "Characterise" plots as drawn: each legend name's swatch in its
// series' colour.
#include "CharacterisePainter.h"

#include <gtest/gtest.h>

// Lays out a two-series plot, one drawn as markers and one as a line, renders it at 400 by 300,
// then reads the rendered pixels along each legend swatch to check its series' colour and which of
// the two kinds was drawn.
TEST(CharacteriseRender, LegendSwatchesAreDrawnInTheirSeriesColour) {
    XyPlotData data{"title", "x", {}};
    data.series.push_back({"points", {{0, 0}, {10, 10}}, false, 0xFFC00000u});
    data.series.push_back({"line", {{0, 0}, {10, 5}}, true, 0xFF0000FFu});
    const XyPlot plot = MakeXyPlot(400, 300, data);
    const QImage image = RenderXyPlot(400, 300, plot);
    ASSERT_EQ(plot.swatches.size(), 2u);
    for (std::size_t i = 0; i < plot.swatches.size(); ++i) {
        const XyLegendSwatch& swatch = plot.swatches[i];
        // A swatch's two ends share one row, so the point halfway between them lies on that row
        // for both kinds.
        const QPoint middle((swatch.from.x + swatch.to.x) / 2, swatch.from.y);
        EXPECT_EQ(image.pixel(middle), data.series[i].nColour) << data.series[i].strName;
    }
    const XyLegendSwatch& line = plot.swatches[1];
    // The blue still shows one pixel in from the left end, so the line swatch is drawn along its
    // length.
    EXPECT_EQ(image.pixel(line.from.x + 1, line.from.y), 0xFF0000FFu) << "the line's length";
    const XyLegendSwatch& marker = plot.swatches[0];
    EXPECT_NE(image.pixel(marker.from.x, marker.from.y), 0xFFC00000u) << "a marker, not a line";
}
