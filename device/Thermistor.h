// The sensor's temperature from its thermistor, read on A to D channel 0.
#pragma once

#include <optional>

// The temperature in degrees Celsius of the sensor on A to D channel 0, computed
// in double precision and kept as a float; empty where the reading is outside
// the formula (4399 and more, or below the formula's domain).
std::optional<float> TemperatureFromAdc(int nAdcChannel0);
