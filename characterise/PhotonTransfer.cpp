#include "PhotonTransfer.h"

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

// The spatial variance of the per-pixel means with the temporal noise they
// still carry taken out:  s^2 = s^2_y - sigma^2_y / L.
double SpatialVarianceWithoutTemporal(const SpatialMoments& moments) {
    const double dLines = static_cast<double>(std::max<uint64_t>(moments.nLines, 1));
    return std::max(0.0, moments.dSpatialVariance - moments.dTemporalVariance / dLines);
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
        results.szReason = "fewer than two integration times";
        return results;
    }

    // Saturation: the point where the temporal variance peaks; beyond it the
    // pixels clip one after another and the variance falls.
    const auto peak =
        std::max_element(points.begin(), points.end(),
                         [](const PhotonTransferPoint& a, const PhotonTransferPoint& b) {
                             return a.dVariance < b.dVariance;
                         });
    results.nSaturationPoint = static_cast<std::size_t>(peak - points.begin());
    results.dSaturationDn = peak->dMean - peak->dDarkMean;
    if (results.dSaturationDn <= 0) {
        results.szReason = "no signal above dark: is the light on?";
        return results;
    }

    // System gain K: the slope through the origin of
    //   sigma^2_y - sigma^2_y.dark = K (mu_y - mu_y.dark)
    // over the points up to 70 % of saturation:  K = sum(x y) / sum(x^2).
    double dSxy = 0, dSxx = 0;
    for (std::size_t i = 0; i <= results.nSaturationPoint; ++i) {
        const double x = points[i].dMean - points[i].dDarkMean;
        const double y = points[i].dVariance - points[i].dDarkVariance;
        if (x <= 0 || x > kGainFitTop * results.dSaturationDn)
            continue;
        dSxy += x * y;
        dSxx += x * x;
        ++results.nFitPoints;
    }
    if (results.nFitPoints == 0 || dSxy <= 0) {
        results.szReason = "no points between dark and 70 % of saturation";
        return results;
    }
    results.dSystemGain = dSxy / dSxx;
    const double K = results.dSystemGain;

    // Dark noise: sigma_d = sqrt(sigma^2_y.dark - sigma^2_q) / K, from the
    // shortest integration time, where dark current adds least.
    const double dDarkVariance =
        std::max(0.0, points.front().dDarkVariance - input.dQuantisationVariance);
    results.dDarkNoiseDn = std::sqrt(dDarkVariance);
    results.dDarkNoiseE = results.dDarkNoiseDn / K;

    // Saturation capacity: mu_e.sat = (mu_y.sat - mu_y.dark) / K.
    results.dSaturationE = results.dSaturationDn / K;

    // Linearity: mu_y - mu_y.dark against the integration time (the light's
    // dose) fitted by a line from 5 % to 95 % of saturation; each point's
    // deviation  delta = (y - fit) / fit * 100 %, the smallest and largest told.
    std::vector<double> times, signals;
    for (std::size_t i = 0; i <= results.nSaturationPoint; ++i) {
        const double dSignal = points[i].dMean - points[i].dDarkMean;
        if (dSignal >= kLinearityBottom * results.dSaturationDn &&
            dSignal <= kLinearityTop * results.dSaturationDn) {
            times.push_back(points[i].dExposureUs);
            signals.push_back(dSignal);
        }
    }
    if (const std::optional<Line> fit = FitLine(times, signals)) {
        results.dLinearityOffsetDn = fit->dOffset;
        results.dLinearitySlopeDnPerUs = fit->dSlope;
        results.dLinearityErrorMin = results.dLinearityErrorMax = 0;
        bool bFirst = true;
        for (std::size_t i = 0; i < times.size(); ++i) {
            const double dFit = fit->dOffset + fit->dSlope * times[i];
            if (dFit <= 0)
                continue;
            const double dDelta = (signals[i] - dFit) / dFit * 100;
            results.dLinearityErrorMin =
                bFirst ? dDelta : std::min(results.dLinearityErrorMin, dDelta);
            results.dLinearityErrorMax =
                bFirst ? dDelta : std::max(results.dLinearityErrorMax, dDelta);
            bFirst = false;
        }
    }

    // DSNU = sqrt(s^2_y.dark - sigma^2_y.dark / L) / K, in electrons;
    // PRNU = sqrt(s^2_y.50 - sigma^2_y.50 / L - s^2_y.dark) / (mu_y.50 - mu_y.dark) * 100 %.
    if (input.dark) {
        const double dDarkSpatial = SpatialVarianceWithoutTemporal(*input.dark);
        results.dDsnuDn = std::sqrt(dDarkSpatial);
        results.dDsnuE = *results.dDsnuDn / K;
        if (input.half && input.half->dMean > input.dark->dMean) {
            const double dHalfSpatial = SpatialVarianceWithoutTemporal(*input.half);
            results.dPrnuPercent = std::sqrt(std::max(0.0, dHalfSpatial - dDarkSpatial)) /
                                   (input.half->dMean - input.dark->dMean) * 100;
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
