// Text from outside made safe to show and to put into JSON.
#include "EscapedText.h"

#include <gtest/gtest.h>

TEST(EscapedText, ControlCharactersAreEscapedAndBytesThatAreNoUtf8Replaced) {
    // Each case gives the input, the EscapedControls result and the JsonQuote result. "\xC0\xAF"
    // gives two replacements because 0xC0 is no lead byte and 0xAF then stands alone.
    // "\xED\xA0\x80" gives three because it decodes to the surrogate 0xD800.
    const struct {
        std::string strIn;
        const char* szShown;
        const char* szJson;
    } cases[] = {
        {"plain µ€😀", "plain µ€😀", "\"plain µ€😀\""},
        {"\x1b[5mblink", "\\u001b[5mblink", "\"\\u001b[5mblink\""},
        {"two\nlines\r\tend", "two\\nlines\\r\\tend", "\"two\\nlines\\r\\tend\""},
        {std::string("nul\0del\x7f", 8), "nul\\u0000del\\u007f", "\"nul\\u0000del\\u007f\""},
        {"csi\xC2\x9B"
         "2J",
         "csi\\u009b2J", "\"csi\\u009b2J\""},
        {"say \"\\\"", "say \"\\\"", "\"say \\\"\\\\\\\"\""},
        {"bad\xFF", "bad\xEF\xBF\xBD", "\"bad\xEF\xBF\xBD\""},
        {"over\xC0\xAF", "over\xEF\xBF\xBD\xEF\xBF\xBD", "\"over\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"surrogate\xED\xA0\x80", "surrogate\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
         "\"surrogate\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"cut\xE2\x82", "cut\xEF\xBF\xBD\xEF\xBF\xBD", "\"cut\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapedControls(c.strIn), c.szShown) << c.strIn;
        EXPECT_EQ(JsonQuote(c.strIn), c.szJson) << c.strIn;
        // Escaping already yields valid UTF-8, so running the result through ValidUtf8 must change
        // nothing.
        EXPECT_EQ(ValidUtf8(EscapedControls(c.strIn)), EscapedControls(c.strIn));
    }
    // ValidUtf8 escapes no control characters, so the newline stays a raw byte.
    EXPECT_EQ(ValidUtf8("a\xFF\nb"), "a\xEF\xBF\xBD\nb") << "only the bytes replaced";
}

// A device's text: what is UTF-8 kept, control characters included, and every
// other byte told by its value, so that nothing of it is lost.
TEST(EscapedText, BytesThatAreNoUtf8AreToldByTheirValue) {
    // Unlike EscapedControls, a tab stays raw here and only the invalid bytes become \xNN.
    const struct {
        std::string strIn;
        const char* szOut;
    } cases[] = {
        {"v2.3 µ€😀", "v2.3 µ€😀"},
        {"Ver\xE9", "Ver\\xe9"},
        {"over\xC0\xAF", "over\\xc0\\xaf"},
        {"cut\xE2\x82", "cut\\xe2\\x82"},
        {"surrogate\xED\xA0\x80", "surrogate\\xed\\xa0\\x80"},
        {"tab\tkept\xFF", "tab\tkept\\xff"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8WithByteEscapes(c.strIn), c.szOut) << c.strIn;
        // The \xNN escapes are ASCII, so the output is valid UTF-8 and ValidUtf8 leaves it
        // unchanged.
        EXPECT_EQ(ValidUtf8(Utf8WithByteEscapes(c.strIn)), Utf8WithByteEscapes(c.strIn));
    }
}
