// The sensor model measured as a camera is measured: from many lines of a flat
// scene, each pixel's mean and temporal variance, the spread of the pixels'
// offsets in the dark (DSNU) and of their responses in the light (PRNU), and
// the independence of lines and pixels. Each must give back the parameters the
// model was built with, within the statistics of the lines taken.
#include "SimSensor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kPixels = 512;
constexpr double kRounding = 1.0 / 12; // the quantisation's variance, DN^2

SensorParameters MeasuredSensor() {
    SensorParameters sensor;
    sensor.dGainLow = 0.3;
    sensor.dGainHigh = 1.5;
    sensor.dDarkNoiseE = 5;
    sensor.dDsnuE = 20;
    sensor.dPrnuPercent = 2;
    sensor.dFullWellE = 60000;
    sensor.dQuantumEfficiency = 0.5;
    sensor.dDarkCurrentE = 20000;
    return sensor;
}

// Per-pixel means and temporal variances over n lines, the variance of the
// line means, and the covariance of a pixel with itself one line later.
struct Moments {
    std::vector<double> mean;
    std::vector<double> variance;
    int nLines = 0;
    double dLineMeanVariance = 0;
    double dNextLineCovariance = 0;

    double MeanOfMeans() const { return Average(mean); }
    double MeanVariance() const { return Average(variance); }
    // Spatial variance of the means less the temporal part they still carry.
    double SpatialVariance() const {
        const double dMean = MeanOfMeans();
        double dSum = 0;
        for (double d : mean)
            dSum += (d - dMean) * (d - dMean);
        return dSum / (kPixels - 1) - MeanVariance() / nLines;
    }
    static double Average(const std::vector<double>& values) {
        double dSum = 0;
        for (double d : values)
            dSum += d;
        return dSum / static_cast<double>(values.size());
    }
};

Moments Measure(CSimSensor& sensor, const LineSettings& settings, int nLines) {
    std::vector<std::vector<uint16_t>> lines(static_cast<std::size_t>(nLines),
                                             std::vector<uint16_t>(kPixels));
    for (int i = 0; i < nLines; ++i)
        sensor.Render(static_cast<uint32_t>(i), settings,
                      lines[static_cast<std::size_t>(i)].data());
    Moments moments;
    moments.nLines = nLines;
    moments.mean.assign(kPixels, 0);
    moments.variance.assign(kPixels, 0);
    std::vector<double> lineMeans;
    for (const auto& line : lines) {
        double dSum = 0;
        for (int x = 0; x < kPixels; ++x) {
            moments.mean[x] += line[x];
            dSum += line[x];
        }
        lineMeans.push_back(dSum / kPixels);
    }
    for (double& d : moments.mean)
        d /= nLines;
    double dCovariance = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (int x = 0; x < kPixels; ++x) {
            const double d = lines[i][x] - moments.mean[x];
            moments.variance[x] += d * d / (nLines - 1);
            if (i + 1 < lines.size())
                dCovariance += d * (lines[i + 1][x] - moments.mean[x]);
        }
    moments.dNextLineCovariance = dCovariance / ((nLines - 1.0) * kPixels);
    const double dLineMean = Moments::Average(lineMeans);
    for (double d : lineMeans)
        moments.dLineMeanVariance += (d - dLineMean) * (d - dLineMean) / (nLines - 1);
    return moments;
}

struct FlatCase {
    const char* szName;
    bool bHighGain;
    uint32_t nLightPercent; // the bench light register
    double dCelsius;
};

TEST(SensorModel, AFlatSceneGivesBackMeanNoiseAndTheirUniformity) {
    const SensorParameters parameters = MeasuredSensor();
    constexpr double kPhotonsPerUs = 40;
    constexpr int kLines = 1000;
    LineSettings settings;
    settings.nIntegrationUs = 1000;
    settings.nDtoA = 300;

    const FlatCase cases[] = {
        {"dark, low gain", false, 0, 25},
        {"light, low gain", false, 100, 25},
        {"light, high gain", true, 100, 25},
        {"half the light at 35 C", false, 50, 35},
    };
    std::vector<Moments> measured;
    for (const FlatCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CSimSensor sensor(SceneKind::Flat, kPhotonsPerUs, parameters, 7);
        settings.bHighGain = c.bHighGain;
        settings.nLightPercent = c.nLightPercent;
        settings.dTemperature = c.dCelsius;
        const Moments m = Measure(sensor, settings, kLines);
        measured.push_back(m);

        const double k = c.bHighGain ? parameters.dGainHigh : parameters.dGainLow;
        const double dDarkE = parameters.dDarkCurrentE * std::exp2((c.dCelsius - 25) / 7) * 1000e-6;
        const double dElectrons =
            parameters.dQuantumEfficiency * kPhotonsPerUs * 1000 * c.nLightPercent / 100.0 + dDarkE;
        const double dVariance =
            k * k * (dElectrons + parameters.dDarkNoiseE * parameters.dDarkNoiseE) + kRounding;
        EXPECT_NEAR(m.MeanOfMeans(), k * dElectrons + 4.0 * 300, 0.001 * k * dElectrons + 0.1);
        EXPECT_NEAR(m.MeanVariance(), dVariance, 0.02 * dVariance);
        // No noise common to a line, none carried from one line to the next.
        EXPECT_NEAR(m.dLineMeanVariance, dVariance / kPixels, 0.15 * dVariance / kPixels);
        EXPECT_NEAR(m.dNextLineCovariance, 0, 0.01 * dVariance);
    }
    const Moments& dark = measured[0];
    const Moments& light = measured[1];
    const double k = parameters.dGainLow;
    EXPECT_NEAR(std::sqrt(dark.SpatialVariance()), k * parameters.dDsnuE,
                0.03 * k * parameters.dDsnuE)
        << "DSNU";

    // PRNU: the spread of the pixels' light signals above their dark levels.
    std::vector<double> signal(kPixels);
    for (int x = 0; x < kPixels; ++x)
        signal[x] = light.mean[x] - dark.mean[x];
    const double dSignal = Moments::Average(signal);
    double dSpread = 0;
    for (double d : signal)
        dSpread += (d - dSignal) * (d - dSignal) / (kPixels - 1);
    dSpread -= (light.MeanVariance() + dark.MeanVariance()) / kLines;
    EXPECT_NEAR(100 * std::sqrt(dSpread) / dSignal, parameters.dPrnuPercent,
                0.03 * parameters.dPrnuPercent)
        << "PRNU";
}

// With no read noise and a gain of 2 DN per electron, every sample shows its
// electrons: below kExactPoissonBelowE expected electrons they follow the
// Poisson law itself, from light or, with the light off, from the dark
// current; above it a normal of the same mean and variance.
TEST(SensorModel, ShotNoiseIsPoissonWhereTheElectronsAreFew) {
    SensorParameters parameters;
    parameters.dGainLow = 2;
    parameters.dDarkNoiseE = 0;
    parameters.dDsnuE = 0;
    parameters.dPrnuPercent = 0;
    parameters.dQuantumEfficiency = 1;
    LineSettings settings;
    settings.nIntegrationUs = 1;
    settings.nDtoA = 100;
    const std::pair<double, bool> means[] = {
        {0.06, false}, {2.53, false}, {3.99, false}, {9.9, false},
        {0.06, true},  {2.53, true},  {3.99, true},  {9.9, true},
    };
    for (const auto& [dMean, bDark] : means) {
        SCOPED_TRACE(std::to_string(dMean) + (bDark ? " from the dark current" : " from light"));
        parameters.dDarkCurrentE = bDark ? dMean * 1e6 : 0;
        settings.nLightPercent = bDark ? 0 : 100;
        CSimSensor sensor(SceneKind::Flat, dMean, parameters, 3);
        std::vector<double> counts(200, 0);
        std::vector<uint16_t> line(kPixels);
        constexpr int kLines = 400;
        double dSum = 0;
        double dSquares = 0;
        for (int i = 0; i < kLines; ++i) {
            sensor.Render(static_cast<uint32_t>(i), settings, line.data());
            for (uint16_t nSample : line) {
                const double dElectrons = (nSample - 400.0) / 2;
                dSum += dElectrons;
                dSquares += dElectrons * dElectrons;
                if (dMean < kExactPoissonBelowE) {
                    ASSERT_EQ(nSample % 2, 0) << "whole electrons";
                    counts[static_cast<std::size_t>(dElectrons)] += 1;
                }
            }
        }
        const double n = static_cast<double>(kLines) * kPixels;
        EXPECT_NEAR(dSum / n, dMean, 0.01 * dMean + 0.002);
        EXPECT_NEAR(dSquares / n - (dSum / n) * (dSum / n), dMean, 0.02 * dMean + 0.002);
        if (dMean >= kExactPoissonBelowE)
            continue;
        double dProbability = std::exp(-dMean);
        for (std::size_t j = 0; j < 20; ++j) {
            EXPECT_NEAR(counts[j] / n, dProbability, 0.003) << j << " electrons";
            dProbability *= dMean / static_cast<double>(j + 1);
        }
    }
}

TEST(SensorModel, TheFullWellAndTheConverterClip) {
    SensorParameters parameters = MeasuredSensor();
    parameters.dDsnuE = 0;
    LineSettings settings;
    settings.nIntegrationUs = 100000; // 2 million electrons
    CSimSensor sensor(SceneKind::Flat, 40, parameters, 9);
    const Moments full = Measure(sensor, settings, 200);
    const double k = parameters.dGainLow;
    EXPECT_NEAR(full.MeanOfMeans(), k * parameters.dFullWellE + 4 * 0x200, 0.2);
    const double dReadVariance =
        k * k * parameters.dDarkNoiseE * parameters.dDarkNoiseE + kRounding;
    EXPECT_NEAR(full.MeanVariance(), dReadVariance, 0.1 * dReadVariance) << "only read noise";

    settings.bHighGain = true; // 1.5 x 60000 DN: past what a sample holds
    const Moments clipped = Measure(sensor, settings, 20);
    EXPECT_EQ(clipped.MeanOfMeans(), 65535.0);
    EXPECT_EQ(clipped.MeanVariance(), 0.0);
}

TEST(SensorModel, PixelsAreFixedForASeedAndTheSpreadIsTheOneSet) {
    const SensorParameters parameters = MeasuredSensor();
    const CSensorModel a(parameters, 11);
    const CSensorModel b(parameters, 11);
    const CSensorModel c(parameters, 12);
    for (int nPixels : {256, 512}) {
        SCOPED_TRACE(nPixels);
        EXPECT_EQ(a.Response(nPixels), b.Response(nPixels));
        EXPECT_EQ(a.OffsetE(nPixels), b.OffsetE(nPixels));
        EXPECT_NE(a.OffsetE(nPixels), c.OffsetE(nPixels));
        double dOffsets = 0;
        double dResponses = 0;
        for (int x = 0; x < nPixels; ++x) {
            dOffsets += a.OffsetE(nPixels)[x] * a.OffsetE(nPixels)[x];
            const double dFactor = a.Response(nPixels)[x] / parameters.dQuantumEfficiency - 1;
            dResponses += dFactor * dFactor;
        }
        EXPECT_NEAR(std::sqrt(dOffsets / nPixels), parameters.dDsnuE, 1e-3);
        EXPECT_NEAR(100 * std::sqrt(dResponses / nPixels), parameters.dPrnuPercent, 1e-3);
    }
}

} // namespace
