// Charts as SVG text for the report: measured points as joined markers, fits
// as dashed lines, each axis with its ticks and title, the legend at the right.
#pragma once

#include "Chart.h"

#include <string>
#include <vector>

// The charts one above the other in one picture, 640 wide. Points that an
// axis cannot show are left out.
std::string ChartsSvg(const std::vector<Chart>& charts);
