#include "CharacterisePlotGeometry.h"
#include "DisplayColours.h"
#include "PixelStatsGeometry.h"
#include "PixelStatsText.h"
#include "StreamHealthText.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLeftMargin = 64;
constexpr int kLabelHeight = 16;
constexpr int kLabelWidth = 70;
constexpr int kLegendWidth = 150;
constexpr int kSwatchLength = 14;
constexpr uint32_t kBrightRed = TRACE_RED;
constexpr uint32_t kDarkGrey = 0xFF606060u;
constexpr uint32_t kFitBlue = FRAME_BLUE;

int Round(double d) {
    return static_cast<int>(std::lround(d));
}

// A scale value in few characters: "0.005", "2,500", "60 k".
std::string ValueText(double d) {
    if (std::fabs(d) >= 10000)
        return GeneralNumber(d / 1000) + " k";
    if (std::fabs(d) >= 1000 && d == std::floor(d))
        return (d < 0 ? "-" : "") + GroupedNumber(static_cast<uint64_t>(std::fabs(d)));
    return GeneralNumber(d, 4);
}

PlotText Text(std::string strText, double left, double top, double width, TextAnchor anchor) {
    return {std::move(strText), {left, top, width, kLabelHeight}, anchor};
}

} // namespace

XyPlot MakeXyPlot(int nWidth, int nHeight, const XyPlotData& data) {
    XyPlot plot;
    PlotArea& a = plot.area = MakePlotArea(nWidth, nHeight);
    a.bottom = std::max(a.top + 1, a.bottom - kLabelHeight); // room for the x axis's name
    plot.texts.push_back(Text(data.strTitle, a.left, 2, nWidth - a.left, TextAnchor::Left));
    plot.texts.push_back(
        Text(data.strXAxis, a.left, a.bottom + 3.0 + kLabelHeight, a.Width(), TextAnchor::Centre));

    double xLow = 0, xHigh = 0, yLow = 0, yHigh = 0;
    for (const XySeries& s : data.series)
        for (const XyPoint& p : s.points) {
            xLow = std::min(xLow, p.x);
            xHigh = std::max(xHigh, p.x);
            yLow = std::min(yLow, p.y);
            yHigh = std::max(yHigh, p.y);
        }
    const NiceScale xs = MakeNiceScale(xLow, xHigh, std::max(a.Width() / 90, 1));
    const NiceScale ys = MakeNiceScale(yLow, yHigh, std::max(a.Height() / 40, 1));
    const auto x = [&](double d) {
        return a.left + Round((d - xs.dLow) / (xs.dHigh - xs.dLow) * a.Width());
    };
    const auto y = [&](double d) {
        return a.bottom - Round((d - ys.dLow) / (ys.dHigh - ys.dLow) * a.Height());
    };
    for (int i = 0; i <= Round((xs.dHigh - xs.dLow) / xs.dStep); ++i) {
        const double d = xs.dLow + i * xs.dStep;
        plot.grid.push_back({x(d), a.top, x(d), a.bottom});
        plot.texts.push_back(Text(ValueText(d), x(d) - kLabelWidth / 2.0, a.bottom + 3.0,
                                  kLabelWidth, TextAnchor::Centre));
    }
    for (int i = 0; i <= Round((ys.dHigh - ys.dLow) / ys.dStep); ++i) {
        const double d = ys.dLow + i * ys.dStep;
        plot.grid.push_back({a.left, y(d), a.right, y(d)});
        plot.texts.push_back(
            Text(ValueText(d), 0, y(d) - kLabelHeight / 2.0, kLeftMargin - 4.0, TextAnchor::Right));
    }
    int nLegend = 0;
    for (const XySeries& s : data.series) {
        XyTrace trace{{}, s.bLine, s.nColour};
        for (const XyPoint& p : s.points)
            trace.points.push_back({x(p.x), y(p.y)});
        plot.traces.push_back(std::move(trace));
        // Top left, where rising series leave room; the swatch tells which
        // trace the name is of.
        if (s.points.empty())
            continue;
        const double dTop = a.top + 2.0 + kLabelHeight * nLegend++;
        const int nMiddle = Round(dTop + kLabelHeight / 2.0);
        plot.swatches.push_back(
            {{a.left + 6, nMiddle}, {a.left + 6 + kSwatchLength, nMiddle}, s.bLine, s.nColour});
        plot.texts.push_back(
            Text(s.strName, a.left + 10.0 + kSwatchLength, dTop, kLegendWidth, TextAnchor::Left));
    }
    return plot;
}

XyPlotData PhotonTransferPlotData(const std::vector<PhotonTransferPoint>& points,
                                  const PhotonTransferResults* pResults) {
    XyPlotData data{"Photon transfer: variance σ²y, DN²", "Mean μy, DN", {}};
    XySeries bright{"bright", {}, false, kBrightRed};
    XySeries dark{"dark", {}, false, kDarkGrey};
    for (const PhotonTransferPoint& p : points) {
        bright.points.push_back({p.dMean, p.dVariance});
        if (p.dDarkMean > 0 || p.dDarkVariance > 0)
            dark.points.push_back({p.dDarkMean, p.dDarkVariance});
    }
    data.series = {bright, dark};
    if (pResults != nullptr && pResults->bValid && pResults->nSaturationPoint < points.size()) {
        // sigma^2_y = sigma^2_y.dark + K (mu_y - mu_y.dark), up to saturation.
        const PhotonTransferPoint& sat = points[pResults->nSaturationPoint];
        data.series.push_back(
            {"K = " + FixedText(pResults->dSystemGain, 4) + " DN/e-",
             {{sat.dDarkMean, sat.dDarkVariance},
              {sat.dDarkMean + pResults->dSaturationDn,
               sat.dDarkVariance + pResults->dSystemGain * pResults->dSaturationDn}},
             true,
             kFitBlue});
    }
    return data;
}

XyPlotData LinearityPlotData(const std::vector<PhotonTransferPoint>& points,
                             const PhotonTransferResults& results) {
    XyPlotData data{"Linearity: signal μy − μy.dark, DN", "Integration time, us", {}};
    XySeries signal{"signal", {}, false, kBrightRed};
    for (const PhotonTransferPoint& p : points)
        signal.points.push_back({p.dExposureUs, p.dMean - p.dDarkMean});
    data.series.push_back(signal);
    if (results.bValid && !points.empty()) {
        const auto fit = [&](double t) {
            return results.dLinearityOffsetDn + results.dLinearitySlopeDnPerUs * t;
        };
        const double t0 = points.front().dExposureUs;
        const double t1 = points.back().dExposureUs;
        data.series.push_back({"fitted line", {{t0, fit(t0)}, {t1, fit(t1)}}, true, kFitBlue});
    }
    return data;
}

XyPlotData DeviationPlotData(const std::vector<PhotonTransferPoint>& points,
                             const PhotonTransferResults& results) {
    XyPlotData data{"Deviation from the line, %", "Integration time, us", {}};
    XySeries deviation{"deviation", {}, true, kBrightRed};
    if (results.bValid)
        for (const PhotonTransferPoint& p : points) {
            const double dSignal = p.dMean - p.dDarkMean;
            const double dFit =
                results.dLinearityOffsetDn + results.dLinearitySlopeDnPerUs * p.dExposureUs;
            if (dSignal >= kLinearityBottom * results.dSaturationDn &&
                dSignal <= kLinearityTop * results.dSaturationDn && dFit != 0)
                deviation.points.push_back({p.dExposureUs, (dSignal - dFit) / dFit * 100});
        }
    data.series.push_back(deviation);
    return data;
}

XyPlotData SnrPlotData(const std::vector<PhotonTransferPoint>& points,
                       const PhotonTransferResults& results) {
    XyPlotData data{"SNR", "Signal μy − μy.dark, DN", {}};
    XySeries snr{"SNR", {}, false, kBrightRed};
    // Beyond saturation the variance collapses and the ratio means nothing.
    const std::size_t nLast = results.bValid ? results.nSaturationPoint + 1 : points.size();
    for (std::size_t i = 0; i < std::min(nLast, points.size()); ++i)
        if (const PhotonTransferPoint& p = points[i]; p.dVariance > 0)
            snr.points.push_back({p.dMean - p.dDarkMean, PointSnr(p)});
    data.series.push_back(snr);
    return data;
}

std::string DescribeSeries(const XySeries& series) {
    if (series.points.empty())
        return series.strName + ": no points";
    const auto [xLow, xHigh] =
        std::minmax_element(series.points.begin(), series.points.end(),
                            [](const XyPoint& a, const XyPoint& b) { return a.x < b.x; });
    const auto [yLow, yHigh] =
        std::minmax_element(series.points.begin(), series.points.end(),
                            [](const XyPoint& a, const XyPoint& b) { return a.y < b.y; });
    return series.strName + ", " + std::to_string(series.points.size()) + " points: x " +
           ValueText(xLow->x) + " to " + ValueText(xHigh->x) + ", y " + ValueText(yLow->y) +
           " to " + ValueText(yHigh->y);
}
