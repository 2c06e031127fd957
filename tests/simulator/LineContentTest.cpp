// What a line holds: the test pattern's number and ramp, and a scene whose
// brightness follows integration time and gain and whose dark level follows
// the D to A converter, never holding a marker.
#include "SimSensor.h"
#include "TestPattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// The number comes back as line[0] plus line[1] shifted left by 15 plus line[2] shifted left by
// 30. The chosen values set ones and zeros at each split point and at both ends of the 32-bit
// range.
TEST(TestPattern, CarriesTheNumberAndNeverTheMarkersFirstWord) {
    for (uint32_t nNumber : {0u, 1u, 0x7FFFu, 0x8000u, 0x5555AAAAu, 0xAAAA5555u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(nNumber);
        std::vector<uint16_t> line(512);
        FillTestPattern(nNumber, 512, line.data());
        EXPECT_EQ(line[0] | static_cast<uint32_t>(line[1]) << 15 |
                      static_cast<uint32_t>(line[2]) << 30,
                  nNumber);
        // Sample 3 starts the ramp at ((3 + number) % 1024) * 64. For number 0x7FFF that is 32770
        // % 1024 = 2, so the sample is 128.
        EXPECT_EQ(line[3], ((3 + nNumber) % 1024) * 64);
        EXPECT_EQ(std::count(line.begin(), line.end(), 0xAAAA), 0);
    }
}

// Gives the mean sample value over nLines consecutive lines from nFirst: each line's own mean,
// averaged. The buffer has settings.nPixels samples, so Render is expected to fill that many.
double MeanOfLines(CSimSensor& scene, const LineSettings& settings, uint32_t nFirst, int nLines) {
    std::vector<uint16_t> line(static_cast<std::size_t>(settings.nPixels));
    double dSum = 0;
    for (int i = 0; i < nLines; ++i) {
        scene.Render(nFirst + static_cast<uint32_t>(i), settings, line.data());
        dSum += std::accumulate(line.begin(), line.end(), 0.0) / static_cast<double>(line.size());
    }
    return dSum / nLines;
}

TEST(ConveyorScene, BrightnessFollowsIntegrationAndGainAndDarkFollowsTheConverter) {
    CSimSensor scene(SceneKind::Conveyor, 0, SensorParameters(), 1);
    LineSettings settings;
    // With zero integration only the dark level is left. It comes out at four times the converter
    // value: 1000 gives about 4000, and 0x200 gives about 0x800.
    settings.nIntegrationUs = 0;
    settings.nDtoA = 1000;
    EXPECT_NEAR(MeanOfLines(scene, settings, 0, 50), 4000.0, 5.0);
    settings.nDtoA = 0x200;
    const double dDark = MeanOfLines(scene, settings, 0, 50);
    EXPECT_NEAR(dDark, 0x200 * 4, 5.0);

    settings.nIntegrationUs = 100;
    // The dark level is subtracted so that only the signal is compared. Going from 100 to 200 us
    // must double it, and then high gain must multiply it by four.
    const double dShort = MeanOfLines(scene, settings, 0, 50) - dDark;
    settings.nIntegrationUs = 200;
    const double dLong = MeanOfLines(scene, settings, 0, 50) - dDark;
    settings.bHighGain = true;
    const double dHigh = MeanOfLines(scene, settings, 0, 50) - dDark;
    EXPECT_GT(dShort, 1000.0);
    EXPECT_NEAR(dLong / dShort, 2.0, 0.05);
    EXPECT_NEAR(dHigh / dLong, 4.0, 0.1);
}

TEST(ConveyorScene, NoSampleStartsAMarkerEvenWhereTheSignalPassesIt) {
    CSimSensor scene(SceneKind::Conveyor, 0, SensorParameters(), 2);
    std::vector<uint16_t> line(512);
    // Integration times that put the belt's levels around 0xAAAA.
    const std::pair<uint32_t, bool> exposures[] = {{672, true}, {833, true}, {3340, false}};
    // Each exposure renders 3000 lines. The exact word 0xAAAA must never appear, yet over 1000
    // samples must fall between 0xAA00 and 0xAB00, so the value is being stepped around and not
    // simply never reached.
    for (const auto& [nIntegration, bHighGain] : exposures) {
        LineSettings settings;
        settings.bHighGain = bHighGain;
        settings.nIntegrationUs = nIntegration;
        std::size_t nNear = 0;
        for (uint32_t n = 0; n < 3000; ++n) {
            scene.Render(n, settings, line.data());
            ASSERT_EQ(std::count(line.begin(), line.end(), 0xAAAA), 0) << "line " << n;
            nNear += static_cast<std::size_t>(std::count_if(
                line.begin(), line.end(), [](uint16_t s) { return s > 0xAA00 && s < 0xAB00; }));
        }
        EXPECT_GT(nNear, 1000u) << nIntegration; // the signal does pass 0xAAAA
    }
}

TEST(ConveyorScene, InvertedMuxReadsTheSameLineRightToLeft) {
    // Both sensors are built with identical arguments and render the same line number. Reversing
    // the mirrored output must therefore give the plain one sample for sample.
    CSimSensor plain(SceneKind::Conveyor, 0, SensorParameters(), 5);
    CSimSensor mirrored(SceneKind::Conveyor, 0, SensorParameters(), 5);
    LineSettings settings;
    std::vector<uint16_t> a(512);
    std::vector<uint16_t> b(512);
    plain.Render(1234, settings, a.data());
    settings.bMirrored = true;
    mirrored.Render(1234, settings, b.data());
    std::reverse(b.begin(), b.end());
    EXPECT_EQ(a, b);
}

} // namespace
