// The control panel's register decoding, dump text, temperature and rendering
// time rule.
#include "PanelRules.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every register not under test holds 0xFF, so a value read from the wrong
// address or masked too wide shows.
TEST(StatusRegisters, DecodeTheRegisterMap) {
    using Field = std::function<int64_t(const DecodedStatus&)>;
    // bytes overwrite the 0xFF background at their addresses, and field picks the decoded member
    // to compare with nValue.
    struct Case {
        const char* szName;
        std::vector<std::pair<int, uint8_t>> bytes;
        Field field;
        int64_t nValue;
    };
    const Field pixelClockDivider = [](const DecodedStatus& s) { return s.nPixelClockDivider; };
    const Field potentiometer1 = [](const DecodedStatus& s) { return s.nPotentiometer1; };
    // 0xF5 and 0xEA are complements in their low five bits, so each mode bit is checked both set
    // and clear. Together the cases place pixel mode at bit 0, interface speed at bit 1, style at
    // bit 2, mux at bit 3 and gain at bit 4 of register 0x01.
    const Case cases[] = {
        {"pixel mode", {{0x01, 0xF5}}, [](auto& s) { return s.nPixelMode; }, 1},
        {"pixel mode", {{0x01, 0xEA}}, [](auto& s) { return s.nPixelMode; }, 0},
        {"interface speed", {{0x01, 0xF5}}, [](auto& s) { return s.nInterfaceSpeed; }, 0},
        {"interface speed", {{0x01, 0xEA}}, [](auto& s) { return s.nInterfaceSpeed; }, 1},
        {"interface style", {{0x01, 0xF5}}, [](auto& s) { return s.nInterfaceStyle; }, 1},
        {"interface style", {{0x01, 0xEA}}, [](auto& s) { return s.nInterfaceStyle; }, 0},
        {"mux control", {{0x01, 0xF5}}, [](auto& s) { return s.nMuxControl; }, 0},
        {"mux control", {{0x01, 0xEA}}, [](auto& s) { return s.nMuxControl; }, 1},
        {"gain", {{0x01, 0xF5}}, [](auto& s) { return s.nGain; }, 1},
        {"gain", {{0x01, 0xEA}}, [](auto& s) { return s.nGain; }, 0},
        {"pixel clock divider", {{0x02, 0x34}, {0x03, 0xFE}}, pixelClockDivider, 0x034},
        {"pixel clock divider", {{0x03, 0x03}}, pixelClockDivider, 511},
        {"pixel clock divider", {{0x03, 0x02}}, pixelClockDivider, 255},
        {"integration time",
         {{0x04, 0x78}, {0x05, 0x56}, {0x06, 0x34}, {0x07, 0x12}},
         [](auto& s) { return s.nIntegrationTime; },
         0x12345678},
        {"integration time", {}, [](auto& s) { return s.nIntegrationTime; }, 0xFFFFFFFF},
        {"channel 0", {{0x0C, 0x21}, {0x0D, 0xF3}}, [](auto& s) { return s.nAdcChannel0; }, 0x321},
        {"channel 1", {{0x0E, 0x54}, {0x0F, 0xF6}}, [](auto& s) { return s.nAdcChannel1; }, 0x654},
        {"channel 2", {{0x10, 0x87}, {0x11, 0xF9}}, [](auto& s) { return s.nAdcChannel2; }, 0x987},
        {"pattern generator", {{0x12, 0xFE}}, [](auto& s) { return s.bPatternGenerator; }, 0},
        {"pattern generator", {{0x12, 0x01}}, [](auto& s) { return s.bPatternGenerator; }, 1},
        {"D to A", {{0x14, 0xCB}, {0x15, 0xFA}}, [](auto& s) { return s.nDtoAConverter; }, 0xACB},
        {"potentiometer 1", {{0x16, 0x10}, {0x17, 0xFE}}, potentiometer1, 0x210},
        {"potentiometer 1", {}, potentiometer1, 1023},
        {"potentiometer 2",
         {{0x18, 0x20}, {0x19, 0xFD}},
         [](auto& s) { return s.nPotentiometer2; },
         0x120},
    };
    // A fresh array per case keeps one case's bytes from leaking into the next.
    for (const Case& c : cases) {
        uint8_t regs[STATUS_REGISTER_COUNT];
        std::memset(regs, 0xFF, sizeof regs);
        for (const auto& [nAddress, nByte] : c.bytes)
            regs[nAddress] = nByte;
        // Field returns int64_t, so the all-0xFF integration time compares as 0xFFFFFFFF rather
        // than as a negative int.
        EXPECT_EQ(c.field(DecodeStatusRegisters(regs)), c.nValue) << c.szName;
    }
}

// Rows follow with "\r\n". The rule is 59 dashes.
const std::wstring DUMP_HEADER =
    L"       00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\r\n"
    L"       -----------------------------------------------------------";

// A null array gives the header alone. Each row starts with "\r\n", its address and " : ", and
// ends with a space after its last cell.
TEST(RegisterDump, HeaderRuleAndThreeRows) {
    EXPECT_EQ(FormatRegisterDump(nullptr), DUMP_HEADER);

    const uint8_t zeros[STATUS_REGISTER_COUNT] = {};
    EXPECT_EQ(FormatRegisterDump(&zeros),
              DUMP_HEADER + L"\r\n00 : 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                            L"\r\n10 : 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                            L"\r\n20 : 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ");

    uint8_t regs[STATUS_REGISTER_COUNT];
    for (int i = 0; i < STATUS_REGISTER_COUNT; ++i)
        regs[i] = static_cast<uint8_t>(255 - 5 * i);
    EXPECT_EQ(FormatRegisterDump(&regs),
              DUMP_HEADER + L"\r\n00 : FF FA F5 F0 EB E6 E1 DC D7 D2 CD C8 C3 BE B9 B4 "
                            L"\r\n10 : AF AA A5 A0 9B 96 91 8C 87 82 7D 78 73 6E 69 64 "
                            L"\r\n20 : 5F 5A 55 50 4B 46 41 3C 37 32 2D 28 23 1E 19 14 ");
}

// A reading of 4399 or more, or one far below 0, gives no temperature, which FormatTemperature
// turns into "---". The extremes INT_MAX and -1000000 check this end to end.
TEST(Temperature, FromChannel0Reading) {
    struct Case {
        int nAdc;
        std::wstring strText;
    };
    // From 4399 on the ratio is no longer positive; far below 0 it turns negative.
    const Case cases[] = {
        {0, L"-29.5"},  {2048, L"25.5"},   {4095, L"123.7"},   {4399, L"---"},
        {5000, L"---"}, {INT_MAX, L"---"}, {-1000000, L"---"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatTemperature(TemperatureFromAdc(c.nAdc)), c.strText) << c.nAdc;

    // Just below where the ratio vanishes the formula still gives a number.
    const std::optional<float> fNearLimit = TemperatureFromAdc(4398);
    // 4398 still yields a value, and it lies above the 123.7 shown for 4095.
    ASSERT_TRUE(fNearLimit.has_value());
    EXPECT_GT(*fNearLimit, 123.7f);
}

// One decimal with the sign kept, so -0.04 becomes "-0.0". No value becomes "---".
TEST(Temperature, TextLikePrintf) {
    // -273.15f lies just above -273.15, so it rounds to -273.1.
    const std::pair<std::optional<float>, std::wstring> cases[] = {
        {std::nullopt, L"---"}, {-0.04f, L"-0.0"},    {0.0f, L"0.0"},
        {-273.15f, L"-273.1"},  {1e6f, L"1000000.0"},
    };
    for (const auto& [fTemperature, strText] : cases)
        EXPECT_EQ(FormatTemperature(fTemperature), strText);
}

// The input is clamped to 20 to 2000, then rounded down to a multiple of 10. For example, 155
// becomes 150, 1999 becomes 1990, 29 becomes 20 and 19 is raised to 20. INT_MIN and INT_MAX must
// clamp without overflowing.
TEST(RenderingTime, ClampedAndRoundedDownToTens) {
    const std::pair<int, int> cases[] = {
        {5, 20},      {2005, 2000}, {155, 150}, {200, 200},    {19, 20},
        {20, 20},     {21, 20},     {29, 20},   {1999, 1990},  {2000, 2000},
        {2001, 2000}, {0, 20},      {-50, 20},  {INT_MIN, 20}, {INT_MAX, 2000},
    };
    for (const auto& [nMs, nRule] : cases)
        EXPECT_EQ(RenderingTimeRule(nMs), nRule) << nMs;
}

} // namespace
