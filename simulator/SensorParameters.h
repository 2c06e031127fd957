// The simulated sensor's characteristics (see README, Sensor), settable through
// TORVSIM_SENSOR as comma-separated key=value pairs.
#pragma once

#include <string>
#include <vector>

struct SensorParameters {
    double dGainLow = 0.5;           // k: DN per electron, gain low
    double dGainHigh = 2.0;          // k_high: DN per electron, gain high
    double dDarkNoiseE = 6.0;        // dark_e: read noise, electrons rms
    double dDsnuE = 10.0;            // dsnu_e: pixel offsets, electrons rms
    double dPrnuPercent = 1.0;       // prnu: pixel response factors, percent rms
    double dFullWellE = 125000.0;    // well_e: electrons a pixel holds
    double dQuantumEfficiency = 0.6; // qe: electrons per photon
    double dDarkCurrentE = 50000.0;  // dark_current_e: electrons per second at 25 C

    bool operator==(const SensorParameters&) const = default;
};

// Takes the pairs of a TORVSIM_SENSOR value into parameters; each pair it
// cannot use (unknown key, bad or out-of-range value) is described in problems
// and leaves that parameter as it was.
void ParseSensorParameters(const std::string& strValue, SensorParameters& parameters,
                           std::vector<std::string>& problems);

// "k=0.5,k_high=2,..." with every parameter, as TORVSIM_SENSOR takes it.
std::string DescribeSensorParameters(const SensorParameters& parameters);
