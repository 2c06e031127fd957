// Where the "Characterise" dialog puts things: x-y plots of a photon transfer
// run (variance against mean with the fitted gain line, the signal and its
// deviation from a line against the integration time, the SNR against the
// signal) on scales that fit the points. No window needed.
#pragma once

#include "PhotonTransfer.h"
#include "PhotonTransferPlots.h"
#include "StreamHealthGeometry.h"

#include <cstdint>
#include <string>
#include <vector>

struct XyPoint {
    double x = 0;
    double y = 0;
};

struct XySeries {
    std::string strName; // the legend's and a screen reader's
    std::vector<XyPoint> points;
    bool bLine = false; // a polyline; otherwise a marker at each point
    uint32_t nColour = 0;
};

struct XyPlotData {
    std::string strTitle;
    std::string strXAxis;
    std::vector<XySeries> series;
};

struct XyTrace {
    std::vector<TracePoint> points;
    bool bLine = false;
    uint32_t nColour = 0;
};

// A legend entry's sample of its series, left of the name: a short line, or
// one marker at the line's middle.
struct XyLegendSwatch {
    TracePoint from;
    TracePoint to;
    bool bLine = false;
    uint32_t nColour = 0;
};

struct XyPlot {
    PlotArea area;
    std::vector<PlotLine> grid;
    std::vector<XyTrace> traces;          // in the data's order
    std::vector<PlotText> texts;          // title, scales, the x axis's name, the legend
    std::vector<XyLegendSwatch> swatches; // one per legend name, in their order
};

// Both scales from the points' extremes (0 included) widened to whole steps.
XyPlot MakeXyPlot(int nWidth, int nHeight, const XyPlotData& data);

// The plots' data from PhotonTransferPlots, the report's series, in the
// dialog's colours; fitted lines only with results that have figures.
// sigma^2_y over mu_y, bright and dark, and the gain fit's line.
XyPlotData PhotonTransferPlotData(const std::vector<PhotonTransferPoint>& points,
                                  const PhotonTransferResults* pResults);
// mu_y - mu_y.dark over the integration time, with the linearity fit.
XyPlotData LinearityPlotData(const std::vector<PhotonTransferPoint>& points,
                             const PhotonTransferResults& results);
// Each fitted point's deviation from the line, percent, over the integration time.
XyPlotData DeviationPlotData(const std::vector<PhotonTransferPoint>& points,
                             const PhotonTransferResults& results);
// (mu_y - mu_y.dark) / sigma_y over mu_y - mu_y.dark, up to saturation, and
// what shot and dark noise allow.
XyPlotData SnrPlotData(const std::vector<PhotonTransferPoint>& points,
                       const PhotonTransferResults& results);

// "4 points: x 10 to 100, y 0.5 to 20": what a screen reader is told of a series.
std::string DescribeSeries(const XySeries& series);
