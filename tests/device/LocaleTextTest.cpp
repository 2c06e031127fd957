/*
 * LocaleToWide turns a char buffer of a given size into a wide string under the current LC_CTYPE
 * locale, stopping at the first NUL or at the buffer's end, and putting U+FFFD for bytes it cannot
 * decode, including a character cut off at the end. Each test runs under C.UTF-8, and C is set
 * back afterwards.
 */
#include "LocaleText.h"

#include <gtest/gtest.h>

#include <clocale>

class LocaleTextTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr); }
    void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

TEST_F(LocaleTextTest, StopsAtTheFirstNul) {
    // The size passed covers all 16 bytes, so the text after the NUL is inside the buffer yet must
    // still be dropped.
    const char szText[16] = "FX3 1.2\0junk";
    EXPECT_EQ(LocaleToWide(szText, sizeof(szText)), L"FX3 1.2");
}

TEST_F(LocaleTextTest, NeverReadsPastTheBufferWhenTheNulIsMissing) {
    const char text[4] = {'A', 'B', 'C', 'D'};
    EXPECT_EQ(LocaleToWide(text, sizeof(text)), L"ABCD");
}

TEST_F(LocaleTextTest, DecodesTheLocaleAndMarksWhatItCannot) {
    EXPECT_EQ(LocaleToWide("25 \xC2\xB0"
                           "C",
                           16),
              L"25 \u00B0C");
    EXPECT_EQ(LocaleToWide("a\xFF"
                           "b",
                           16),
              L"a\uFFFDb");
    // A character cut off by the buffer's end.
    EXPECT_EQ(LocaleToWide("x\xC2", 2), L"x\uFFFD");
}
