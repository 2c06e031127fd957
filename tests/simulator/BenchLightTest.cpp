// The simulator's bench light, register 0x40: the scene's light in percent,
// 100 at power-up, applied to the lines that follow its change.
#include "ManualClock.h"
#include "SimDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;

class BenchLight : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_device.Initialize());
        ASSERT_TRUE(m_device.Open());
        ASSERT_TRUE(m_device.Start());
    }
    // The mean sample of the lines made over the next 50 ms.
    double MeanOfNextLines() {
        m_clock.Advance(50ms);
        std::vector<uint16_t> line(512);
        double dSum = 0;
        int nLines = 0;
        int nBytes = 0;
        while (m_device.NextLineBytes(nBytes) && m_device.TakeLine(line.data(), nBytes)) {
            for (uint16_t nSample : line)
                dSum += nSample;
            ++nLines;
        }
        EXPECT_GE(nLines, 49);
        return dSum / (nLines * 512.0);
    }
    void SetLight(uint8_t nPercent) { ASSERT_TRUE(m_device.WriteRegisters(&nPercent, 1, 0x40)); }

    CManualClock m_clock;
    CSimDevice m_device{m_clock,
                        [] {
                            return std::vector<std::string>{
                                "TORVSIM_LINE_RATE=1000", "TORVSIM_SCENE=flat", "TORVSIM_LIGHT=80",
                                "TORVSIM_SEED=5", "TORVSIM_SENSOR=dark_current_e=0,qe=0.5,k=0.25"};
                        },
                        "/nonexistent/"};
};

TEST_F(BenchLight, ScalesTheFlatScenesLightFromDarkToFull) {
    uint8_t nPowerUp = 0;
    ASSERT_TRUE(m_device.ReadRegisters(&nPowerUp, 1, 0x40));
    EXPECT_EQ(nPowerUp, 0x64);
    // 80 photons per us for 825 us, half of them electrons, 0.25 DN each,
    // above the D to A converter's 0x200 x 4.
    const double dDark = 2048;
    const double dFull = 0.25 * 0.5 * 80 * 825;
    EXPECT_NEAR(MeanOfNextLines(), dDark + dFull, 2.0);
    SetLight(0);
    EXPECT_NEAR(MeanOfNextLines(), dDark, 1.0);
    SetLight(50);
    EXPECT_NEAR(MeanOfNextLines(), dDark + dFull / 2, 2.0);
    EXPECT_NE(m_device.TakeDebugText(100000).find("Bench light: 50 %"), std::string::npos);
}

} // namespace
