// Photon transfer (EMVA 1288): a series of integration times from dark to
// saturation, two captures A and B at each, bright and dark, reduced to the
// sensor's figures. Values in DN, the samples' own units, and electrons.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Two captures of the same number of samples P, line i of A beside line i of
// B; the difference removes the pixels' fixed pattern from the variance.
struct CapturePairSums {
    uint64_t nSamples = 0; // P, of one capture
    double dSumA = 0;
    double dSumB = 0;
    double dSumSquaredDifference = 0; // sum over the P pairs of (a - b)^2
};

struct CapturePairMoments {
    double dMean = 0;     // mu_y
    double dVariance = 0; // sigma^2_y, temporal
};

//   mu_y       = (sum A + sum B) / (2P)
//   sigma^2_y  = sum (A - B)^2 / (2P) - (mu_A - mu_B)^2 / 2
// The second term takes out a drift of the level between A and B (a light
// that settles, a warming sensor).
CapturePairMoments PairMoments(const CapturePairSums& sums);

struct PhotonTransferPoint {
    double dExposureUs = 0;
    double dMean = 0;         // mu_y, DN
    double dVariance = 0;     // sigma^2_y, DN^2
    double dDarkMean = 0;     // mu_y.dark at the same time
    double dDarkVariance = 0; // sigma^2_y.dark
};

// The spatial side of a capture from its per-pixel statistics: the variance
// across pixels of their means, the mean of their temporal variances, and the
// lines each mean is made of.
struct SpatialMoments {
    double dMean = 0;
    double dSpatialVariance = 0;  // s^2_y of the per-pixel means
    double dTemporalVariance = 0; // mean of the per-pixel temporal variances
    uint64_t nLines = 0;
};

struct PhotonTransferInput {
    std::vector<PhotonTransferPoint> points; // by rising integration time
    // sigma^2_q: the quantisation of the samples as delivered, 1/12 DN^2 for
    // integer samples.
    double dQuantisationVariance = 1.0 / 12.0;
    std::optional<SpatialMoments> dark; // a dark capture
    std::optional<SpatialMoments> half; // a capture near 50 % of saturation
};

// The fit ranges, as fractions of saturation: the gain up to 70 %, where the
// photon transfer curve is still a line; linearity from 5 % to 95 %.
inline constexpr double kGainFitTop = 0.70;
inline constexpr double kLinearityBottom = 0.05;
inline constexpr double kLinearityTop = 0.95;
// Fewest points a fit is made of.
inline constexpr std::size_t kFewestFitPoints = 3;
// Saturation is passed once a later point's variance above dark has fallen to
// this fraction of the peak's at most: the pixels clip and the variance
// collapses. A series that ends at its peak, or whose variance only levels
// off, has not shown where saturation lies.
inline constexpr double kSaturationFall = 0.5;
inline constexpr char kSaturationNotReached[] =
    "saturation not reached: raise the longest integration time";

// A point of the linearity fit and its deviation from the fitted line.
struct LinearityPoint {
    double dExposureUs = 0;
    double dDeviationPercent = 0;
};

struct PhotonTransferResults {
    bool bValid = false;
    std::string strReason; // when not valid: why
    // The series passed the variance peak clearly; without it nothing is
    // given that is measured against saturation.
    bool bSaturationReached = false;
    std::size_t nSaturationPoint = 0;
    double dSaturationDn = 0;      // mu_y.sat - mu_y.dark at the variance peak
    double dSystemGain = 0;        // K, DN per electron
    double dDarkNoiseE = 0;        // sigma_d, electrons
    double dDarkNoiseDn = 0;       // sigma_d * K
    double dSaturationE = 0;       // mu_e.sat
    double dLinearityErrorMin = 0; // percent
    double dLinearityErrorMax = 0; // percent
    // The linearity fit, mu_y - mu_y.dark = offset + slope * t, and the
    // points it was made of with their deviations.
    double dLinearityOffsetDn = 0;
    double dLinearitySlopeDnPerUs = 0;
    std::vector<LinearityPoint> linearity;
    std::size_t nFitPoints = 0;   // points in the gain fit
    std::optional<double> dDsnuE; // electrons
    std::optional<double> dDsnuDn;
    std::optional<double> dPrnuPercent;
    std::optional<double> dDarkCurrentEPerS; // three or more integration times
};

PhotonTransferResults AnalysePhotonTransfer(const PhotonTransferInput& input);

// Signal-to-noise ratio of a point: (mu_y - mu_y.dark) / sigma_y.
double PointSnr(const PhotonTransferPoint& point);
