/*
 * Builds chart data that a drawing layer only has to place. MakeChart keeps the series that have
 * points, measures the range of the points both axes can show, and fits each axis to that range
 * with FitAxis. AxisFraction, TickLabel and the Describe functions then read the fitted span, step
 * and ticks.
 */
#include "Chart.h"
#include "ChartScale.h"
#include "NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Steps a linear axis is divided into, about.
constexpr int kLinearSteps = 5;

// Logarithmic axes span whole decades; linear ones span a NiceScale that includes 0. When no point
// was counted, the input arrives as dMin = +inf and dMax = -inf.
void FitAxis(ChartAxis& axis, double dMin, double dMax) {
    axis.ticks.clear();
    if (axis.bLogarithmic) {
        if (dMin > dMax) { // no points
            dMin = 1;
            dMax = 10;
        }
        const int nLow = static_cast<int>(std::floor(std::log10(dMin)));
        // The axis spans at least one decade. Points 3 to 250 give 10^0 to 10^3 with ticks 1, 10,
        // 100 and 1000; points all at 100 give 100 to 1000.
        const int nHigh = std::max(static_cast<int>(std::ceil(std::log10(dMax))), nLow + 1);
        axis.dLow = std::pow(10.0, nLow);
        axis.dHigh = std::pow(10.0, nHigh);
        axis.dStep = 10;
        for (int n = nLow; n <= nHigh; ++n)
            axis.ticks.push_back(std::pow(10.0, n));
        return;
    }
    const NiceScale scale =
        MakeNiceScale(std::min(dMin, 0.0), std::max(dMax, 0.0), kLinearSteps);
    axis.dLow = scale.dLow;
    axis.dHigh = scale.dHigh;
    axis.dStep = scale.dStep;
    // Rounded, because the quotient of two step multiples may fall just short of a whole number.
    const int nSteps = static_cast<int>(std::lround((scale.dHigh - scale.dLow) / scale.dStep));
    for (int i = 0; i <= nSteps; ++i) {
        const double d = scale.dLow + i * scale.dStep;
        // dLow + i * step can miss 0 by a rounding residue; that residue is snapped to 0 so the
        // tick's label reads 0.
        axis.ticks.push_back(std::abs(d) < scale.dStep / 1e6 ? 0 : d);
    }
}

// A value in few characters for a screen reader: "0.005", "2,500", "60 k".
std::string ShortValue(double d) {
    return std::fabs(d) >= 10000 ? KiloNumber(d) : ScaleNumber(d);
}

} // namespace

ChartAxis LinearAxis(std::string strTitle) {
    ChartAxis axis;
    axis.strTitle = std::move(strTitle);
    return axis;
}

ChartAxis LogarithmicAxis(std::string strTitle) {
    ChartAxis axis = LinearAxis(std::move(strTitle));
    axis.bLogarithmic = true;
    return axis;
}

Chart MakeChart(std::string strTitle, ChartAxis x, ChartAxis y, std::vector<ChartSeries> series) {
    Chart chart{std::move(strTitle), std::move(x), std::move(y), {}};
    double xMin = std::numeric_limits<double>::infinity(), xMax = -xMin;
    double yMin = xMin, yMax = -xMin;
    for (ChartSeries& s : series) {
        if (s.points.empty())
            continue;
        for (const ChartPoint& p : s.points)
            if (AxisShows(chart.x, p.x) && AxisShows(chart.y, p.y)) {
                xMin = std::min(xMin, p.x);
                xMax = std::max(xMax, p.x);
                yMin = std::min(yMin, p.y);
                yMax = std::max(yMax, p.y);
            }
        chart.series.push_back(std::move(s));
    }
    FitAxis(chart.x, xMin, xMax);
    FitAxis(chart.y, yMin, yMax);
    return chart;
}

bool AxisShows(const ChartAxis& axis, double d) {
    return std::isfinite(d) && (!axis.bLogarithmic || d > 0);
}

// Needs a span with dHigh above dLow, which FitAxis gives, and, on a logarithmic axis, a value
// that AxisShows accepts. On 1 to 1000, the value 10 lies at 1/3; on a linear 0 to 500, 250 lies
// at 0.5.
double AxisFraction(const ChartAxis& axis, double d) {
    if (axis.bLogarithmic)
        return (std::log10(d) - std::log10(axis.dLow)) /
               (std::log10(axis.dHigh) - std::log10(axis.dLow));
    return (d - axis.dLow) / (axis.dHigh - axis.dLow);
}

std::string TickLabel(const ChartAxis& axis, double d) {
    if (std::abs(d) >= 10000)
        return ShortValue(d);
    if (axis.bLogarithmic)
        return GeneralNumber(d, 7);
    // Decimals follow the step: a step of 0.005 has a log10 floor of -3, so it gets three
    // decimals; steps of 1 or more get none.
    return FixedNumber(d, std::max(0, -static_cast<int>(std::floor(std::log10(axis.dStep)))));
}

std::string DescribeSeries(const ChartSeries& series) {
    if (series.points.empty())
        return series.strName + ": no points";
    // The x and y extremes are found separately, so the reported ranges may come from different
    // points.
    const auto [xLow, xHigh] =
        std::minmax_element(series.points.begin(), series.points.end(),
                            [](const ChartPoint& a, const ChartPoint& b) { return a.x < b.x; });
    const auto [yLow, yHigh] =
        std::minmax_element(series.points.begin(), series.points.end(),
                            [](const ChartPoint& a, const ChartPoint& b) { return a.y < b.y; });
    return series.strName + ", " + std::to_string(series.points.size()) + " points: x " +
           ShortValue(xLow->x) + " to " + ShortValue(xHigh->x) + ", y " + ShortValue(yLow->y) +
           " to " + ShortValue(yHigh->y);
}

std::string DescribeAxes(const Chart& chart) {
    const auto axis = [](const char* szName, const ChartAxis& a) {
        // The span is given as its end ticks are labelled, so it matches what the drawn axis
        // shows.
        return std::string(szName) + ": " + a.strTitle + " from " + TickLabel(a, a.dLow) + " to " +
               TickLabel(a, a.dHigh);
    };
    return axis("x", chart.x) + "; " + axis("y", chart.y);
}
