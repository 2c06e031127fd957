// What the sensor looks at with the pattern generator off: a line camera above
// a conveyor belt. A woven belt with a seam, objects of varied size, shape and
// shade passing under the sensor. The reflectance is a function of the line
// number alone (objects move one row per line), so the picture looks the same
// at any line rate; the sensor model turns it into samples.
#pragma once

#include "LineSettings.h"

#include <array>
#include <cstdint>
#include <utility>

class CConveyorScene {
public:
    CConveyorScene();

    // Writes the reflectance (0 to 1) of line nNumber's nPixels pixels.
    void Paint(uint32_t nNumber, int nPixels, float* pReflectance);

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
    static SceneObject ObjectOfSlot(uint64_t nSlot);
    void PaintBelt(uint32_t nNumber, int nPixels, float* pReflectance);
    void PaintObjects(uint32_t nNumber, int nPixels, float* pReflectance);

    static constexpr int kPatches = 32; // across the belt

    // The belt's weave in both phases, rails included, for 256 and 512 pixels.
    using Weave = std::array<std::array<float, kMaxLinePixels>, 2>;
    struct BeltKey {
        int nPixels = 0;
        uint32_t nRowBlock = 0;
        bool bSeam = false;
        bool operator==(const BeltKey&) const = default;
    };

    std::array<std::pair<uint64_t, SceneObject>, 8> m_objects; // recent slots, at slot number mod 8
    std::array<Weave, 2> m_weaves{};
    BeltKey m_beltKey;
    std::array<std::array<float, kMaxLinePixels>, 2> m_belt{}; // both weave phases
};
