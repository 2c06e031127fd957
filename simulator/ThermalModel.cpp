#include "ThermalModel.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kRoomCelsius = 25.0;
constexpr double kRunningCelsius = 45.0;
constexpr double kTimeConstantSeconds = 40.0;

// The thermistor circuit as the host converts it: 5000 Ohm at 298 K, B = 3200 K,
// in series with 5110 Ohm; g = x / 24570000 + 1/60000 is its conductance.
constexpr double kInverse298 = 0.003355704697986577;
constexpr double kInverseB = 0.0003125;
constexpr double kR0 = 5000.0;
constexpr double kSeries = 5110.0;
constexpr double kScale = 24570000.0;
constexpr double kOffset = 1.6666666666666674e-05;
} // namespace

void CThermalModel::Advance(SimTime now, bool bRunning) {
    if (now <= m_time)
        return;
    const double dSeconds = SecondsBetween(m_time, now);
    const double dTarget = bRunning ? kRunningCelsius : kRoomCelsius;
    m_dCelsius = dTarget + (m_dCelsius - dTarget) * std::exp(-dSeconds / kTimeConstantSeconds);
    m_time = now;
}

uint32_t AdcReadingForCelsius(double dCelsius) {
    const double dRatio = std::exp((1.0 / (dCelsius + 273.15) - kInverse298) / kInverseB);
    const double dConductance = 1.0 / (dRatio * kR0 + kSeries);
    const double dReading = std::round((dConductance - kOffset) * kScale);
    return static_cast<uint32_t>(std::clamp(dReading, 0.0, 4095.0));
}
