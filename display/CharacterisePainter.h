// The "Characterise" plots drawn in the display's style: white ground, green
// grid and labels, blue frame; markers for measured points, lines for fits,
// and the same beside each legend name.
#pragma once

#include "CharacterisePlotGeometry.h"

#include <QImage>

QImage RenderXyPlot(int nWidth, int nHeight, const XyPlot& plot);
