// The device model on a hand-driven clock: line timing from the registers,
// overflow counts, temperature and a capture to file taking the lines' time.
#include "ManualClock.h"
#include "SimDevice.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <stdlib.h>

namespace {

using namespace std::chrono_literals;

// The environment lambda reads m_environment at each Initialize, so Begin sets it first.
class DeviceOnManualClock : public ::testing::Test {
protected:
    void Begin(std::vector<std::string> environment) {
        m_environment = std::move(environment);
        ASSERT_TRUE(m_device.Initialize());
        ASSERT_TRUE(m_device.Open());
    }
    // Registers are little-endian, so the loop builds the value from the highest byte down. For
    // example, bytes {0xBC, 0x04} give 0x04BC = 1212.
    uint32_t Register(int nAddress, int nBytes) {
        uint8_t bytes[4] = {};
        EXPECT_TRUE(m_device.ReadRegisters(bytes, nBytes, nAddress));
        uint32_t nValue = 0;
        for (int i = nBytes - 1; i >= 0; --i)
            nValue = (nValue << 8) | bytes[i];
        return nValue;
    }
    // Turns the A/D channel reading into a temperature through a logarithmic curve. The last step
    // subtracts 273.15 to go from kelvin to Celsius, and the tests only compare its result.
    double Celsius() {
        int x = 0;
        EXPECT_TRUE(m_device.GetValue(TorvFn::TORVGetAtoDChannel0, x));
        const double g = x / 24570000.0 + 1.6666666666666674e-05;
        return 1 / (0.003355704697986577 + 0.0003125 * std::log((1 / g - 5110.0) / 5000.0)) -
               273.15;
    }

    CManualClock m_clock;
    std::vector<std::string> m_environment;
    CSimDevice m_device{m_clock, [this] { return m_environment; }, "/nonexistent/"};
};

struct TimingCase {
    const char* szName;
    std::vector<std::string> environment;
    std::function<void(CSimDevice&)> configure;
    SimDuration elapsed;
    uint32_t nLines;
};

// Line counts are whole line periods elapsed. 1 s / 825 us = 1212.1 gives 1212, 10 ms / 2.56 us =
// 3906.25 gives 3906, and 1 ms / 1.28 us = 781.25 gives 781. An exposure of 100000 gives 10 lines
// in a second, and the fixed rate gives exactly 5000.
TEST_F(DeviceOnManualClock, LinesArriveAtTheRateTheRegistersGive) {
    const TimingCase cases[] = {
        {"defaults: 825 us integration", {}, [](CSimDevice&) {}, 1s, 1212},
        {"divider 1, integration 1: read-out of 2.56 us",
         {},
         [](CSimDevice& d) {
             d.SetValue(TorvFn::TORVSetPixelClockDivider, 1);
             d.SetValue(TorvFn::TORVSetExposureTime, 1);
         },
         10ms,
         3906},
        {"256 pixels, divider 0 read as 1",
         {},
         [](CSimDevice& d) {
             d.SetModeFlag(TorvFn::TORVSetPixelMode, kPixels512, 0);
             d.SetValue(TorvFn::TORVSetPixelClockDivider, 0);
             d.SetValue(TorvFn::TORVSetExposureTime, 0);
         },
         1ms,
         781},
        {"integration longer than read-out",
         {},
         [](CSimDevice& d) { d.SetValue(TorvFn::TORVSetExposureTime, 100000); },
         1s,
         10},
        {"fixed rate", {"TORVSIM_LINE_RATE=5000"}, [](CSimDevice&) {}, 1s, 5000},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.szName);
        m_device.Uninitialize();
        Begin(c.environment);
        c.configure(m_device);
        ASSERT_TRUE(m_device.Start());
        m_clock.Advance(c.elapsed);
        // Register 0x08 holds the four-byte count of lines produced since the start.
        EXPECT_EQ(Register(0x08, 4), c.nLines);
        int nReady = 0;
        ASSERT_TRUE(m_device.ReadyBytes(nReady));
        // Bit 0 of register 0x01 selects 512 pixels; clear means 256.
        int nPixels = (Register(0x01, 1) & 1) != 0 ? 512 : 256;
        // Each queued line is 4 bytes plus 2 per pixel, so 1028 bytes at 512 pixels and 516 at
        // 256.
        EXPECT_EQ(nReady, static_cast<int>(c.nLines) * (4 + 2 * nPixels));
    }
}

// 390625 lines a second, one every 2.56 us, times 1028 bytes each. The queue is sized from the
// rate only when capture starts, and never below 64 MiB.
TEST_F(DeviceOnManualClock, QueueHoldsASecondOfLinesFromWhenTheSensorRuns) {
    const std::size_t nFullRateSecond = 390625u * 1028u;
    Begin({});
    EXPECT_EQ(m_device.QueueCapacity(), 64u << 20) << "power-up rate: the least size";
    m_device.SetValue(TorvFn::TORVSetPixelClockDivider, 1);
    m_device.SetValue(TorvFn::TORVSetExposureTime, 1);
    EXPECT_EQ(m_device.QueueCapacity(), 64u << 20) << "sized when the sensor runs";
    ASSERT_TRUE(m_device.Start());
    EXPECT_EQ(m_device.QueueCapacity(), nFullRateSecond);

    // Faster while running: the queue grows and keeps the lines it holds.
    m_device.Uninitialize();
    Begin({});
    ASSERT_TRUE(m_device.Start());
    m_clock.Advance(1s);
    m_device.SetValue(TorvFn::TORVSetPixelClockDivider, 1);
    m_device.SetValue(TorvFn::TORVSetExposureTime, 1);
    // Raising the rate while capturing grows the queue at once and keeps the 1212 lines already
    // held.
    EXPECT_EQ(m_device.QueueCapacity(), nFullRateSecond);
    EXPECT_EQ(Register(0x08, 4), 1212u);
    int nReady = 0;
    ASSERT_TRUE(m_device.ReadyBytes(nReady));
    EXPECT_EQ(nReady, 1212 * 1028);

    // Taken, then a full second at the full rate: it fits. The setting fixes
    // the size instead.
    std::vector<uint8_t> taken(static_cast<std::size_t>(nReady));
    ASSERT_TRUE(m_device.TakeBytes(taken.data(), nReady));
    // An empty queue holds exactly one full-rate second, so nothing is dropped.
    m_clock.Advance(1s);
    EXPECT_EQ(Register(0x1A, 2), 0u) << "no line dropped";
    m_device.Uninitialize();
    // TORVSIM_QUEUE_BYTES fixes the size whatever the rate; 8M is 8 << 20.
    Begin({"TORVSIM_QUEUE_BYTES=8M"});
    m_device.SetValue(TorvFn::TORVSetPixelClockDivider, 1);
    m_device.SetValue(TorvFn::TORVSetExposureTime, 1);
    ASSERT_TRUE(m_device.Start());
    EXPECT_EQ(m_device.QueueCapacity(), 8u << 20);
}

TEST_F(DeviceOnManualClock, LinesDueBeforeATimingChangeKeepTheOldTiming) {
    Begin({});
    m_device.SetPatternGenerator(1);
    m_device.Start();
    // 500 ms / 825 us is 606.06, giving 606 lines.
    m_clock.Advance(500ms); // 606 lines at 825 us
    m_device.SetValue(TorvFn::TORVSetExposureTime, 1);
    m_device.SetValue(TorvFn::TORVSetPixelClockDivider, 1);
    m_clock.Advance(10ms); // 3906 lines at 2.56 us
    // The lines due before the change are counted at the old period and the rest at the new,
    // giving 606 + 3906.
    EXPECT_EQ(Register(0x08, 4), 606u + 3906u);
}

// 16384 / 1028 holds 15 whole lines, so of 1000 made in a second 985 are dropped, oldest first.
// The oldest line left is therefore number 985, which the pattern line carries in its first
// sample. Register 0x1A holds the two-byte dropped count.
TEST_F(DeviceOnManualClock, OverflowDropsExactlyTheLinesThatDoNotFit) {
    Begin({"TORVSIM_LINE_RATE=1000", "TORVSIM_QUEUE_BYTES=16K"});
    m_device.SetPatternGenerator(1);
    m_device.Start();
    m_clock.Advance(1s);
    int nReady = 0;
    ASSERT_TRUE(m_device.ReadyBytes(nReady));
    EXPECT_EQ(nReady, 15 * 1028); // 16384 / 1028 whole lines
    EXPECT_EQ(Register(0x1A, 2), 985u);
    std::vector<uint16_t> line(512);
    ASSERT_TRUE(m_device.TakeLine(line.data(), 1024));
    EXPECT_EQ(line[0], 985);
    EXPECT_NE(m_device.TakeDebugText(4096).find("Queue overflow: 985 oldest lines dropped"),
              std::string::npos);
}

// Three time constants in 120 s means one is 40 s. Capturing heats from 25 toward 45, leaving
// 20·e^-3 short of it. Idle then decays the gained 20 - 20·e^-3 toward 25 by a further factor of
// e^-3.
TEST_F(DeviceOnManualClock, TemperatureRisesWhileCapturingAndFallsWhenIdle) {
    Begin({});
    EXPECT_NEAR(Celsius(), 25.0, 0.05);
    m_device.Start();
    m_clock.Advance(120s); // three time constants
    EXPECT_NEAR(Celsius(), 45.0 - 20.0 * std::exp(-3.0), 0.1);
    m_device.Stop();
    m_clock.Advance(120s);
    EXPECT_NEAR(Celsius(), 25.0 + (20.0 - 20.0 * std::exp(-3.0)) * std::exp(-3.0), 0.1);
}

TEST_F(DeviceOnManualClock, StatusLinesReportTheRateWhileCapturing) {
    Begin({});
    m_device.Start();
    // Emptying the text here leaves only what the two seconds of capture write.
    m_device.TakeDebugText(4096);
    m_clock.Advance(2s);
    const std::string strText = m_device.TakeDebugText(4096);
    EXPECT_NE(strText.find("Status: 1212 lines/s"), std::string::npos) << strText;
    EXPECT_NE(strText.find(" C, 0 lines dropped"), std::string::npos) << strText;
}

// CaptureToFile advances the manual clock itself while it waits for lines. 1212 lines at the
// default 825 us rate take about a second, it returns 1 on success, and it leaves the device open.
TEST_F(DeviceOnManualClock, CaptureToFileTakesTheTimeTheLinesTake) {
    const CTempFolder temp;
    const std::filesystem::path& folder = temp.Path();
    Begin({"TORVSIM_CAPTURE_DIR=" + folder.string()});
    const SimTime began = m_clock.Now();
    EXPECT_EQ(m_device.CaptureToFile(1212, nullptr), 1);
    const double dSeconds = SecondsBetween(began, m_clock.Now());
    EXPECT_GE(dSeconds, 0.999);
    EXPECT_LT(dSeconds, 1.02);
    EXPECT_EQ(m_device.State(), kStateOpen);
}

} // namespace
