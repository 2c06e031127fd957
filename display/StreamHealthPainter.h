// The "Stream health" plots drawn in the view's style: white ground, green
// grid and labels, blue frame, red trace; lines of each length blue, the odd
// ones among them red.
#pragma once

#include "StreamHealthGeometry.h"

#include <QImage>

QImage RenderRatePlot(int nWidth, int nHeight, const RatePlot& plot);
QImage RenderLengthHistogram(int nWidth, int nHeight, const LengthHistogram& hist);
