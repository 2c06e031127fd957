// The register map through the library: every Set/Get pair, the mode setters,
// raw register writes and "Load Full Status" (a read of registers 0x00-0x2F)
// always agree.
#include "SimulatorLibrary.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

// Describes one library setter and getter and the register field they map to: nBytes bytes from
// nAddress, little-endian, with nMask holding the bits in use. The setter and getter are pointers
// to TorvApi members, called as (t.*set)(value).
struct ValuePair {
    const char* szName;
    TORVBOOL (*TorvApi::*set)(int);
    TORVBOOL (*TorvApi::*get)(int*);
    int nAddress;
    int nBytes;
    uint32_t nMask;
    int nValue;
    int nOtherValue; // written byte by byte through the registers
};

// 511 sets all nine divider bits. 256 written byte by byte puts 0x00 at 0x02 and 0x01 at 0x03, so
// the getter must join both registers. An integration of -1 sets all 32 bits.
const ValuePair kValuePairs[] = {
    {"divider", &TorvApi::TORVSetPixelClockDivider, &TorvApi::TORVGetPixelClockDivider, 0x02, 2,
     0x1FF, 511, 0},
    {"divider low", &TorvApi::TORVSetPixelClockDivider, &TorvApi::TORVGetPixelClockDivider, 0x02, 2,
     0x1FF, 1, 256},
    {"integration", &TorvApi::TORVSetExposureTime, &TorvApi::TORVGetExposureTime, 0x04, 4,
     0xFFFFFFFF, 123456, 0x01020304},
    {"integration all bits", &TorvApi::TORVSetExposureTime, &TorvApi::TORVGetExposureTime, 0x04, 4,
     0xFFFFFFFF, -1, 0},
    {"D to A", &TorvApi::TORVSetDtoAConverter, &TorvApi::TORVGetDtoAConverter, 0x14, 2, 0xFFF, 4095,
     0x123},
    {"potentiometer 1", &TorvApi::TORVSetDigitalPotentiometer1,
     &TorvApi::TORVGetDigitalPotentiometer1, 0x16, 2, 0x3FF, 1023, 0x155},
    {"potentiometer 2", &TorvApi::TORVSetDigitalPotentiometer2,
     &TorvApi::TORVGetDigitalPotentiometer2, 0x18, 2, 0x3FF, 7, 0x2AA},
};

// Reads from the highest address down, so the byte at nAddress ends up least significant. For
// example, 04 03 02 01 at 0x04 to 0x07 gives 0x01020304. The result is then masked.
uint32_t FieldFromStatus(const std::array<unsigned char, 48>& status, int nAddress, int nBytes,
                         uint32_t nMask) {
    uint32_t nValue = 0;
    for (int i = nBytes - 1; i >= 0; --i)
        nValue = (nValue << 8) | status[static_cast<std::size_t>(nAddress + i)];
    return nValue & nMask;
}

std::array<unsigned char, 48> LoadFullStatus() {
    std::array<unsigned char, 48> status{};
    // A failed read records a test failure and returns all zeros.
    EXPECT_TRUE(Torv().TORVGetRegisters(status.data(), 48, 0));
    return status;
}

TEST(RegisterMap, EverySetGetPairAgreesWithTheRegisters) {
    OpenDevice();
    const TorvApi& t = Torv();
    for (const ValuePair& pair : kValuePairs) {
        SCOPED_TRACE(pair.szName);
        ASSERT_TRUE((t.*pair.set)(pair.nValue));
        int nRead = 0;
        EXPECT_TRUE((t.*pair.get)(&nRead));
        EXPECT_EQ(nRead, pair.nValue);
        // Casting -1 gives 0xFFFFFFFF, which the full mask keeps as read.
        EXPECT_EQ(FieldFromStatus(LoadFullStatus(), pair.nAddress, pair.nBytes, pair.nMask),
                  static_cast<uint32_t>(pair.nValue));

        // The program writes one register at a time.
        for (int i = 0; i < pair.nBytes; ++i) {
            // Byte i of the value is its bits 8*i and up, written to nAddress + i.
            unsigned char nByte =
                static_cast<unsigned char>(static_cast<uint32_t>(pair.nOtherValue) >> (8 * i));
            ASSERT_TRUE(
                t.TORVSetRegisters(&nByte, 1, static_cast<unsigned char>(pair.nAddress + i)));
        }
        EXPECT_TRUE((t.*pair.get)(&nRead));
        EXPECT_EQ(nRead, pair.nOtherValue);
    }
}

TEST(RegisterMap, ModeSettersSetTheirBitOfRegister01Only) {
    OpenDevice();
    const TorvApi& t = Torv();
    const std::pair<TORVBOOL (*TorvApi::*)(int), int> setters[] = {
        {&TorvApi::TORVSetPixelMode, 0x01},      {&TorvApi::TORVSetInterfaceSpeed, 0x02},
        {&TorvApi::TORVSetInterfaceStyle, 0x04}, {&TorvApi::TORVSetMuxControl, 0x08},
        {&TorvApi::TORVSetGain, 0x10},
    };
    for (const auto& [set, nBit] : setters) {
        SCOPED_TRACE(nBit);
        // Each setter is checked against register 0x01 as it was just before. Setting must add
        // only its bit, and clearing must remove only that bit.
        const uint32_t nBefore = ReadRegisterValue(0x01, 1);
        ASSERT_TRUE((t.*set)(1));
        EXPECT_EQ(ReadRegisterValue(0x01, 1), nBefore | nBit);
        ASSERT_TRUE((t.*set)(0));
        EXPECT_EQ(ReadRegisterValue(0x01, 1), nBefore & ~nBit);
    }
    ASSERT_TRUE(t.TORVSetPatternGenerator(1));
    // The pattern generator is bit 0 of register 0x12, not of register 0x01.
    EXPECT_EQ(LoadFullStatus()[0x12] & 1, 1);
    ASSERT_TRUE(t.TORVSetPatternGenerator(0));
    EXPECT_EQ(LoadFullStatus()[0x12] & 1, 0);
}

TEST(RegisterMap, PowerUpValuesAreRestoredByInitialiseOnly) {
    OpenDevice();
    int nValue = 0;
    EXPECT_TRUE(Torv().TORVGetPixelClockDivider(&nValue));
    EXPECT_EQ(nValue, 10);
    EXPECT_TRUE(Torv().TORVGetExposureTime(&nValue));
    EXPECT_EQ(nValue, 825);
    EXPECT_EQ(ReadRegisterValue(0x01, 1), 0x01u); // 512 pixels
    EXPECT_EQ(ReadRegisterValue(0x12, 1), 0x00u);
    EXPECT_EQ(ReadRegisterValue(0x40, 1), 0x64u); // the bench light at 100 %

    // Closing and opening again keeps the written 4000. Calling OpenDevice brings back the
    // power-up value of 825.
    Torv().TORVSetExposureTime(4000);
    Torv().TORVClose();
    Torv().TORVOpen();
    EXPECT_TRUE(Torv().TORVGetExposureTime(&nValue));
    EXPECT_EQ(nValue, 4000);
    OpenDevice();
    EXPECT_TRUE(Torv().TORVGetExposureTime(&nValue));
    EXPECT_EQ(nValue, 825);
}

TEST(RegisterMap, OutOfRangeValuesAreRefusedAndChangeNothing) {
    OpenDevice();
    const TorvApi& t = Torv();
    const std::array<unsigned char, 48> before = LoadFullStatus();
    // Each value lies just past its field's range or below zero. None may change registers 0x01 to
    // 0x03, 0x12 or 0x14 to 0x19.
    EXPECT_FALSE(t.TORVSetPixelClockDivider(512));
    EXPECT_FALSE(t.TORVSetPixelClockDivider(-1));
    EXPECT_FALSE(t.TORVSetDtoAConverter(4096));
    EXPECT_FALSE(t.TORVSetDigitalPotentiometer1(1024));
    EXPECT_FALSE(t.TORVSetDigitalPotentiometer2(-5));
    EXPECT_FALSE(t.TORVSetGain(2));
    EXPECT_FALSE(t.TORVSetPatternGenerator(-1));
    const std::array<unsigned char, 48> after = LoadFullStatus();
    for (int nAddress : {0x01, 0x02, 0x03, 0x12, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19})
        EXPECT_EQ(after[static_cast<std::size_t>(nAddress)],
                  before[static_cast<std::size_t>(nAddress)])
            << nAddress;
    // A refusal also writes a debug message naming the value and the allowed range.
    EXPECT_NE(TakeDebugText().find("TORVSetDtoAConverter failed: 4096 is outside 0 to 4095"),
              std::string::npos);
}

TEST(RegisterMap, ReadOnlyRegistersIgnoreWritesAndTheRestHoldWhatIsWritten) {
    OpenDevice();
    // Writing each read-only register's complement must leave it unchanged, and the write call
    // still returns true.
    for (int nAddress : {0x00, 0x08, 0x0C, 0x13, 0x1A, 0x1C}) {
        SCOPED_TRACE(nAddress);
        const uint32_t nBefore = ReadRegisterValue(nAddress, 1);
        unsigned char nByte = static_cast<unsigned char>(~nBefore);
        EXPECT_TRUE(Torv().TORVSetRegisters(&nByte, 1, static_cast<unsigned char>(nAddress)));
        EXPECT_EQ(ReadRegisterValue(nAddress, 1), nBefore);
    }
    EXPECT_NE(TakeDebugText().find("Register 0x1C is read-only"), std::string::npos);

    std::array<unsigned char, 0xE0> written{};
    for (std::size_t i = 0; i < written.size(); ++i)
        written[i] = static_cast<unsigned char>(i * 37 + 11);
    ASSERT_TRUE(Torv().TORVSetRegisters(written.data(), static_cast<int>(written.size()), 0x20));
    std::array<unsigned char, 0xE0> read{};
    ASSERT_TRUE(Torv().TORVGetRegisters(read.data(), static_cast<int>(read.size()), 0x20));
    EXPECT_EQ(read, written);

    unsigned char pair[2] = {};
    // Two bytes from 0xFF would run past the last register, and a write of zero bytes is refused
    // too.
    EXPECT_FALSE(Torv().TORVGetRegisters(pair, 2, 0xFF));
    EXPECT_FALSE(Torv().TORVSetRegisters(pair, 0, 0x20));
}

// The program's conversion of channel 0 into degrees Celsius.
double HostTemperature(int x) {
    // Converts the reading to a conductance and then a resistance ratio. It takes the logarithm to
    // reach kelvin, then subtracts 273.15.
    const double g = x / 24570000.0 + 1.6666666666666674e-05;
    const double r = (1 / g - 5110.0) / 5000.0;
    return 1 / (0.003355704697986577 + 0.0003125 * std::log(r)) - 273.15;
}

TEST(RegisterMap, ConverterChannelsReadPlausibleValuesInBothWays) {
    OpenDevice();
    int nChannel0 = 0;
    int nChannel1 = 0;
    int nChannel2 = 0;
    ASSERT_TRUE(Torv().TORVGetAtoDChannel0(&nChannel0));
    ASSERT_TRUE(Torv().TORVGetAtoDChannel1(&nChannel1));
    ASSERT_TRUE(Torv().TORVGetAtoDChannel2(&nChannel2));
    const double dCelsius = HostTemperature(nChannel0);
    EXPECT_GE(dCelsius, 24.9);
    EXPECT_LE(dCelsius, 45.1);
    EXPECT_NEAR(nChannel1, 2703, 3); // 3.3 V through 1:2 on a 2.5 V reference
    EXPECT_NEAR(nChannel2, 1966, 3); // 1.2 V
    const std::array<unsigned char, 48> status = LoadFullStatus();
    // The status fields at 0x0C, 0x0E and 0x10 are 12 bits each. They must match the channel
    // getters within a few counts.
    EXPECT_NEAR(FieldFromStatus(status, 0x0C, 2, 0xFFF), nChannel0, 1);
    EXPECT_NEAR(FieldFromStatus(status, 0x0E, 2, 0xFFF), 2703, 3);
    EXPECT_NEAR(FieldFromStatus(status, 0x10, 2, 0xFFF), 1966, 3);
}

} // namespace
