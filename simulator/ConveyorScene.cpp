/*
 * Paints a line's reflectance in two passes, the belt first and then any objects over it. Both
 * come from the line number alone: the belt from a fixed weave and hashed mottle, and each object
 * from hashed draws for its slot. Painting a line therefore needs no earlier lines. The two
 * caches, the belt of the current 16-line block and the objects of recent slots, only save work.
 */
#include "ConveyorScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr uint64_t kSlotLines = 220; // one object may start in every slot
constexpr uint64_t kMaxObjectLines = 400;
constexpr uint32_t kSeamPeriodLines = 3000;
constexpr uint32_t kSeamLines = 4;

// The mixing steps of the well-known SplitMix64 generator, used here as a hash of a slot or patch
// number.
uint64_t SplitMix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The i-th uniform value in [0, 1) of an object slot.
float SlotUniform(uint64_t nSlot, int i) {
    // Each slot owns sixteen consecutive inputs, of which eight are drawn. The top 24 bits divided
    // by 2^24 give a float strictly below 1.
    return static_cast<float>(SplitMix(nSlot * 16 + static_cast<uint64_t>(i)) >> 40) / 16777216.0f;
}

} // namespace

CConveyorScene::CConveyorScene() {
    // No slot number reaches UINT64_MAX, so every entry is filled on its first use.
    m_objects.fill({UINT64_MAX, SceneObject{}});
    for (int nLayout = 0; nLayout < 2; ++nLayout) {
        const int nPixels = nLayout == 1 ? kMaxLinePixels : kMaxLinePixels / 2;
        // At 512 pixels the rails are 20 pixels wide and the squares 6 (512 / 85); the phase flips
        // which squares get the lighter shade.
        const int nRail = nPixels / 25;
        for (int nPhase = 0; nPhase < 2; ++nPhase)
            for (int x = 0; x < nPixels; ++x)
                m_weaves[nLayout][nPhase][x] = x < nRail || x >= nPixels - nRail          ? 0.08f
                                               : ((x / (nPixels / 85) + nPhase) & 1) != 0 ? 0.31f
                                                                                          : 0.25f;
    }
}

void CConveyorScene::PaintBelt(uint32_t nNumber, int nPixels, float* pReflectance) {
    // A weave of 6-pixel (at 512) squares that alternates every 3 lines, mottled
    // in patches of 16 by 16 that repeat with each belt turn, dark rails at both
    // edges, and a darker seam once per turn. Both phases of the weave are
    // painted when the patch row changes, every 16 lines.
    const uint32_t nBeltRow = nNumber % kSeamPeriodLines;
    // The key changes every 16 rows, when the four seam rows end, and when the pixel count
    // changes; only then are both phases repainted.
    const BeltKey key{nPixels, nBeltRow / 16, nBeltRow < kSeamLines};
    if (!(key == m_beltKey)) {
        m_beltKey = key;
        const auto& weave = m_weaves[nPixels == kMaxLinePixels ? 1 : 0];
        const int nPatchWidth = nPixels / kPatches;
        for (int nPatch = 0; nPatch < kPatches; ++nPatch) {
            // Each patch gets a factor in [0.92, 1.08), hashed from the row block and the patch,
            // so every belt turn repeats the same mottle.
            const float fMottle =
                0.92f +
                0.16f *
                    static_cast<float>(SplitMix((uint64_t{key.nRowBlock} << 8) | nPatch) >> 40) /
                    16777216.0f;
            const float fFactor = key.bSeam ? 0.4f * fMottle : fMottle;
            for (int nPhase = 0; nPhase < 2; ++nPhase)
                for (int x = nPatch * nPatchWidth; x < (nPatch + 1) * nPatchWidth; ++x)
                    m_belt[nPhase][x] = weave[nPhase][x] * fFactor;
        }
    }
    const auto& belt = m_belt[(nNumber / 3) & 1];
    std::copy(belt.begin(), belt.begin() + nPixels, pReflectance);
}

CConveyorScene::SceneObject CConveyorScene::ObjectOfSlot(uint64_t nSlot) {
    SceneObject object;
    object.bPresent = SlotUniform(nSlot, 0) >= 0.3f; // else an empty stretch of belt
    // The object starts within the slot's own 220 lines and lasts 40 to 399 lines; 30% of slots
    // stay empty.
    object.nStart = nSlot * kSlotLines + static_cast<uint64_t>(SlotUniform(nSlot, 1) * kSlotLines);
    object.nLength = 40 + static_cast<uint64_t>(SlotUniform(nSlot, 2) * (kMaxObjectLines - 40));
    object.fHalfWidth = 0.03f + 0.12f * SlotUniform(nSlot, 3);
    object.fCentre = 0.15f + 0.7f * SlotUniform(nSlot, 4);
    object.fDrift = (SlotUniform(nSlot, 5) - 0.5f) * 0.04f; // a slight skew on the belt
    object.fShade = 0.05f + 0.9f * SlotUniform(nSlot, 6);
    object.bRound = SlotUniform(nSlot, 7) < 0.5f;
    return object;
}

void CConveyorScene::PaintObjects(uint32_t nNumber, int nPixels, float* pReflectance) {
    const uint64_t nLine = nNumber;
    const uint64_t nFirstSlot = nLine >= kSlotLines + kMaxObjectLines
                                    ? (nLine - kSlotLines - kMaxObjectLines) / kSlotLines
                                    : 0;
    for (uint64_t nSlot = nFirstSlot; nSlot <= nLine / kSlotLines; ++nSlot) {
        auto& cached = m_objects[nSlot % m_objects.size()];
        if (cached.first != nSlot)
            cached = {nSlot, ObjectOfSlot(nSlot)};
        const SceneObject& object = cached.second;
        if (!object.bPresent || nLine < object.nStart || nLine >= object.nStart + object.nLength)
            continue;
        const float t =
            (static_cast<float>(nLine - object.nStart) + 0.5f) / static_cast<float>(object.nLength);
        const float fCentre = object.fCentre + object.fDrift * (t - 0.5f);
        const float fWidth =
            object.bRound
                ? object.fHalfWidth * std::sqrt(std::max(0.0f, 1.0f - (2 * t - 1) * (2 * t - 1)))
                : object.fHalfWidth;
        // Boxes carry a label: a band of half the shade across their middle third.
        const bool bLabel = !object.bRound && t > 0.33f && t < 0.67f;
        // At 512 pixels, a centre of 0.5 and a width of 0.1 fill pixels 204 to 306, and a box's
        // label then covers 229 to 281.
        const int nRight = std::min(nPixels, static_cast<int>((fCentre + fWidth) * nPixels));
        const int nLeft = std::clamp(static_cast<int>((fCentre - fWidth) * nPixels), 0, nRight);
        std::fill(pReflectance + nLeft, pReflectance + nRight, object.fShade);
        if (bLabel)
            std::fill(pReflectance + nLeft + (nRight - nLeft) / 4,
                      pReflectance + nRight - (nRight - nLeft) / 4, object.fShade * 0.5f);
    }
}

void CConveyorScene::Paint(uint32_t nNumber, int nPixels, float* pReflectance) {
    PaintBelt(nNumber, nPixels, pReflectance);
    PaintObjects(nNumber, nPixels, pReflectance);
}
