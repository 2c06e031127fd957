#include "Thermistor.h"

#include <cmath>

std::optional<float> TemperatureFromAdc(int nAdcChannel0) {
    const double g = nAdcChannel0 / 24570000.0 + 1.6666666666666674e-05;
    const double r = (1 / g - 5110.0) / 5000.0;
    // The sensor's resistance is gone at about 4399 counts: no logarithm there.
    if (!(r > 0))
        return std::nullopt;
    const double t = 1 / (0.003355704697986577 + 0.0003125 * std::log(r)) - 273.15;
    const float fTemperature = static_cast<float>(t);
    if (!std::isfinite(fTemperature))
        return std::nullopt;
    return fTemperature;
}
