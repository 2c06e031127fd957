// A register's address or byte as text, both ways, for every reader of one.
#include "RegisterMap.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Two bytes are read low byte first and then masked to the register's width. 0x21, 0xF3 gives
// 0xF321, which keeps 0x321; 0xFF, 0xFF keeps 4095, so the width is twelve bits; 0x00, 0x10 gives
// 0x1000, which masks to 0.
TEST(RegisterValue, ItsBytesLowFirstMaskedToItsWidth) {
    const std::pair<std::pair<uint8_t, uint8_t>, uint32_t> cases[] = {
        {{0x21, 0xF3}, 0x321}, {{0xFF, 0xFF}, 4095}, {{0x00, 0x10}, 0}};
    for (const auto& [bytes, nValue] : cases) {
        // Zeroed and as large as the status block, so only the two bytes under test are non-zero.
        uint8_t regs[STATUS_REGISTER_COUNT] = {};
        regs[ADC_CHANNEL_0_VALUE.nAddress] = bytes.first;
        regs[ADC_CHANNEL_0_VALUE.nAddress + 1] = bytes.second;
        EXPECT_EQ(ValueOf(regs, ADC_CHANNEL_0_VALUE), nValue) << nValue;
    }
}

TEST(RegisterByte, InTwoUpperCaseDigits) {
    // Values below 0x10 are padded to two digits, and letters come out upper case; the parse of
    // FormatHexByte's output must give back the byte.
    const std::pair<uint8_t, std::string> cases[] = {
        {0x00, "00"}, {0x07, "07"}, {0x3C, "3C"}, {0xA5, "A5"}, {0xFF, "FF"}};
    for (const auto& [nValue, strText] : cases) {
        EXPECT_EQ(FormatRegisterByte(nValue), strText) << int{nValue};
        EXPECT_EQ(FormatHexByte(nValue), "0x" + strText) << int{nValue};
        EXPECT_EQ(ParseRegisterByte(FormatHexByte(nValue)), nValue) << int{nValue};
    }
}

// Panel fields come as wide text, files and arguments as bytes: one rule for both.
TEST(RegisterByte, OnlyHexadecimalNumbersFrom00ToFF) {
    // Accepted: one or two significant hex digits with leading zeros, an optional 0x or 0X, and
    // spaces or tabs around the number. Refused: signs, inner spaces, stray letters, a bare prefix
    // and full-width digits. "0x100000040" is refused rather than cut to its low 32 bits, which
    // would be 0x40.
    const std::pair<std::wstring, std::optional<uint8_t>> cases[] = {
        {L"00", 0x00},
        {L"7", 0x07},
        {L"a5", 0xA5},
        {L"Ff", 0xFF},
        {L"0x10", 0x10},
        {L"0XfE", 0xFE},
        {L" 3c\t", 0x3C},
        {L"00ff", 0xFF},
        {L"", std::nullopt},
        {L"  ", std::nullopt},
        {L"zz", std::nullopt},
        {L"1ff", std::nullopt},
        {L"100", std::nullopt},
        {L"-1", std::nullopt},
        {L"+5", std::nullopt},
        {L"0x", std::nullopt},
        {L"1 2", std::nullopt},
        {L"5g", std::nullopt},
        {L"0xx5", std::nullopt},
        {L"\uFF11", std::nullopt},
        {L"0x100000040", std::nullopt},
    };
    for (const auto& [strText, nByte] : cases) {
        // Each wide character is cut to one char, which keeps only ASCII text intact.
        const std::string strNarrow(strText.begin(), strText.end());
        EXPECT_EQ(ParseRegisterByte(strText), nByte) << strNarrow;
        // The byte form is checked only for text whose characters all survive the narrowing, which
        // leaves out the full-width digit.
        if (strText.find_first_not_of(L" \t0123456789abcdefxABCDEFX+-") == std::wstring::npos) {
            EXPECT_EQ(ParseRegisterByte(strNarrow), nByte) << strNarrow;
        }
    }
}

} // namespace
