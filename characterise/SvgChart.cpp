/*
 * Draws Chart data as SVG markup, one chart per 380-unit band of a 640-wide picture. ChartsSvg
 * writes the outer svg element and asks ChartSvg for each chart at the top of its band. ChartSvg
 * maps values to positions through AxisFraction, so it relies on MakeChart having set each axis's
 * span and ticks, and it skips the points that AxisShows rejects. Every number goes through
 * Coordinate and every text through HtmlEscaped.
 */
#include "SvgChart.h"

#include "ReportFormat.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kWidth = 640;
constexpr double kChartHeight = 380;
// Space around the plot box within each band: the left holds tick labels and the y title, the
// right the legend, the bottom tick labels and the x title. The box runs from x 78 to 490, and
// from 34 to 328 below the band's top.
constexpr double kLeft = 78, kRight = 150, kTop = 34, kBottom = 52; // margins

const char* Colour(SeriesRole role) {
    switch (role) {
    case SeriesRole::Measured:
        return "#1f77b4";
    case SeriesRole::Secondary:
        return "#555555";
    case SeriesRole::Fit:
        return "#d62728";
    }
    // Reached only by a role value outside the three named ones.
    return "#000000";
}

std::string Coordinate(double d) {
    return FixedNumber(d, 1);
}

std::string Text(double x, double y, const std::string& strText, const char* szAnchor,
                 const std::string& strExtra = "") {
    // strExtra is raw attribute text placed after the anchor, so it must begin with a space; only
    // strText is escaped.
    return "<text x=\"" + Coordinate(x) + "\" y=\"" + Coordinate(y) + "\" text-anchor=\"" +
           szAnchor + "\"" + strExtra + ">" + HtmlEscaped(strText) + "</text>\n";
}

std::string ChartSvg(const Chart& chart, double dTop) {
    const ChartAxis& xs = chart.x;
    const ChartAxis& ys = chart.y;
    const double x0 = kLeft, x1 = kWidth - kRight;
    const double y0 = dTop + kTop, y1 = dTop + kChartHeight - kBottom;
    const auto X = [&](double d) { return x0 + AxisFraction(xs, d) * (x1 - x0); };
    // SVG's y grows downwards, so the fraction is measured up from the box's bottom: fraction 0
    // lands on y1 and 1 on y0.
    const auto Y = [&](double d) { return y1 - AxisFraction(ys, d) * (y1 - y0); };

    std::string svg =
        Text(kWidth / 2, dTop + 20, chart.strTitle, "middle", " font-weight=\"bold\"");
    svg += "<rect x=\"" + Coordinate(x0) + "\" y=\"" + Coordinate(y0) + "\" width=\"" +
           Coordinate(x1 - x0) + "\" height=\"" + Coordinate(y1 - y0) +
           "\" fill=\"none\" stroke=\"#444\"/>\n";
    for (const double d : xs.ticks) {
        const std::string x = Coordinate(X(d));
        svg += "<line x1=\"" + x + "\" y1=\"" + Coordinate(y0) + "\" x2=\"" + x + "\" y2=\"" +
               Coordinate(y1) + "\" stroke=\"#ddd\"/>\n";
        svg += Text(X(d), y1 + 16, TickLabel(xs, d), "middle");
    }
    for (const double d : ys.ticks) {
        const std::string y = Coordinate(Y(d));
        svg += "<line x1=\"" + Coordinate(x0) + "\" y1=\"" + y + "\" x2=\"" + Coordinate(x1) +
               "\" y2=\"" + y + "\" stroke=\"#ddd\"/>\n";
        svg += Text(x0 - 6, Y(d) + 4, TickLabel(ys, d), "end");
    }
    svg += Text((x0 + x1) / 2, y1 + 38, chart.x.strTitle, "middle");
    const double yMiddle = (y0 + y1) / 2;
    // Rotated -90 degrees about its own anchor point, so the title reads upwards along the left
    // margin, centred on the box.
    svg += Text(18, yMiddle, chart.y.strTitle, "middle",
                " transform=\"rotate(-90 18 " + Coordinate(yMiddle) + ")\"");

    // Legend entries sit right of the box, 18 units apart and starting 10 below its top, one per
    // series in the chart's order, whether or not any of its points was drawn.
    double yLegend = y0 + 10;
    for (const ChartSeries& series : chart.series) {
        const bool bDashed = series.role == SeriesRole::Fit;
        std::string strPoints, strMarkers;
        const std::string strColour = Colour(series.role);
        for (const auto& [x, y] : series.points) {
            // A point is dropped when either coordinate cannot be placed, e.g. y = 0 on a
            // logarithmic axis; the line then runs straight from the point before it to the point
            // after it.
            if (!AxisShows(xs, x) || !AxisShows(ys, y))
                continue;
            const std::string sx = Coordinate(X(x)), sy = Coordinate(Y(y));
            strPoints += (strPoints.empty() ? "" : " ") + sx + "," + sy;
            // Fit series get no markers, only the dashed line.
            if (!bDashed)
                strMarkers += "<circle cx=\"" + sx + "\" cy=\"" + sy + "\" r=\"2.5\"/>\n";
        }
                svg += "<polyline fill=\"none\" stroke=\"" + strColour + "\" stroke-width=\"" +
               (bDashed ? "1.5\" stroke-dasharray=\"6 4\"" : "1\"") + " points=\"" + strPoints +
               "\"/>\n";
        if (!strMarkers.empty())
            svg += "<g fill=\"" + strColour + "\">\n" + strMarkers + "</g>\n";
        svg += "<line x1=\"" + Coordinate(x1 + 10) + "\" y1=\"" + Coordinate(yLegend) + "\" x2=\"" +
               Coordinate(x1 + 30) + "\" y2=\"" + Coordinate(yLegend) + "\" stroke=\"" +
               strColour + "\" stroke-width=\"2\"" +
               (bDashed ? " stroke-dasharray=\"6 4\"" : "") + "/>\n";
        svg += Text(x1 + 36, yLegend + 4, series.strName, "start");
        yLegend += 18;
    }
    return svg;
}

} // namespace

std::string ChartsSvg(const std::vector<Chart>& charts) {
    // The picture grows by one band per chart, and the viewBox equals the size, so chart
    // coordinates are the picture's own.
    const std::string strHeight = Coordinate(kChartHeight * static_cast<double>(charts.size()));
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Coordinate(kWidth) +
                      "\" height=\"" + strHeight + "\" viewBox=\"0 0 " + Coordinate(kWidth) + " " +
                      strHeight + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    for (std::size_t i = 0; i < charts.size(); ++i)
        svg += ChartSvg(charts[i], kChartHeight * static_cast<double>(i));
    return svg + "</svg>\n";
}
