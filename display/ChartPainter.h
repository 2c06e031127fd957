// Charts drawn in the display's style: white ground, green grid and labels,
// blue frame; markers for measured points, lines for fits, and the same
// beside each legend name.
#pragma once

#include "ChartGeometry.h"

#include <QImage>

QImage RenderChartPlot(int nWidth, int nHeight, const ChartPlot& plot);
