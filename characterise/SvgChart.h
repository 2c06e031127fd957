// Small x-y charts as SVG text for the report: data as joined markers, fits
// as dashed lines, linear or logarithmic axes with their ticks and titles.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ChartSeries {
    enum class Style { Markers, Dashed };
    std::string strName; // in the legend
    Style style = Style::Markers;
    std::string strColour;
    std::vector<std::pair<double, double>> points; // x, y
};

struct ChartAxis {
    std::string strTitle; // with its unit
    bool bLogarithmic = false;
};

struct Chart {
    std::string strTitle;
    ChartAxis x, y;
    std::vector<ChartSeries> series;
};

// The charts one above the other in one picture, 640 wide. Points that an
// axis cannot show (not finite, or not above 0 on a logarithmic axis) are
// left out.
std::string ChartsSvg(const std::vector<Chart>& charts);
