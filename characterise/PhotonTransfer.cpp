#include "PhotonTransfer.h"
#include "PixelMoments.h"

#include <algorithm>
#include <cmath>

namespace {

struct Line {
    double dOffset = 0;
    double dSlope = 0;
};

// Least squares y = offset + slope * x; needs two different x.
std::optional<Line> FitLine(const std::vector<double>& x, const std::vector<double>& y) {
    const double n = static_cast<double>(x.size());
    if (x.size() < 2)
        return std::nullopt;
    double dSx = 0, dSy = 0, dSxx = 0, dSxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        dSx += x[i];
        dSy += y[i];
        dSxx += x[i] * x[i];
        dSxy += x[i] * y[i];
    }
    const double dDenominator = n * dSxx - dSx * dSx;
    if (dDenominator <= 0)
        return std::nullopt;
    const double dSlope = (n * dSxy - dSx * dSy) / dDenominator;
    return Line{(dSy - dSlope * dSx) / n, dSlope};
}

double Signal(const PhotonTransferPoint& point) {
    return point.dMean - point.dDarkMean;
}

double VarianceAboveDark(const PhotonTransferPoint& point) {
    return point.dVariance - point.dDarkVariance;
}

// "too few points for the gain fit: 2 up to 70 % of saturation, at least 3".
std::string TooFewPoints(const char* szFit, std::size_t nPoints, const char* szRange) {
    return std::string("too few points for the ") + szFit + ": " + std::to_string(nPoints) + " " +
           szRange + " of saturation, at least " + std::to_string(kFewestFitPoints) +
           ": take more steps";
}

// Saturation: the point where the temporal variance peaks; beyond it the
// pixels clip one after another and the variance falls. It counts only when
// a later point shows the fall (kSaturationFall).
bool FindSaturation(const std::vector<PhotonTransferPoint>& points,
                    PhotonTransferResults& results) {
    const auto peak =
        std::max_element(points.begin(), points.end(),
                         [](const PhotonTransferPoint& a, const PhotonTransferPoint& b) {
                             return a.dVariance < b.dVariance;
                         });
    if (Signal(*peak) <= 0) {
        results.strReason = "no signal above dark: is the light on?";
        return false;
    }
    const double dPeak = VarianceAboveDark(*peak);
    const bool bFallen = std::any_of(std::next(peak), points.end(), [dPeak](const auto& point) {
        return VarianceAboveDark(point) <= kSaturationFall * dPeak;
    });
    if (!bFallen) {
        results.strReason = kSaturationNotReached;
        return false;
    }
    results.bSaturationReached = true;
    results.nSaturationPoint = static_cast<std::size_t>(peak - points.begin());
    results.dSaturationDn = Signal(*peak);
    return true;
}

// System gain K: the slope through the origin of
//   sigma^2_y - sigma^2_y.dark = K (mu_y - mu_y.dark)
// over the points up to 70 % of saturation:  K = sum(x y) / sum(x^2).
bool FitGain(const std::vector<PhotonTransferPoint>& points, PhotonTransferResults& results) {
    double dSxy = 0, dSxx = 0;
    for (std::size_t i = 0; i <= results.nSaturationPoint; ++i) {
        const double x = Signal(points[i]);
        if (x <= 0 || x > kGainFitTop * results.dSaturationDn)
            continue;
        dSxy += x * VarianceAboveDark(points[i]);
        dSxx += x * x;
        ++results.nFitPoints;
    }
    if (results.nFitPoints < kFewestFitPoints) {
        results.strReason = TooFewPoints("gain fit", results.nFitPoints, "up to 70 %");
        return false;
    }
    if (dSxy <= 0) {
        results.strReason = "the variance does not grow with the signal up to 70 % of saturation";
        return false;
    }
    results.dSystemGain = dSxy / dSxx;
    return true;
}

// Linearity: mu_y - mu_y.dark against the integration time (the light's
// dose) fitted by a line from 5 % to 95 % of saturation; each point's
// deviation  delta = (y - fit) / fit * 100 %, the smallest and largest told.
bool FitLinearity(const std::vector<PhotonTransferPoint>& points,
                  PhotonTransferResults& results) {
    std::vector<double> times, signals;
    for (std::size_t i = 0; i <= results.nSaturationPoint; ++i) {
        const double dSignal = Signal(points[i]);
        if (dSignal >= kLinearityBottom * results.dSaturationDn &&
            dSignal <= kLinearityTop * results.dSaturationDn) {
            times.push_back(points[i].dExposureUs);
            signals.push_back(dSignal);
        }
    }
    const std::optional<Line> fit =
        times.size() >= kFewestFitPoints ? FitLine(times, signals) : std::nullopt;
    if (!fit) {
        results.strReason = TooFewPoints("linearity fit", times.size(), "from 5 % to 95 %");
        return false;
    }
    results.dLinearityOffsetDn = fit->dOffset;
    results.dLinearitySlopeDnPerUs = fit->dSlope;
    for (std::size_t i = 0; i < times.size(); ++i) {
        const double dFit = fit->dOffset + fit->dSlope * times[i];
        if (dFit > 0)
            results.linearity.push_back({times[i], (signals[i] - dFit) / dFit * 100});
    }
    if (results.linearity.empty()) {
        results.strReason = "the linearity fit lies at or below dark";
        return false;
    }
    const auto [low, high] = std::minmax_element(
        results.linearity.begin(), results.linearity.end(),
        [](const LinearityPoint& a, const LinearityPoint& b) {
            return a.dDeviationPercent < b.dDeviationPercent;
        });
    results.dLinearityErrorMin = low->dDeviationPercent;
    results.dLinearityErrorMax = high->dDeviationPercent;
    return true;
}

} // namespace

CapturePairMoments PairMoments(const CapturePairSums& sums) {
    if (sums.nSamples == 0)
        return {};
    const double dP = static_cast<double>(sums.nSamples);
    const double dMeanA = sums.dSumA / dP;
    const double dMeanB = sums.dSumB / dP;
    const double dDrift = dMeanA - dMeanB;
    return {(sums.dSumA + sums.dSumB) / (2 * dP),
            sums.dSumSquaredDifference / (2 * dP) - dDrift * dDrift / 2};
}

double PointSnr(const PhotonTransferPoint& point) {
    return point.dVariance > 0 ? (point.dMean - point.dDarkMean) / std::sqrt(point.dVariance) : 0;
}

PhotonTransferResults AnalysePhotonTransfer(const PhotonTransferInput& input) {
    PhotonTransferResults results;
    const std::vector<PhotonTransferPoint>& points = input.points;
    if (points.size() < 2) {
        results.strReason = "fewer than two integration times";
        return results;
    }
    if (!FindSaturation(points, results) || !FitGain(points, results) ||
        !FitLinearity(points, results)) {
        // Why, and where saturation lies for the plots; no figure.
        PhotonTransferResults failed;
        failed.strReason = results.strReason;
        failed.bSaturationReached = results.bSaturationReached;
        failed.nSaturationPoint = results.nSaturationPoint;
        return failed;
    }
    const double K = results.dSystemGain;

    // Dark noise: sigma_d = sqrt(sigma^2_y.dark - sigma^2_q) / K, from the
    // shortest integration time, where dark current adds least.
    const double dDarkVariance =
        std::max(0.0, points.front().dDarkVariance - input.dQuantisationVariance);
    results.dDarkNoiseDn = std::sqrt(dDarkVariance);
    results.dDarkNoiseE = results.dDarkNoiseDn / K;

    // Saturation capacity: mu_e.sat = (mu_y.sat - mu_y.dark) / K.
    results.dSaturationE = results.dSaturationDn / K;

    // DSNU = sqrt(s^2_y.dark) / K in electrons, s^2 the fixed-pattern
    // variance s^2_y - sigma^2_y / L; PRNU = sqrt(s^2_y.50 - s^2_y.dark) /
    // (mu_y.50 - mu_y.dark) * 100 % (FixedPatternVariance, PrnuPercent: the
    // pixel statistics' own definitions).
    if (input.dark) {
        const SpatialMoments& dark = *input.dark;
        const double dDarkPattern =
            FixedPatternVariance(dark.dSpatialVariance, dark.dTemporalVariance, dark.nLines);
        results.dDsnuDn = std::sqrt(dDarkPattern);
        results.dDsnuE = *results.dDsnuDn / K;
        if (input.half) {
            const SpatialMoments& half = *input.half;
            results.dPrnuPercent = PrnuPercent(
                FixedPatternVariance(half.dSpatialVariance, half.dTemporalVariance, half.nLines),
                dDarkPattern, half.dMean - dark.dMean);
        }
    }

    // Dark current: the slope of mu_y.dark against the integration time, in
    // electrons per second,  (d mu_y.dark / d t) / K.
    std::vector<double> darkTimes, darkMeans;
    for (const PhotonTransferPoint& point : points) {
        if (darkTimes.empty() || point.dExposureUs != darkTimes.back()) {
            darkTimes.push_back(point.dExposureUs);
            darkMeans.push_back(point.dDarkMean);
        }
    }
    if (darkTimes.size() >= 3) {
        if (const std::optional<Line> fit = FitLine(darkTimes, darkMeans))
            results.dDarkCurrentEPerS = fit->dSlope * 1e6 / K;
    }

    results.bValid = true;
    return results;
}
