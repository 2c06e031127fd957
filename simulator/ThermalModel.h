// The sensor's temperature: it approaches 45 degrees while the sensor runs and
// falls back towards the 25-degree room when it is idle, with a time constant of
// 40 seconds. A to D channel 0 reads it through a 5 kOhm NTC thermistor.
#pragma once

#include "SimClock.h"

#include <cstdint>

class CThermalModel {
public:
    explicit CThermalModel(SimTime now) : m_time(now) {}

    // Moves the temperature on to now; bRunning is whether the sensor ran since
    // the last call. Call it before the sensor starts or stops.
    void Advance(SimTime now, bool bRunning);
    double Celsius() const { return m_dCelsius; }

private:
    SimTime m_time;
    double m_dCelsius = 25.0;
};

// The 12-bit reading of channel 0 at this temperature: the nearest value that
// the host's conversion turns back into it.
uint32_t AdcReadingForCelsius(double dCelsius);
