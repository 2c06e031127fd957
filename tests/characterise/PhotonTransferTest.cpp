#include "PhotonTransfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Two captures of P samples given as value lists, summed as the runner sums them.
CapturePairSums Sums(const std::vector<double>& a, const std::vector<double>& b) {
    CapturePairSums sums;
    sums.nSamples = a.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        sums.dSumA += a[i];
        sums.dSumB += b[i];
        sums.dSumSquaredDifference += (a[i] - b[i]) * (a[i] - b[i]);
    }
    return sums;
}

// A linear camera: K DN per electron, dark noise in electrons, a dark level,
// dLightEPerUs electrons per microsecond, a full well; the variance at and
// past the well falls as the pixels clip.
struct Camera {
    double K = 0.25;
    double dDarkNoiseE = 6;
    double dDarkLevel = 400;
    double dLightEPerUs = 20;
    double dWellE = 20000;
    double dDarkCurrentEPerUs = 0;
    double dBend = 0; // a quadratic response error, relative at the well

    PhotonTransferPoint At(double dUs) const {
        const double dDarkE = dDarkCurrentEPerUs * dUs;
        double dSignalE = dLightEPerUs * dUs;
        dSignalE *= 1 + dBend * dSignalE / dWellE;
        const double dClip = std::min(dSignalE, dWellE);
        const double dShot = dSignalE < dWellE ? dSignalE : dWellE * std::max(0.0, 2 - dSignalE / dWellE) / 4;
        PhotonTransferPoint point;
        point.dExposureUs = dUs;
        point.dDarkMean = dDarkLevel + K * dDarkE;
        point.dDarkVariance = K * K * (dDarkNoiseE * dDarkNoiseE + dDarkE) + 1.0 / 12;
        point.dMean = point.dDarkMean + K * dClip;
        point.dVariance = point.dDarkVariance + K * K * dShot;
        return point;
    }
    PhotonTransferInput Series(int nSteps, double dMaxUs) const {
        PhotonTransferInput input;
        for (int i = 1; i <= nSteps; ++i)
            input.points.push_back(At(dMaxUs * i / nSteps));
        return input;
    }
};

} // namespace

TEST(PhotonTransferTest, PairMomentsTakeTheFixedPatternAndADriftOut) {
    struct Case {
        const char* szName;
        std::vector<double> a, b;
        double dMean, dVariance;
    };
    const Case cases[] = {
        // A pixel pattern that repeats exactly has no temporal noise.
        {"fixed pattern", {10, 20, 30, 40}, {10, 20, 30, 40}, 25, 0},
        // A level that moved by 2 between A and B is not noise either.
        {"drift", {12, 22, 32, 42}, {10, 20, 30, 40}, 26, 0},
        // By hand: d = (2, -2, 0, 0), sum d^2 = 8, 8 / 8 = 1, no drift.
        {"noise", {12, 18, 30, 40}, {10, 20, 30, 40}, 25, 1},
        {"one sample", {5}, {7}, 6, 2 - 2},
    };
    for (const Case& c : cases) {
        const CapturePairMoments moments = PairMoments(Sums(c.a, c.b));
        EXPECT_DOUBLE_EQ(moments.dMean, c.dMean) << c.szName;
        EXPECT_NEAR(moments.dVariance, c.dVariance, 1e-12) << c.szName;
    }
    EXPECT_EQ(PairMoments({}).dMean, 0) << "no samples";
}

// The figures come back from the cameras that made the curves: gain, dark
// noise, saturation and a straight response, for two gains and light levels.
TEST(PhotonTransferTest, FiguresOfKnownCamerasAreRecovered) {
    for (const Camera camera : {Camera{}, Camera{1.0, 3, 200, 50, 12000},
                                Camera{0.1, 12, 1000, 8, 60000}}) {
        const double dMaxUs = 1.6 * camera.dWellE / camera.dLightEPerUs;
        const PhotonTransferResults r = AnalysePhotonTransfer(camera.Series(60, dMaxUs));
        ASSERT_TRUE(r.bValid) << r.strReason;
        EXPECT_NEAR(r.dSystemGain, camera.K, 1e-9 * camera.K);
        EXPECT_NEAR(r.dDarkNoiseE, camera.dDarkNoiseE, 1e-6);
        EXPECT_NEAR(r.dSaturationE, camera.dWellE, 0.03 * camera.dWellE) << "the step at the peak";
        EXPECT_NEAR(r.dLinearityErrorMin, 0, 1e-9);
        EXPECT_NEAR(r.dLinearityErrorMax, 0, 1e-9);
        EXPECT_FALSE(r.dDsnuE.has_value()) << "no dark capture given";
    }
}

TEST(PhotonTransferTest, ABentResponseShowsAsLinearityErrorOfBothSigns) {
    Camera camera;
    camera.dBend = 0.05;
    const PhotonTransferResults r = AnalysePhotonTransfer(camera.Series(50, 1500));
    ASSERT_TRUE(r.bValid);
    EXPECT_LT(r.dLinearityErrorMin, -0.2);
    EXPECT_GT(r.dLinearityErrorMax, 0.2);
    EXPECT_LT(r.dLinearityErrorMax, 15.0) << "relative to the fit, largest at the low end";
}

TEST(PhotonTransferTest, NonUniformityAndDarkCurrentFromTheirCaptures) {
    Camera camera;
    camera.dDarkCurrentEPerUs = 0.002; // 2,000 e-/s
    PhotonTransferInput input = camera.Series(40, 1500);
    // Dark: offsets spread 2 DN rms, temporal 1.5 DN over 100 lines adds
    // 2.25 / 100 to the spread of the means.
    input.dark = SpatialMoments{400, 4 + 2.25 / 100, 2.25, 100};
    // Half: signal 2,500 DN above dark, 1 % response spread (25 DN) beside it.
    input.half = SpatialMoments{2900, 4 + 625 + 400.0 / 100, 400, 100};
    const PhotonTransferResults r = AnalysePhotonTransfer(input);
    ASSERT_TRUE(r.bValid);
    EXPECT_NEAR(*r.dDsnuDn, 2, 1e-9);
    EXPECT_NEAR(*r.dDsnuE, 2 / camera.K, 1e-6);
    EXPECT_NEAR(*r.dPrnuPercent, 1, 1e-9);
    ASSERT_TRUE(r.dDarkCurrentEPerS.has_value());
    EXPECT_NEAR(*r.dDarkCurrentEPerS, 2000, 1e-6);
}

// Points of the default camera at fractions of the time that fills its well.
PhotonTransferInput AtFractions(const std::vector<double>& fractions) {
    const Camera camera;
    PhotonTransferInput input;
    for (const double f : fractions)
        input.points.push_back(camera.At(f * camera.dWellE / camera.dLightEPerUs));
    return input;
}

// A series that gives no figures says why and gives none: no saturation
// capacity, nothing fitted against a saturation it did not show.
TEST(PhotonTransferTest, SeriesThatCannotBeReducedSayWhy) {
    Camera dark;
    dark.dLightEPerUs = 0;
    PhotonTransferInput one;
    one.points.push_back(Camera{}.At(10));
    // The variance only levels off past its peak: 90 % of the peak's above dark.
    PhotonTransferInput level = AtFractions({0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8});
    PhotonTransferPoint flat = level.points.back();
    flat.dExposureUs *= 1.1;
    flat.dVariance = flat.dDarkVariance + 0.9 * (flat.dVariance - flat.dDarkVariance);
    level.points.push_back(flat);
    struct Case {
        const char* szName;
        PhotonTransferInput input;
        bool bSaturationReached;
        std::string strReason;
    } const cases[] = {
        {"no light", dark.Series(10, 100), false, "no signal above dark: is the light on?"},
        {"one point", one, false, "fewer than two integration times"},
        {"ends at the peak", AtFractions({0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.95}), false,
         kSaturationNotReached},
        {"levels off", level, false, kSaturationNotReached},
        {"one point for the gain", AtFractions({0.5, 0.75, 0.9, 1.1, 1.3}), true,
         "too few points for the gain fit: 1 up to 70 % of saturation, at least 3: take more "
         "steps"},
        // The variance peaks at 0.5: 0.03 and 0.04 lie from 5 % to 95 % of it.
        {"two points for the linearity", AtFractions({0.01, 0.02, 0.03, 0.04, 0.5, 1.0, 1.2}),
         true,
         "too few points for the linearity fit: 2 from 5 % to 95 % of saturation, at least 3: "
         "take more steps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        PhotonTransferInput input = c.input;
        input.dark = SpatialMoments{400, 4, 2.25, 100};
        input.half = SpatialMoments{2900, 629, 400, 100};
        const PhotonTransferResults r = AnalysePhotonTransfer(input);
        EXPECT_FALSE(r.bValid);
        EXPECT_EQ(r.strReason, c.strReason);
        EXPECT_EQ(r.bSaturationReached, c.bSaturationReached);
        EXPECT_EQ(r.dSaturationE, 0);
        EXPECT_EQ(r.dSystemGain, 0);
        EXPECT_TRUE(r.linearity.empty());
        EXPECT_FALSE(r.dDsnuE || r.dPrnuPercent || r.dDarkCurrentEPerS);
    }
    // Passed clearly, the same series gives its figures.
    EXPECT_TRUE(AnalysePhotonTransfer(AtFractions({0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.95,
                                                   1.05}))
                    .bValid);
}
