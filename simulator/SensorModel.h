// The sensor as a linear camera: light becomes electrons, electrons become
// digital numbers, with the noise and the pixel-to-pixel differences of a real
// sensor, so that what is measured on its lines means something.
//
// For pixel x of a line, with p photons reaching it at full reflectance during
// the integration time and reflectance r(x):
//   expected electrons  mu(x) = qe * (1 + prnu(x)) * r(x) * p + dark
//   dark                dark  = dark_current_e * 2^((T - 25 C) / 7 C) * t
//   collected           e(x)  = min(Poisson(mu(x)), well_e)
//   read out            s(x)  = K * (e(x) + dsnu(x) + dark_e * n) + offset
//   sample              round(s(x)) clipped to 0..65535, 0xAAAA sent as 0xAAAB
// with n a standard normal deviate, K the gain mode's DN per electron, offset
// the D to A converter's value x 4, and prnu(x), dsnu(x) fixed per pixel for
// a seed. The shot noise, Poisson(mu), is drawn exactly for few electrons and
// as a normal of the same mean and variance for more (kExactPoissonBelowE).
// So a pixel's mean is K * mu(x) + K * dsnu(x) + offset and its
// temporal variance K^2 * (mu(x) + dark_e^2) + 1/12 (the rounding's), below
// the full well.
#pragma once

#include "LineSettings.h"
#include "PoissonSampler.h"
#include "SensorParameters.h"

#include <array>
#include <cstdint>

// What one line's exposure needs besides the scene's reflectance.
struct SensorExposure {
    float fPhotons = 0;  // per pixel at full reflectance, this integration
    float fDarkE = 0;    // dark current's electrons, this integration
    float fGain = 0;     // DN per electron
    float fOffsetDn = 0; // the D to A converter's offset
};

// Below this many expected electrons the shot noise is drawn exactly from the
// Poisson distribution; from it up, for speed, from a normal of the same mean
// and variance. That normal is bounded at 3.46 sigma, so under 12 electrons it
// can fall a few electrons below 0: its mean and variance stay right, and the
// read noise (dark_e) hides the difference in shape.
inline constexpr float kExactPoissonBelowE = 4.0f;

class CSensorModel {
public:
    CSensorModel(const SensorParameters& parameters, uint64_t nSeed);

    // The exposure of lines taken with these settings under dPhotonsPerUs
    // photons per pixel per microsecond at full reflectance and 100 % light.
    SensorExposure ExposureFor(const LineSettings& settings, double dPhotonsPerUs) const;

    // One line: reflectance to samples for nPixels (256 or 512) pixels. Reads
    // and writes kMaxLinePixels entries whatever nPixels. Every line's noise
    // is drawn afresh, independent of every other line's.
    void Expose(const float* pReflectance, int nPixels, const SensorExposure& exposure,
                uint16_t* pSamples);

    // Per pixel: electrons per photon, qe * (1 + prnu(x)), and offset dsnu(x)
    // in electrons, of the 256- or the 512-pixel read-out.
    const std::array<float, kMaxLinePixels>& Response(int nPixels) const;
    const std::array<float, kMaxLinePixels>& OffsetE(int nPixels) const;

    // Everything one line's loop reads and writes (defined with the loop).
    struct Job;

private:
    using ExposeFunction = int (*)(const Job&, int);

    // Each pixel mode reads its own pixels, each set of the same spread.
    struct Pixels {
        std::array<float, kMaxLinePixels> response{};
        std::array<float, kMaxLinePixels> offsetE{};
    };
    const Pixels& PixelsOf(int nPixels) const {
        return nPixels == kMaxLinePixels ? m_wide : m_narrow;
    }

    const SensorParameters m_parameters;
    const ExposeFunction m_pfnExpose;
    const CPoissonSampler m_poisson;
    const uint64_t m_nSeed;
    uint64_t m_nLines = 0; // lines exposed: the next line's noise key
    Pixels m_wide;
    Pixels m_narrow;
    std::array<int32_t, 32> m_darkThresholds{}; // for the mean below
    float m_fThresholdsMean = -1;
};
