// Numbers as text and back.
#include "NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdlib>

TEST(NumberText, TheShortestFormReadsBackExactly) {
    // The values cover the smallest subnormal, DBL_MAX, negative zero, a value above 2^53 and
    // 0.995, whose decimal text is not its exact binary value.
    const double values[] = {21165.734567891235,
                             1234567,
                             0.1,
                             1.0 / 3,
                             -2.5e-7,
                             5e-324,
                             DBL_MAX,
                             -0.0,
                             1e21,
                             26939.23,
                             123456789012345678.0,
                             0.995,
                             1e-300,
                             -1234567.125};
    for (const double d : values) {
        const std::string s = ShortestNumber(d);
        // strtod of the C locale, the way NumPy and most readers take it.
        EXPECT_EQ(std::bit_cast<uint64_t>(std::strtod(s.c_str(), nullptr)),
                  std::bit_cast<uint64_t>(d))
            << s;
        // Bits are compared so that a lost sign on -0.0 fails. value_or(NAN) turns a refused read
        // into a NaN whose bits match none of the values.
        EXPECT_EQ(std::bit_cast<uint64_t>(ParseNumber(s).value_or(NAN)), std::bit_cast<uint64_t>(d))
            << s;
        // Neither a grouping comma nor a space may appear, so the text reads the same in any CSV
        // or JSON reader.
        EXPECT_EQ(s.find_first_of(", "), std::string::npos) << s;
    }
    EXPECT_EQ(ShortestNumber(1234567), "1234567") << "no exponent where digits do";
    EXPECT_EQ(ShortestNumber(21165.734567891235), "21165.734567891235");
    EXPECT_EQ(ShortestNumber(0.1), "0.1");
    // Infinity has no shortest text; JsonNumber turns that empty string into null.
    EXPECT_EQ(ShortestNumber(INFINITY), "");
    EXPECT_EQ(JsonNumber(NAN), "null");
    EXPECT_EQ(JsonNumber(-INFINITY), "null");
    EXPECT_EQ(JsonNumber(1234567), "1234567");
}

TEST(NumberText, OnlyAWholeFiniteNumberIsRead) {
    const std::pair<const char*, double> read[] = {
        {"12.5", 12.5}, {"-3", -3}, {"1e-3", 1e-3}, {"37.123", 37.123}, {"0", 0}};
    for (const auto& [szText, d] : read)
        EXPECT_EQ(ParseNumber(szText), d) << szText;
    // Refused in turn: empty text, surrounding spaces, a decimal comma and trailing characters. So
    // are "inf" and "nan" as not finite, "1e400" as out of range, a plus sign, a hex prefix and a
    // lone minus.
    for (const char* szText :
         {"", " 1", "1 ", "1,5", "1.5x", "inf", "nan", "1e400", "+1", "0x10", "1.2.3", "-"})
        EXPECT_FALSE(ParseNumber(szText)) << szText;
}

TEST(NumberText, ForAPerson) {
    // NaN gives an empty string, and -0.001 loses its minus once it rounds to zeros.
    const std::pair<double, const char*> fixed[] = {
        {12.345, "12.35"}, {-0.001, "0.00"}, {1e6, "1000000.00"}, {NAN, ""}};
    for (const auto& [d, szText] : fixed)
        EXPECT_EQ(FixedNumber(d, 2), szText) << d;
    EXPECT_EQ(PrintfFixed(-0.001, 2), "-0.00") << "as printf has it";
    EXPECT_EQ(GeneralNumber(0.000123456789, 3), "0.000123");
    EXPECT_EQ(GeneralNumber(60000), "60000");
    EXPECT_EQ(GroupedNumber(0), "0");
    EXPECT_EQ(GroupedNumber(999), "999");
    EXPECT_EQ(GroupedNumber(1000), "1,000");
    EXPECT_EQ(GroupedNumber(18446744073709551615u), "18,446,744,073,709,551,615");
    EXPECT_EQ(FixedText(-1234567.891, 1), "-1,234,567.9");
    EXPECT_EQ(FixedText(0.05, 3), "0.050");
}

TEST(NumberText, OnAPlotsScale) {
    // Whole numbers from 1000 up are grouped. Everything else takes four significant digits, so
    // 1e20, past the grouping bound, reads "1e+20".
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {5, "5"},
        {999, "999"},
        {1000, "1,000"},
        {-1200, "-1,200"},
        {125000, "125,000"},
        {0.005, "0.005"},
        {0.625, "0.625"},
        {12.5, "12.5"},
        {1234.56, "1235"},
        {1.25e-5, "1.25e-05"},
        {-0.25, "-0.25"},
        {1e20, "1e+20"},
    };
    for (const auto& [d, szText] : cases)
        EXPECT_EQ(ScaleNumber(d), szText) << d;
    EXPECT_EQ(KiloNumber(12500), "12.5 k");
    EXPECT_EQ(KiloNumber(60000), "60 k");
    EXPECT_EQ(JsonNumber(std::optional<double>()), "null");
    EXPECT_EQ(JsonNumber(std::optional<double>(0.1)), "0.1");
}
