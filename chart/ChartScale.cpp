/*
 * Picks rounded steps and bounds. NiceCeiling rounds a value up to 1, 2 or 5 times its power of
 * ten, e.g. 87.4 to 100 and 0.03 to 0.05. MakeNiceScale snaps both ends outward to whole multiples
 * of that step.
 */
#include "ChartScale.h"

#include <algorithm>
#include <cmath>

double NiceCeiling(double dMax) {
    // Zero, negative and NaN all give 1.
    if (!(dMax > 0))
        return 1;
    const double dPower = std::pow(10.0, std::floor(std::log10(dMax)));
    for (double dStep : {1.0, 2.0, 5.0, 10.0})
        if (dStep * dPower >= dMax)
            return dStep * dPower;
    return 10 * dPower;
}

NiceScale MakeNiceScale(double dLow, double dHigh, int nSteps) {
    if (!(dHigh > dLow))
        dHigh = dLow + 1;
    NiceScale scale;
    // An nSteps below 1 counts as 1; an empty or reversed range has already been widened to one
    // unit above dLow.
    scale.dStep = NiceCeiling((dHigh - dLow) / std::max(nSteps, 1));
    scale.dLow = std::floor(dLow / scale.dStep) * scale.dStep;
    scale.dHigh = std::ceil(dHigh / scale.dStep) * scale.dStep;
    if (scale.dHigh <= scale.dLow)
        scale.dHigh = scale.dLow + scale.dStep;
    return scale;
}
