// What shapes one line, taken from the registers (and the sensor temperature)
// when the line is produced.
#pragma once

#include <cstdint>

inline constexpr int kMaxLinePixels = 512;

struct LineSettings {
    int nPixels = 512;
    bool bPattern = false;  // FPGA test pattern instead of the sensor's picture
    bool bMirrored = false; // mux inverted: the sensor is read out right to left
    bool bHighGain = false;
    uint32_t nIntegrationUs = 825;
    uint32_t nDtoA = 0x200; // dark level offset
    double dTemperature = 25.0;
    uint32_t nLightPercent = 100; // the bench light, scaling the scene's light
};
