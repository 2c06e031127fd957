// Round steps for a scale: 1, 2 or 5 times a power of ten, so that a scale
// reads at a glance.
#pragma once

// The least of 1, 2, 5 times a power of ten that holds dMax; 1 for nothing.
double NiceCeiling(double dMax);

// A scale's labels: the step is 1, 2 or 5 times a power of ten so that about
// nSteps fit between dLow and dHigh; the bounds returned are whole steps.
struct NiceScale {
    double dLow = 0;
    double dHigh = 1;
    double dStep = 1;
};
NiceScale MakeNiceScale(double dLow, double dHigh, int nSteps);
