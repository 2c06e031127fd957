// Dialog fields read as numbers, decimal like scanf.
#include "FieldNumbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Copies each wide character into a char, only to print the field in a failure message; every case
// here is plain ASCII, so the printed text matches the field.
std::string Narrow(const std::wstring& strText) {
    return std::string(strText.begin(), strText.end());
}

// With one digit after them, 62 blanks put that digit at character 63, which is still read. One
// more blank moves it to character 64, which is not read. 62 zeros followed by "12" likewise keep
// the "1" and lose the "2". So the field is read no further than 63 characters.
const std::wstring BLANKS_62(62, L' ');
const std::wstring ZEROS_62(62, L'0');

// Leading blanks are skipped and one sign is allowed. Digits stop at the first non-digit, so "1.5"
// gives 1 and "0x10" gives 0. No digit at all gives no value, and a blank after the sign counts as
// no digit. Values past the int32 range stay at INT32_MAX or INT32_MIN.
TEST(DecimalField, SignedLikeScanf) {
    struct Case {
        std::wstring strText;
        std::optional<int32_t> nValue;
    };
    const Case cases[] = {
        {L"12abc", 12},
        {L"  -7", -7},
        {L"+3", 3},
        {L"007", 7},
        {L"1.5", 1},
        {L"0x10", 0},
        {L"\t\n42", 42},
        {L"", std::nullopt},
        {L"abc", std::nullopt},
        {L"-", std::nullopt},
        {L"+", std::nullopt},
        {L"- 5", std::nullopt},
        {L" \t ", std::nullopt},
        {L"2147483647", INT32_MAX},
        {L"2147483648", INT32_MAX},
        {L"-2147483648", INT32_MIN},
        {L"-2147483649", INT32_MIN},
        {L"99999999999999999999999", INT32_MAX},
        {L"-99999999999999999999999", INT32_MIN},
        {std::wstring(70, L'1'), INT32_MAX},
        {BLANKS_62 + L"5", 5},
        {BLANKS_62 + L" 5", std::nullopt}, // the digit is the 64th character
        {ZEROS_62 + L"12", 1},             // the "2" is not seen
    };
    // The quoted field goes with each failure, so leading blanks and the empty case show up in the
    // message.
    for (const Case& c : cases)
        EXPECT_EQ(ScanSignedField(c.strText), c.nValue) << '"' << Narrow(c.strText) << '"';
}

// A sign on an unsigned field negates modulo 2^32: "-5" gives 4294967296 - 5 = 4294967291, and
// "-4294967295" gives 1. A magnitude above 4294967295 saturates to 4294967295 instead.
TEST(DecimalField, UnsignedLikeScanf) {
    struct Case {
        std::wstring strText;
        std::optional<uint32_t> nValue;
    };
    const Case cases[] = {
        {L"825", 825},
        {L"  12abc", 12},
        {L"+0", 0},
        {L"-5", 4294967291u}, // negated modulo 2^32
        {L"-4294967295", 1},
        {L"4294967295", 4294967295u},
        {L"4294967296", 4294967295u},
        {L"-4294967296", 4294967295u}, // too large a magnitude saturates, whatever the sign
        {L"-99999999999", 4294967295u},
        {L"", std::nullopt},
        {L"abc", std::nullopt},
        {L"-", std::nullopt},
        {BLANKS_62 + L"5", 5},
        {BLANKS_62 + L" 5", std::nullopt},
        {ZEROS_62 + L"12", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScanUnsignedField(c.strText), c.nValue) << '"' << Narrow(c.strText) << '"';
}

} // namespace
