// The "Pixel Statistics" plots drawn in the display's style: white ground,
// green grid and labels, blue frame; the profile's min/max envelope light
// blue, its ±σ band a deeper blue and the mean red; histogram bars blue; the
// spectrum a red trace; the cursor a blue column.
#pragma once

#include "PixelStatsGeometry.h"

#include <QImage>

QImage RenderProfilePlot(int nWidth, int nHeight, const ProfilePlot& plot);
QImage RenderValueHistogram(int nWidth, int nHeight, const ValueHistogram& hist);
QImage RenderSpectrumPlot(int nWidth, int nHeight, const SpectrumPlot& plot);
