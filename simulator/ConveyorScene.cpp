#include "ConveyorScene.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kNoiseTableSize = 1 << 16;
constexpr float kLsbPerMicrosecond = 50.0f;   // full reflectance, low gain
constexpr float kHighGainFactor = 4.0f;
constexpr float kReadNoise = 4.0f;             // LSB, at any signal
constexpr float kShotNoisePerLsb = 0.004f;     // grows with the signal
constexpr float kDarkPerDtoAStep = 4.0f;
constexpr float kDarkPerDegree = 8.0f;          // dark current above 25 degrees

constexpr uint64_t kSlotLines = 220;        // one object may start in every slot
constexpr uint64_t kMaxObjectLines = 400;
constexpr uint32_t kSeamPeriodLines = 3000;
constexpr uint32_t kSeamLines = 4;

uint64_t SplitMix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The i-th uniform value in [0, 1) of an object slot.
float SlotUniform(uint64_t nSlot, int i) {
    return static_cast<float>(SplitMix(nSlot * 16 + static_cast<uint64_t>(i)) >> 40) / 16777216.0f;
}

} // namespace

CConveyorScene::CConveyorScene(uint64_t nSeed) : m_nRandom(SplitMix(nSeed) | 1) {
    m_noise.resize(kNoiseTableSize + kMaxLinePixels);
    for (float& f : m_noise) {
        float dSum = 0;   // a sum of four uniforms is close enough to Gaussian
        for (int i = 0; i < 4; ++i)
            dSum += static_cast<float>(NextRandom() >> 40) / 16777216.0f;
        f = (dSum - 2.0f) * 1.7320508f;
    }
    for (float& f : m_sensitivity512)
        f = 1.0f + 0.03f * (static_cast<float>(NextRandom() >> 40) / 16777216.0f - 0.5f);
    for (std::size_t x = 0; x < m_sensitivity256.size(); ++x)
        m_sensitivity256[x] = (m_sensitivity512[2 * x] + m_sensitivity512[2 * x + 1]) / 2;
}

uint64_t CConveyorScene::NextRandom() {
    m_nRandom ^= m_nRandom >> 12;
    m_nRandom ^= m_nRandom << 25;
    m_nRandom ^= m_nRandom >> 27;
    return m_nRandom * 0x2545F4914F6CDD1Dull;
}

void CConveyorScene::PaintBelt(uint32_t nNumber, int nPixels) {
    // A weave of 6-pixel (at 512) squares that alternates every 3 lines, mottled
    // in patches of 16 by 16 that repeat with each belt turn, dark rails at both
    // edges, and a darker seam once per turn.
    const uint32_t nBeltRow = nNumber % kSeamPeriodLines;
    const bool bSeam = nBeltRow < kSeamLines;
    const int nSquare = nPixels / 85;
    const int nPatch = nPixels / 32;
    const int nPhase = static_cast<int>((nNumber / 3) & 1);
    const int nRail = nPixels / 25;
    for (int x = 0; x < nPixels; ++x) {
        const uint64_t nPatchId = (static_cast<uint64_t>(nBeltRow / 16) << 8) | static_cast<uint64_t>(x / nPatch);
        const float fMottle = 0.92f + 0.16f * static_cast<float>(SplitMix(nPatchId) >> 40) / 16777216.0f;
        float f = (((x / nSquare + nPhase) & 1) != 0 ? 0.31f : 0.25f) * fMottle;
        if (x < nRail || x >= nPixels - nRail)
            f = 0.08f;
        m_reflectance[x] = bSeam ? f * 0.4f : f;
    }
}

void CConveyorScene::PaintObjects(uint32_t nNumber, int nPixels) {
    const uint64_t nLine = nNumber;
    const uint64_t nFirstSlot =
        nLine >= kSlotLines + kMaxObjectLines ? (nLine - kSlotLines - kMaxObjectLines) / kSlotLines : 0;
    for (uint64_t nSlot = nFirstSlot; nSlot <= nLine / kSlotLines; ++nSlot) {
        if (SlotUniform(nSlot, 0) < 0.3f)
            continue;   // an empty stretch of belt
        const uint64_t nStart = nSlot * kSlotLines + static_cast<uint64_t>(SlotUniform(nSlot, 1) * kSlotLines);
        const uint64_t nLength = 40 + static_cast<uint64_t>(SlotUniform(nSlot, 2) * (kMaxObjectLines - 40));
        if (nLine < nStart || nLine >= nStart + nLength)
            continue;
        const float t = (static_cast<float>(nLine - nStart) + 0.5f) / static_cast<float>(nLength);
        const float fHalfWidth = 0.03f + 0.12f * SlotUniform(nSlot, 3);
        const float fCentre = 0.15f + 0.7f * SlotUniform(nSlot, 4) + (SlotUniform(nSlot, 5) - 0.5f) * 0.15f * (t - 0.5f);
        const float fShade = 0.05f + 0.9f * SlotUniform(nSlot, 6);
        const bool bRound = SlotUniform(nSlot, 7) < 0.5f;
        const float fWidth = bRound ? fHalfWidth * std::sqrt(std::max(0.0f, 1.0f - (2 * t - 1) * (2 * t - 1)))
                                    : fHalfWidth;
        // Boxes carry a label: a band of half the shade across their middle third.
        const bool bLabel = !bRound && t > 0.33f && t < 0.67f;
        const int nLeft = std::max(0, static_cast<int>((fCentre - fWidth) * nPixels));
        const int nRight = std::min(nPixels, static_cast<int>((fCentre + fWidth) * nPixels));
        const int nLabelLeft = nLeft + (nRight - nLeft) / 4;
        const int nLabelRight = nRight - (nRight - nLeft) / 4;
        for (int x = nLeft; x < nRight; ++x)
            m_reflectance[x] = bLabel && x >= nLabelLeft && x < nLabelRight ? fShade * 0.5f : fShade;
    }
}

void CConveyorScene::Render(uint32_t nNumber, const LineSettings& settings, uint16_t* pOut) {
    const int n = settings.nPixels;
    PaintBelt(nNumber, n);
    PaintObjects(nNumber, n);

    const float* pSensitivity = n == kMaxLinePixels ? m_sensitivity512.data() : m_sensitivity256.data();
    const float* pNoise = m_noise.data() + (NextRandom() >> 48);
    const float fSignalScale = static_cast<float>(settings.nIntegrationUs) * kLsbPerMicrosecond *
                               (settings.bHighGain ? kHighGainFactor : 1.0f);
    const float fDark = static_cast<float>(settings.nDtoA) * kDarkPerDtoAStep +
                        std::max(0.0f, static_cast<float>(settings.dTemperature) - 25.0f) * kDarkPerDegree;
    for (int x = 0; x < n; ++x) {
        const float fSignal = m_reflectance[x] * pSensitivity[x] * fSignalScale;
        float v = fDark + fSignal + pNoise[x] * (kReadNoise + kShotNoisePerLsb * fSignal);
        v = std::clamp(v, 0.0f, 65535.0f);
        uint16_t s = static_cast<uint16_t>(v + 0.5f > 65535.0f ? 65535.0f : v + 0.5f);
        s = static_cast<uint16_t>(s + (s == 0xAAAA));
        pOut[settings.bMirrored ? n - 1 - x : x] = s;
    }
}
