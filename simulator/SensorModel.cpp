#include "SensorModel.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

struct CSensorModel::Job {
    const float* pReflectance;
    const float* pResponse;
    const float* pOffsetE;
    int nPixels;
    SensorExposure exposure;
    float fWellE;
    float fDarkNoiseE;
    // The line's noise: pixel x's first word w is Mix32(nStart + x * nStep),
    // its further words Mix32(w + i * nChain), i = 1, 2, 3.
    uint32_t nStart;
    uint32_t nStep; // odd, so that no two pixels of a line share a counter
    uint32_t nChain;
    uint16_t* pSamples;
    // With no light every pixel expects the same dark electrons; below
    // kExactPoissonBelowE their count is the number of these thresholds that
    // the shot word's top 31 bits pass (see DarkThresholds).
    const int32_t* pDarkThresholds;
};

namespace {

constexpr double kDarkDoublingCelsius = 7.0;
constexpr double kDarkReferenceCelsius = 25.0;
constexpr float kOffsetDnPerDtoAStep = 4.0f;
// Far beyond any well; keeps the float arithmetic finite for any setting.
constexpr double kMaxPhotons = 1e15;
// Poisson(4) passes 24 with a probability below 2^-31.
constexpr int kDarkTermsMax = 24;

uint64_t SplitMix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// A 32-bit bijective mix with good avalanche: each counter gives an
// independent-looking word, computed eight at a time with AVX2.
[[gnu::always_inline]] inline uint32_t Mix32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    return x ^ (x >> 16);
}

// A standard normal deviate from one word: the sum of its four bytes (each
// uniform on 0..255, variance (256^2 - 1) / 12) centred and scaled. Mean 0 and
// variance 1 exactly, the shape close to Gaussian, bounded at 3.46 sigma.
[[gnu::always_inline]] inline float Deviate(uint32_t r) {
    const uint32_t nPairs = (r & 0x00FF00FFu) + ((r >> 8) & 0x00FF00FFu);
    const int nSum = static_cast<int>((nPairs & 0xFFFFu) + (nPairs >> 16));
    constexpr float kScale = 0.0067658724f; // 1 / sqrt(4 * (256 * 256 - 1) / 12)
    return static_cast<float>(nSum - 510) * kScale;
}

// Read-out and quantisation of collected electrons: see the header's formula.
[[gnu::always_inline]] inline uint16_t Sample(const SensorExposure& exposure, float fDarkNoiseE,
                                              float fElectrons, float fOffsetE,
                                              uint32_t nReadWord) {
    const float fLevel =
        exposure.fGain * (fElectrons + fOffsetE + fDarkNoiseE * Deviate(nReadWord)) +
        exposure.fOffsetDn + 0.5f;
    const auto nSample =
        static_cast<uint16_t>(static_cast<int>(std::min(std::max(fLevel, 0.0f), 65535.0f)));
    return static_cast<uint16_t>(nSample + (nSample == 0xAAAA ? 1 : 0)); // never a marker
}

// The whole line, the shot noise drawn from a normal of the same mean and
// variance, or with kDarkTerms > 0 exactly from the dark thresholds; returns
// how many of its pixels need their shot noise drawn exactly still. It runs
// over all 512 entries whatever the line's length, so that it vectorises.
template <int kDarkTerms>
[[gnu::always_inline]] inline int ExposeLoop(const CSensorModel::Job& job) {
    const float* __restrict pReflectance = job.pReflectance;
    const float* __restrict pResponse = job.pResponse;
    const float* __restrict pOffsetE = job.pOffsetE;
    uint16_t* __restrict pSamples = job.pSamples;
    // Copies, which the stores below cannot be taken to change.
    const SensorExposure exposure = job.exposure;
    const float fWellE = job.fWellE;
    const float fDarkNoiseE = job.fDarkNoiseE;
    const uint32_t nStart = job.nStart;
    const uint32_t nStep = job.nStep;
    const uint32_t nChain = job.nChain;
    const int nPixels = job.nPixels;
    std::array<int32_t, kDarkTerms + 1> thresholds{};
    std::copy_n(job.pDarkThresholds, kDarkTerms, thresholds.begin());
    int nFew = 0;
    for (int x = 0; x < kMaxLinePixels; ++x) {
        const float fMean = pReflectance[x] * exposure.fPhotons * pResponse[x] + exposure.fDarkE;
        const uint32_t nShotWord = Mix32(nStart + static_cast<uint32_t>(x) * nStep);
        const uint32_t nReadWord = Mix32(nShotWord + nChain);
        float fElectrons = 0;
        if constexpr (kDarkTerms > 0) {
            int nCount = 0;
#pragma GCC unroll 32
            for (int j = 0; j < kDarkTerms; ++j)
                nCount += static_cast<int32_t>(nShotWord >> 1) > thresholds[j];
            fElectrons = std::min(static_cast<float>(nCount), fWellE);
        } else {
            // Poisson(mu) as a normal of mean mu and variance mu.
            fElectrons = std::min(fMean + std::sqrt(fMean) * Deviate(nShotWord), fWellE);
            nFew += (fMean < kExactPoissonBelowE) & (x < nPixels);
        }
        pSamples[x] = Sample(exposure, fDarkNoiseE, fElectrons, pOffsetE[x], nReadWord);
    }
    return nFew;
}

// kDarkTerms: 0 (light), or the dark thresholds a mean of at most 0.1 or
// below kExactPoissonBelowE needs (beyond them lies less than 2^-31).
int ExposeBaseline(const CSensorModel::Job& job, int nDarkTerms) {
    return nDarkTerms == 0   ? ExposeLoop<0>(job)
           : nDarkTerms == 8 ? ExposeLoop<8>(job)
                             : ExposeLoop<kDarkTermsMax>(job);
}

// The same loop eight floats wide where the processor has AVX2 (chosen at run
// time, not through an ifunc, which the sanitizers do not survive).
[[gnu::target("avx2,fma")]] int ExposeAvx2(const CSensorModel::Job& job, int nDarkTerms) {
    return nDarkTerms == 0   ? ExposeLoop<0>(job)
           : nDarkTerms == 8 ? ExposeLoop<8>(job)
                             : ExposeLoop<kDarkTermsMax>(job);
}

// Pixels expecting few electrons get their shot noise drawn exactly.
void ExposeFewElectrons(const CSensorModel::Job& job, const CPoissonSampler& poisson) {
    for (int x = 0; x < job.nPixels; ++x) {
        const float fMean =
            job.pReflectance[x] * job.exposure.fPhotons * job.pResponse[x] + job.exposure.fDarkE;
        if (!(fMean < kExactPoissonBelowE))
            continue;
        const uint32_t nShotWord = Mix32(job.nStart + static_cast<uint32_t>(x) * job.nStep);
        const uint32_t nReadWord = Mix32(nShotWord + job.nChain);
        const uint32_t nPoissonWord = Mix32(nShotWord + 2 * job.nChain);
        const uint32_t nOtherWord = Mix32(nShotWord + 3 * job.nChain);
        const float fElectrons = std::min(
            static_cast<float>(poisson.Sample(fMean, nPoissonWord, nOtherWord)), job.fWellE);
        job.pSamples[x] =
            Sample(job.exposure, job.fDarkNoiseE, fElectrons, job.pOffsetE[x], nReadWord);
    }
}

// Threshold j is the Poisson law's P(X <= j) in units of 2^-31, less 1: X is
// the number of thresholds that a uniform 31-bit word exceeds.
void DarkThresholds(float fMean, std::array<int32_t, 32>& thresholds) {
    const double dMean = fMean;
    double dTerm = std::exp(-dMean);
    double dCumulative = 0;
    for (std::size_t j = 0; j < thresholds.size(); ++j) {
        dCumulative += dTerm;
        dTerm *= dMean / static_cast<double>(j + 1);
        thresholds[j] = static_cast<int32_t>(
            std::min(std::round(dCumulative * 2147483648.0), 2147483648.0) - 1);
    }
}

// n standard normal values (Box-Muller), then shifted and scaled so that these
// very pixels have mean 0 and rms 1: the set spread is the spread measured.
void FillNormalised(float* pValues, int n, uint64_t& nState) {
    auto Uniform = [&nState] {
        nState += 1;
        return (static_cast<double>(SplitMix(nState) >> 11) + 0.5) / 9007199254740992.0;
    };
    std::vector<double> values(static_cast<std::size_t>(n));
    for (double& d : values)
        d = std::sqrt(-2.0 * std::log(Uniform())) * std::cos(6.283185307179586 * Uniform());
    const double dMean = std::accumulate(values.begin(), values.end(), 0.0) / n;
    double dSquares = 0;
    for (double& d : values) {
        d -= dMean;
        dSquares += d * d;
    }
    const double dRms = std::sqrt(dSquares / n);
    for (int i = 0; i < n; ++i)
        pValues[i] = static_cast<float>(values[static_cast<std::size_t>(i)] / dRms);
}

} // namespace

CSensorModel::CSensorModel(const SensorParameters& parameters, uint64_t nSeed)
    : m_parameters(parameters),
      m_pfnExpose(__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")
                      ? &ExposeAvx2
                      : &ExposeBaseline),
      m_poisson(kExactPoissonBelowE), m_nSeed(SplitMix(nSeed)) {
    uint64_t nState = m_nSeed;
    for (Pixels* pPixels : {&m_narrow, &m_wide}) {
        const int n = pPixels == &m_wide ? kMaxLinePixels : kMaxLinePixels / 2;
        std::array<float, kMaxLinePixels> normal{};
        FillNormalised(normal.data(), n, nState);
        for (int x = 0; x < n; ++x)
            pPixels->offsetE[x] = static_cast<float>(parameters.dDsnuE) * normal[x];
        FillNormalised(normal.data(), n, nState);
        // A factor below 0 (only with a very large spread) would make light negative.
        for (int x = 0; x < n; ++x)
            pPixels->response[x] = static_cast<float>(
                parameters.dQuantumEfficiency *
                std::max(0.0, 1.0 + parameters.dPrnuPercent / 100.0 * normal[x]));
    }
}

const std::array<float, kMaxLinePixels>& CSensorModel::Response(int nPixels) const {
    return PixelsOf(nPixels).response;
}

const std::array<float, kMaxLinePixels>& CSensorModel::OffsetE(int nPixels) const {
    return PixelsOf(nPixels).offsetE;
}

SensorExposure CSensorModel::ExposureFor(const LineSettings& settings, double dPhotonsPerUs) const {
    const double dMicroseconds = settings.nIntegrationUs;
    const double dDarkPerSecond =
        m_parameters.dDarkCurrentE *
        std::exp2((settings.dTemperature - kDarkReferenceCelsius) / kDarkDoublingCelsius);
    SensorExposure exposure;
    exposure.fPhotons = static_cast<float>(
        std::min(dPhotonsPerUs * dMicroseconds * settings.nLightPercent / 100.0, kMaxPhotons));
    exposure.fDarkE =
        static_cast<float>(std::min(dDarkPerSecond * dMicroseconds * 1e-6, kMaxPhotons));
    exposure.fGain =
        static_cast<float>(settings.bHighGain ? m_parameters.dGainHigh : m_parameters.dGainLow);
    exposure.fOffsetDn = static_cast<float>(settings.nDtoA) * kOffsetDnPerDtoAStep;
    return exposure;
}

void CSensorModel::Expose(const float* pReflectance, int nPixels, const SensorExposure& exposure,
                          uint16_t* pSamples) {
    const uint64_t nKey = SplitMix(m_nSeed ^ SplitMix(m_nLines++));
    const Pixels& pixels = PixelsOf(nPixels);
    const Job job{pReflectance,
                  pixels.response.data(),
                  pixels.offsetE.data(),
                  nPixels,
                  exposure,
                  static_cast<float>(m_parameters.dFullWellE),
                  static_cast<float>(m_parameters.dDarkNoiseE),
                  static_cast<uint32_t>(nKey),
                  static_cast<uint32_t>(nKey >> 32) | 1u,
                  static_cast<uint32_t>(SplitMix(nKey)),
                  pSamples,
                  m_darkThresholds.data()};
    const bool bDarkExact = exposure.fPhotons == 0 && exposure.fDarkE < kExactPoissonBelowE;
    const int nDarkTerms = !bDarkExact ? 0 : exposure.fDarkE <= 0.1f ? 8 : kDarkTermsMax;
    if (bDarkExact && exposure.fDarkE != m_fThresholdsMean) {
        m_fThresholdsMean = exposure.fDarkE;
        DarkThresholds(exposure.fDarkE, m_darkThresholds);
    }
    if (m_pfnExpose(job, nDarkTerms) != 0)
        ExposeFewElectrons(job, m_poisson);
}
