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
#include <utility>
#include <vector>

class CConveyorScene {
public:
    explicit CConveyorScene(uint64_t nSeed);

    // Writes settings.nPixels samples. No sample is 0xAAAA, so no line can hold
    // the marker pair.
    void Render(uint32_t nNumber, const LineSettings& settings, uint16_t* pOut);

private:
    // What may lie on the belt in one stretch of kSlotLines lines.
    struct SceneObject {
        bool bPresent;
        uint64_t nStart;
        uint64_t nLength;
        float fHalfWidth;
        float fCentre;
        float fDrift;
        float fShade;
        bool bRound;
    };
    using ExposeFunction = void (*)(const float*, const float*, const float*, float, float,
                                    uint16_t*);

    static SceneObject ObjectOfSlot(uint64_t nSlot);
    void PaintBelt(uint32_t nNumber, int nPixels);
    void PaintObjects(uint32_t nNumber, int nPixels);
    uint64_t NextRandom();

    static constexpr int kPatches = 32; // across the belt

    // The belt's weave in both phases, rails included, for 256 and 512 pixels.
    using Weave = std::array<std::array<float, kMaxLinePixels>, 2>;
    struct BeltKey {
        int nPixels = 0;
        uint32_t nRowBlock = 0;
        bool bSeam = false;
        bool operator==(const BeltKey&) const = default;
    };

    const ExposeFunction m_pfnExpose;
    std::array<std::pair<uint64_t, SceneObject>, 8> m_objects; // recent slots, at slot number mod 8
    std::array<Weave, 2> m_weaves{};
    BeltKey m_beltKey;
    std::array<std::array<float, kMaxLinePixels>, 2> m_belt{}; // both weave phases
    std::array<float, kMaxLinePixels> m_reflectance{};
    std::array<float, kMaxLinePixels> m_sensitivity512{};
    std::array<float, kMaxLinePixels> m_sensitivity256{}; // only the first half is used
    std::array<uint16_t, kMaxLinePixels> m_samples{};
    std::vector<float> m_noise; // unit-variance noise, read from a random offset per line
    uint64_t m_nRandom;
};
