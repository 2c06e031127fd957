/*
 * Runs ApplyDeviceSettings, ReadDeviceSettings and DiffSettings against CFakeTorv while
 * CSensorOnFake makes each setter stick, so that getters and status registers return what was set.
 * Apply and Read return one message for each setting the device did not take or could not report;
 * an empty list means everything went through. Apply's optional third argument receives what the
 * device holds afterwards. Read changes only the fields it could read and keeps the rest.
 */
#include "DeviceSettings.h"
#include "SensorOnFake.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

DeviceSettings Wanted() {
    DeviceSettings s;
    s.nPixelMode = 0;
    s.nInterfaceSpeed = 1;
    s.nGain = 1;
    s.nDtoAConverter = 1000;
    s.nPotentiometer1 = 300;
    s.nPotentiometer2 = 301;
    s.nPixelClockDivider = 20;
    // Above INT_MAX, so the setter receives it wrapped: 3000000000 − 4294967296 = −1294967296, as
    // the expected call shows.
    s.nIntegrationTime = 3000000000u;
    // One extra register, 0x40 set to 0x32, which appears in the call log as 64 and 50.
    s.registers = {{0x40, 0x32}};
    return s;
}

// The place of the first call that starts with strStart, or -1.
int PlaceOf(const std::vector<std::string>& calls, const std::string& strStart) {
    const auto it = std::find_if(calls.begin(), calls.end(),
                                 [&](const std::string& s) { return s.starts_with(strStart); });
    // Only the first matching call counts, so order is judged by first occurrences.
    return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
}

class SettingsDevice : public ::testing::Test {
protected:
    CFakeTorv m_fake;
    // Declared after m_fake, so it is built after the fake and destroyed before it, and its
    // destructor clears m_onCall while the fake still exists.
    CSensorOnFake m_sensor{m_fake};
};

} // namespace

TEST_F(SettingsDevice, AppliedModesFirstTimingLastAndReadBackEqual) {
    const DeviceSettings wanted = Wanted();
    EXPECT_EQ(ApplyDeviceSettings(m_fake.Api(), wanted), std::vector<std::string>{});

    const std::vector<std::string> calls = m_fake.Calls();
    // Expected order: the five modes, then the converter and both potentiometers, then the extra
    // registers, then the clock divider and the exposure, and last a read of the registers.
    const char* kOrder[] = {"TORVSetPixelMode(0)",
                            "TORVSetInterfaceSpeed(1)",
                            "TORVSetInterfaceStyle(0)",
                            "TORVSetMuxControl(0)",
                            "TORVSetGain(1)",
                            "TORVSetDtoAConverter(1000)",
                            "TORVSetDigitalPotentiometer1(300)",
                            "TORVSetDigitalPotentiometer2(301)",
                            "TORVSetRegisters(1, 64, 50)",
                            "TORVSetPixelClockDivider(20)",
                            "TORVSetExposureTime(-1294967296)",
                            "TORVGetRegisters(1, 1)"};
    for (size_t i = 0; i < std::size(kOrder); ++i) {
        EXPECT_NE(PlaceOf(calls, kOrder[i]), -1) << kOrder[i];
        if (i > 0) {
            // Each call must come after the one listed before it.
            EXPECT_LT(PlaceOf(calls, kOrder[i - 1]), PlaceOf(calls, kOrder[i])) << kOrder[i];
        }
    }

    DeviceSettings read;
    // Naming 0x40 tells the read which extra register to fetch; its value 0 must be overwritten.
    read.registers = {{0x40, 0}};
    EXPECT_EQ(ReadDeviceSettings(m_fake.Api(), read), std::vector<std::string>{});
    // true leaves the display settings out of the comparison, so only device values must match.
    EXPECT_EQ(DiffSettings(read, wanted, true), std::vector<std::string>{});
}

TEST_F(SettingsDevice, WhatTheDeviceDidNotTakeListed) {
    // Refused setters fail; Keep makes the divider settle at 19 whatever is sent; the first read
    // of the converter fails, and so does the first register write.
    m_sensor.Refuse("TORVSetGain");
    m_sensor.Refuse("TORVSetDigitalPotentiometer1");
    m_sensor.Keep("TORVSetPixelClockDivider", 19);
    m_fake.Script("TORVGetDtoAConverter", {FakeReply::Fail()});
    m_fake.Script("TORVSetRegisters", {FakeReply::Fail()});
    m_fake.m_registers[0x40] = 0x11;

    // The refusals come first, the register next, and then the read-back problems; gain 1 is named
    // high.
    EXPECT_EQ(ApplyDeviceSettings(m_fake.Api(), Wanted()),
              (std::vector<std::string>{"gain: the device refused high",
                                        "potentiometer_1: the device refused 300",
                                        "register 0x40: the device refused 0x32",
                                        "dtoa_converter: set, but could not be read back",
                                        "pixel_clock_divider: set 20, read back 19"}));
    EXPECT_EQ(m_fake.CallCount("TORVSetExposureTime"), 1) << "a refusal stops nothing";
}

// What the window shows after a load: each value as the device reads it back;
// one it cannot read back as sent when it took it, else as known before.
TEST_F(SettingsDevice, WhatTheDeviceHoldsAfterwardsIsWhatItReadsBack) {
    // Four problems follow: the divider read back as 19, potentiometer 1 refused, potentiometer 2
    // refused and the converter not read back.
    m_sensor.Keep("TORVSetPixelClockDivider", 19);
    m_sensor.Refuse("TORVSetDigitalPotentiometer1");
    m_fake.SetDefault("TORVGetDigitalPotentiometer1", FakeReply::Value(7));
    m_sensor.Refuse("TORVSetDigitalPotentiometer2");
    m_fake.SetDefault("TORVGetDigitalPotentiometer2", FakeReply::Fail());
    m_fake.Script("TORVGetDtoAConverter", {FakeReply::Fail()});

    DeviceSettings device; // as the panel showed it
    device.nPotentiometer2 = 217;
    device.nBrightness = 5;
    const DeviceSettings wanted = Wanted();
    EXPECT_EQ(ApplyDeviceSettings(m_fake.Api(), wanted, &device).size(), 4u);
    EXPECT_EQ(device.nPixelClockDivider, 19) << "read back";
    EXPECT_EQ(device.nPotentiometer1, 7) << "refused, read back";
    EXPECT_EQ(device.nDtoAConverter, 1000) << "taken, not read back: as sent";
    EXPECT_EQ(device.nPotentiometer2, 217) << "refused, not read back: as known";
    EXPECT_EQ(device.nGain, 1);
    EXPECT_EQ(device.nIntegrationTime, 3000000000u);
    EXPECT_EQ(device.registers, wanted.registers);
    // The display fields are not the device's, so they are copied from wanted: 5 is replaced.
    EXPECT_EQ(device.nBrightness, wanted.nBrightness) << "the program's own";
}

TEST_F(SettingsDevice, ReadWhereTheLibraryCanTheRestKept) {
    // 0x1E is 0x02 | 0x04 | 0x08 | 0x10, so every mode bit is set except 0x01, and pixel mode
    // reads as 0.
    m_fake.m_registers[0x01] = 0x1E; // 256 pixels, high speed, parallel, inverted, high gain
    m_fake.m_registers[0x50] = 0x77;
    // −1 read back as unsigned is 4294967295.
    m_fake.SetDefault("TORVGetExposureTime", FakeReply::Value(-1));
    m_fake.SetDefault("TORVGetDtoAConverter", FakeReply::Value(4000));
    m_fake.SetDefault("TORVGetDigitalPotentiometer2", FakeReply::Fail());

    DeviceSettings s;
    s.nPotentiometer2 = 555;
    s.nBrightness = 3;
    s.registers = {{0x50, 0}};
    EXPECT_EQ(ReadDeviceSettings(m_fake.Api(), s),
              std::vector<std::string>{"potentiometer_2: could not be read from the device"});
    EXPECT_EQ(s.nPixelMode, 0);
    EXPECT_EQ(s.nInterfaceSpeed, 1);
    EXPECT_EQ(s.nInterfaceStyle, 1);
    EXPECT_EQ(s.nMuxControl, 1);
    EXPECT_EQ(s.nGain, 1);
    EXPECT_EQ(s.nIntegrationTime, 4294967295u);
    EXPECT_EQ(s.nDtoAConverter, 4000);
    EXPECT_EQ(s.nPotentiometer2, 555) << "kept";
    EXPECT_EQ(s.nBrightness, 3) << "the program's own";
    EXPECT_EQ(s.registers[0].nValue, 0x77);

    // Once the registers cannot be read, the five modes kept in register 0x01 and the extra
    // register 0x50 fail as well, adding six messages to potentiometer 2's.
    m_fake.SetDefault("TORVGetRegisters", FakeReply::Fail());
    EXPECT_EQ(ReadDeviceSettings(m_fake.Api(), s).size(), 7u)
        << "five modes, potentiometer 2, register";
}

// One line for each difference, in field order, with the device's value before the file's.
TEST(SettingsDiff, OneLineADifferenceWithBothValues) {
    DeviceSettings device = Wanted();
    DeviceSettings file = Wanted();
    EXPECT_EQ(DiffSettings(device, file, false), std::vector<std::string>{});
    device.nGain = 0;
    device.nIntegrationTime = 825;
    // Brightness is held as a power of two's exponent: 2 shows as 4, and the file's 0 shows as 1.
    device.nBrightness = 2;
    device.registers[0].nValue = 0x00;
    // A register that only the file has is reported as not read on the device.
    file.registers.push_back({0x41, 0x01});
    EXPECT_EQ(DiffSettings(device, file, false),
              (std::vector<std::string>{
                  "gain: device low, file high", "integration_time: device 825, file 3000000000",
                  "brightness: device 4, file 1", "register 0x40: device 0x00, file 0x32",
                  "register 0x41: device not read, file 0x01"}));
    // true drops the brightness line, which leaves four.
    EXPECT_EQ(DiffSettings(device, file, true).size(), 4u) << "the display left out";
}
