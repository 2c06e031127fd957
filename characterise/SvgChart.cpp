#include "SvgChart.h"

#include "ReportFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kWidth = 640;
constexpr double kChartHeight = 380;
constexpr double kLeft = 78, kRight = 150, kTop = 34, kBottom = 52; // margins

bool Shows(const ChartAxis& axis, double d) {
    return std::isfinite(d) && (!axis.bLogarithmic || d > 0);
}

// An axis's span and ticks: on a linear axis steps of 1, 2 or 5 times a
// power of ten, about six of them; on a logarithmic one the decades.
struct Scale {
    double dLow = 0, dHigh = 1;
    bool bLog = false;
    double dStep = 1; // between ticks of a linear axis
    std::vector<double> ticks;

    double Fraction(double d) const {
        return bLog ? (std::log10(d) - std::log10(dLow)) / (std::log10(dHigh) - std::log10(dLow))
                    : (d - dLow) / (dHigh - dLow);
    }
};

Scale MakeScale(const ChartAxis& axis, double dMin, double dMax) {
    Scale scale;
    scale.bLog = axis.bLogarithmic;
    if (dMin > dMax) { // no points
        dMin = axis.bLogarithmic ? 1 : 0;
        dMax = axis.bLogarithmic ? 10 : 1;
    }
    if (axis.bLogarithmic) {
        int nLow = static_cast<int>(std::floor(std::log10(dMin)));
        int nHigh = static_cast<int>(std::ceil(std::log10(dMax)));
        if (nHigh <= nLow)
            nHigh = nLow + 1;
        scale.dLow = std::pow(10.0, nLow);
        scale.dHigh = std::pow(10.0, nHigh);
        for (int n = nLow; n <= nHigh; ++n)
            scale.ticks.push_back(std::pow(10.0, n));
        return scale;
    }
    if (dMax - dMin < 1e-12 * std::max(1.0, std::abs(dMax))) {
        dMin -= 0.5;
        dMax += 0.5;
    }
    const double dRough = (dMax - dMin) / 6;
    const double dPower = std::pow(10.0, std::floor(std::log10(dRough)));
    double dStep = 10 * dPower;
    for (const double dFactor : {1.0, 2.0, 5.0})
        if (dFactor * dPower >= dRough) {
            dStep = dFactor * dPower;
            break;
        }
    scale.dStep = dStep;
    scale.dLow = std::floor(dMin / dStep) * dStep;
    scale.dHigh = std::ceil(dMax / dStep) * dStep;
    for (double d = scale.dLow; d <= scale.dHigh + dStep / 2; d += dStep)
        scale.ticks.push_back(std::abs(d) < dStep / 1e6 ? 0 : d);
    return scale;
}

// Plain numbers, with as many decimals as the ticks' step needs; powers of
// ten from 0.0001 to 1,000,000 plain too.
std::string TickLabel(const Scale& scale, double d) {
    if (scale.bLog || std::abs(d) >= 1e7)
        return GeneralNumber(d, 7);
    return FixedNumber(d, std::max(0, -static_cast<int>(std::floor(std::log10(scale.dStep)))));
}

std::string Coordinate(double d) {
    return FixedNumber(d, 1);
}

std::string Text(double x, double y, const std::string& strText, const char* szAnchor,
                 const std::string& strExtra = "") {
    return "<text x=\"" + Coordinate(x) + "\" y=\"" + Coordinate(y) + "\" text-anchor=\"" +
           szAnchor + "\"" + strExtra + ">" + HtmlEscaped(strText) + "</text>\n";
}

std::string ChartSvg(const Chart& chart, double dTop) {
    double xMin = std::numeric_limits<double>::infinity(), xMax = -xMin;
    double yMin = xMin, yMax = -xMin;
    for (const ChartSeries& series : chart.series)
        for (const auto& [x, y] : series.points)
            if (Shows(chart.x, x) && Shows(chart.y, y)) {
                xMin = std::min(xMin, x);
                xMax = std::max(xMax, x);
                yMin = std::min(yMin, y);
                yMax = std::max(yMax, y);
            }
    const Scale xs = MakeScale(chart.x, xMin, xMax);
    const Scale ys = MakeScale(chart.y, yMin, yMax);
    const double x0 = kLeft, x1 = kWidth - kRight;
    const double y0 = dTop + kTop, y1 = dTop + kChartHeight - kBottom;
    const auto X = [&](double d) { return x0 + xs.Fraction(d) * (x1 - x0); };
    const auto Y = [&](double d) { return y1 - ys.Fraction(d) * (y1 - y0); };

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
    svg += Text(18, yMiddle, chart.y.strTitle, "middle",
                " transform=\"rotate(-90 18 " + Coordinate(yMiddle) + ")\"");

    double yLegend = y0 + 10;
    for (const ChartSeries& series : chart.series) {
        std::string strPoints, strMarkers;
        for (const auto& [x, y] : series.points) {
            if (!Shows(chart.x, x) || !Shows(chart.y, y))
                continue;
            const std::string sx = Coordinate(X(x)), sy = Coordinate(Y(y));
            strPoints += (strPoints.empty() ? "" : " ") + sx + "," + sy;
            if (series.style == ChartSeries::Style::Markers)
                strMarkers += "<circle cx=\"" + sx + "\" cy=\"" + sy + "\" r=\"2.5\"/>\n";
        }
        const bool bDashed = series.style == ChartSeries::Style::Dashed;
        svg += "<polyline fill=\"none\" stroke=\"" + series.strColour + "\" stroke-width=\"" +
               (bDashed ? "1.5\" stroke-dasharray=\"6 4\"" : "1\"") + " points=\"" + strPoints +
               "\"/>\n";
        if (!strMarkers.empty())
            svg += "<g fill=\"" + series.strColour + "\">\n" + strMarkers + "</g>\n";
        svg += "<line x1=\"" + Coordinate(x1 + 10) + "\" y1=\"" + Coordinate(yLegend) + "\" x2=\"" +
               Coordinate(x1 + 30) + "\" y2=\"" + Coordinate(yLegend) + "\" stroke=\"" +
               series.strColour + "\" stroke-width=\"2\"" +
               (bDashed ? " stroke-dasharray=\"6 4\"" : "") + "/>\n";
        svg += Text(x1 + 36, yLegend + 4, series.strName, "start");
        yLegend += 18;
    }
    return svg;
}

} // namespace

std::string ChartsSvg(const std::vector<Chart>& charts) {
    const std::string strHeight = Coordinate(kChartHeight * static_cast<double>(charts.size()));
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Coordinate(kWidth) +
                      "\" height=\"" + strHeight + "\" viewBox=\"0 0 " + Coordinate(kWidth) + " " +
                      strHeight + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    for (std::size_t i = 0; i < charts.size(); ++i)
        svg += ChartSvg(charts[i], kChartHeight * static_cast<double>(i));
    return svg + "</svg>\n";
}
