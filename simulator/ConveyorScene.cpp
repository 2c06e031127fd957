#include "ConveyorScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kNoiseTableSize = 1 << 16;
constexpr float kLsbPerMicrosecond = 50.0f; // full reflectance, low gain
constexpr float kHighGainFactor = 4.0f;
constexpr float kReadNoise = 4.0f;         // LSB, at any signal
constexpr float kShotNoisePerLsb = 0.004f; // grows with the signal
constexpr float kDarkPerDtoAStep = 4.0f;
constexpr float kDarkPerDegree = 8.0f; // dark current above 25 degrees

constexpr uint64_t kSlotLines = 220; // one object may start in every slot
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

// Reflectance to samples: signal, dark level and noise, rounded, clipped, and
// 0xAAAA moved to 0xAAAB. It runs over all 512 entries whatever the line's
// length, so that the compiler vectorises it.
[[gnu::always_inline]] inline void ExposeLoop(const float* __restrict pReflectance,
                                              const float* __restrict pSensitivity,
                                              const float* __restrict pNoise, float fSignalScale,
                                              float fDark, uint16_t* __restrict pSamples) {
    for (int x = 0; x < kMaxLinePixels; ++x) {
        const float fSignal = pReflectance[x] * pSensitivity[x] * fSignalScale;
        const float fLevel =
            fDark + fSignal + pNoise[x] * (kReadNoise + kShotNoisePerLsb * fSignal) + 0.5f;
        const auto nSample =
            static_cast<uint16_t>(static_cast<int>(std::min(std::max(fLevel, 0.0f), 65535.0f)));
        pSamples[x] = static_cast<uint16_t>(nSample + (nSample == 0xAAAA ? 1 : 0));
    }
}

void ExposeBaseline(const float* pReflectance, const float* pSensitivity, const float* pNoise,
                    float fSignalScale, float fDark, uint16_t* pSamples) {
    ExposeLoop(pReflectance, pSensitivity, pNoise, fSignalScale, fDark, pSamples);
}

// The same loop twice as wide where the processor has AVX2 (chosen at run time,
// not through an ifunc, which the sanitizers do not survive).
[[gnu::target("avx2,fma")]] void ExposeAvx2(const float* pReflectance, const float* pSensitivity,
                                            const float* pNoise, float fSignalScale, float fDark,
                                            uint16_t* pSamples) {
    ExposeLoop(pReflectance, pSensitivity, pNoise, fSignalScale, fDark, pSamples);
}

} // namespace

CConveyorScene::CConveyorScene(uint64_t nSeed)
    : m_pfnExpose(__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")
                      ? &ExposeAvx2
                      : &ExposeBaseline),
      m_nRandom(SplitMix(nSeed) | 1) {
    m_objects.fill({UINT64_MAX, SceneObject{}});
    m_noise.resize(kNoiseTableSize + kMaxLinePixels);
    for (float& f : m_noise) {
        float dSum = 0; // a sum of four uniforms is close enough to Gaussian
        for (int i = 0; i < 4; ++i)
            dSum += static_cast<float>(NextRandom() >> 40) / 16777216.0f;
        f = (dSum - 2.0f) * 1.7320508f;
    }
    for (float& f : m_sensitivity512)
        f = 1.0f + 0.03f * (static_cast<float>(NextRandom() >> 40) / 16777216.0f - 0.5f);
    for (std::size_t x = 0; x < kMaxLinePixels / 2; ++x)
        m_sensitivity256[x] = (m_sensitivity512[2 * x] + m_sensitivity512[2 * x + 1]) / 2;
    for (int nLayout = 0; nLayout < 2; ++nLayout) {
        const int nPixels = nLayout == 1 ? kMaxLinePixels : kMaxLinePixels / 2;
        const int nRail = nPixels / 25;
        for (int nPhase = 0; nPhase < 2; ++nPhase)
            for (int x = 0; x < nPixels; ++x)
                m_weaves[nLayout][nPhase][x] = x < nRail || x >= nPixels - nRail          ? 0.08f
                                               : ((x / (nPixels / 85) + nPhase) & 1) != 0 ? 0.31f
                                                                                          : 0.25f;
    }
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
    // edges, and a darker seam once per turn. Both phases of the weave are
    // painted when the patch row changes, every 16 lines.
    const uint32_t nBeltRow = nNumber % kSeamPeriodLines;
    const BeltKey key{nPixels, nBeltRow / 16, nBeltRow < kSeamLines};
    if (!(key == m_beltKey)) {
        m_beltKey = key;
        const auto& weave = m_weaves[nPixels == kMaxLinePixels ? 1 : 0];
        const int nPatchWidth = nPixels / kPatches;
        for (int nPatch = 0; nPatch < kPatches; ++nPatch) {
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
    std::copy(belt.begin(), belt.begin() + nPixels, m_reflectance.begin());
}

CConveyorScene::SceneObject CConveyorScene::ObjectOfSlot(uint64_t nSlot) {
    SceneObject object;
    object.bPresent = SlotUniform(nSlot, 0) >= 0.3f; // else an empty stretch of belt
    object.nStart = nSlot * kSlotLines + static_cast<uint64_t>(SlotUniform(nSlot, 1) * kSlotLines);
    object.nLength = 40 + static_cast<uint64_t>(SlotUniform(nSlot, 2) * (kMaxObjectLines - 40));
    object.fHalfWidth = 0.03f + 0.12f * SlotUniform(nSlot, 3);
    object.fCentre = 0.15f + 0.7f * SlotUniform(nSlot, 4);
    object.fDrift = (SlotUniform(nSlot, 5) - 0.5f) * 0.04f; // a slight skew on the belt
    object.fShade = 0.05f + 0.9f * SlotUniform(nSlot, 6);
    object.bRound = SlotUniform(nSlot, 7) < 0.5f;
    return object;
}

void CConveyorScene::PaintObjects(uint32_t nNumber, int nPixels) {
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
        const int nRight = std::min(nPixels, static_cast<int>((fCentre + fWidth) * nPixels));
        const int nLeft = std::clamp(static_cast<int>((fCentre - fWidth) * nPixels), 0, nRight);
        std::fill(m_reflectance.begin() + nLeft, m_reflectance.begin() + nRight, object.fShade);
        if (bLabel)
            std::fill(m_reflectance.begin() + nLeft + (nRight - nLeft) / 4,
                      m_reflectance.begin() + nRight - (nRight - nLeft) / 4, object.fShade * 0.5f);
    }
}

void CConveyorScene::Render(uint32_t nNumber, const LineSettings& settings, uint16_t* pOut) {
    const int n = settings.nPixels;
    PaintBelt(nNumber, n);
    PaintObjects(nNumber, n);

    const float fSignalScale = static_cast<float>(settings.nIntegrationUs) * kLsbPerMicrosecond *
                               (settings.bHighGain ? kHighGainFactor : 1.0f);
    const float fDark =
        static_cast<float>(settings.nDtoA) * kDarkPerDtoAStep +
        std::max(0.0f, static_cast<float>(settings.dTemperature) - 25.0f) * kDarkPerDegree;
    m_pfnExpose(m_reflectance.data(),
                n == kMaxLinePixels ? m_sensitivity512.data() : m_sensitivity256.data(),
                m_noise.data() + (NextRandom() >> 48), fSignalScale, fDark, m_samples.data());
    const uint16_t* pSamples = m_samples.data();
    if (settings.bMirrored)
        std::reverse_copy(pSamples, pSamples + n, pOut);
    else
        std::copy(pSamples, pSamples + n, pOut);
}
