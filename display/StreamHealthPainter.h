// The "Stream health" plots drawn in the view's style: white ground, green
// grid and labels, blue frame, red trace; lines of each length blue, the odd
// ones among them red.
#pragma once

#include "StreamHealthGeometry.h"

#include <QImage>
#include <QPainter>

// The pieces every plot of the display's windows is drawn with.
QImage WhiteImage(int nWidth, int nHeight);
void DrawPlotLines(QPainter& painter, const std::vector<PlotLine>& lines, uint32_t nColour);
void DrawPlotFrame(QPainter& painter, const PlotArea& a);
void DrawPlotTexts(QPainter& painter, const std::vector<PlotText>& texts);

QImage RenderRatePlot(int nWidth, int nHeight, const RatePlot& plot);
QImage RenderLengthHistogram(int nWidth, int nHeight, const LengthHistogram& hist);
