// The sensor's picture with the pattern generator off: a line camera above a
// conveyor belt. A woven belt with a seam, objects of varied size, shape and shade
// passing under the sensor, pixel-to-pixel sensitivity differences and temporal
// noise. Everything but the noise is a function of the line number (objects move
// one row per line), so the picture looks the same at any line rate.
//
// Brightness grows with the integration time and four-fold with high gain; the
// dark level is the D to A converter's value times 4 and rises with temperature.
#pragma once

#include "LineSettings.h"

#include <array>
#include <cstdint>
#include <vector>

class CConveyorScene {
public:
    explicit CConveyorScene(uint64_t nSeed);

    // Writes settings.nPixels samples. No sample is 0xAAAA, so no line can hold
    // the marker pair.
    void Render(uint32_t nNumber, const LineSettings& settings, uint16_t* pOut);

private:
    void PaintBelt(uint32_t nNumber, int nPixels);
    void PaintObjects(uint32_t nNumber, int nPixels);
    uint64_t NextRandom();

    std::array<float, kMaxLinePixels> m_reflectance{};
    std::array<float, kMaxLinePixels> m_sensitivity512{};
    std::array<float, kMaxLinePixels / 2> m_sensitivity256{};
    std::vector<float> m_noise;   // unit-variance noise, read from a random offset per line
    uint64_t m_nRandom;
};
