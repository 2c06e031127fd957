// The terminal's bounded text: at most 8192 characters after an append, and
// back to the last 1024 whenever an append passes that.
#include "BoundedText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// nLength characters that differ from their neighbours, so that a cut in the
// wrong place shows.
std::wstring Numbered(std::size_t nLength, wchar_t chFirst = L'a') {
    std::wstring strText;
    for (std::size_t i = 0; i < nLength; ++i)
        strText += static_cast<wchar_t>(chFirst + i % 26);
    return strText;
}

struct BoundCase {
    const char* szName;
    std::size_t nBefore;
    std::size_t nAppended;
    std::size_t nKept;
};

void PrintTo(const BoundCase& c, std::ostream* pStream) {
    *pStream << c.szName;
}

class BoundedTextBounds : public ::testing::TestWithParam<BoundCase> {};

TEST_P(BoundedTextBounds, KeepsTheTailOfWhatWasAppended) {
    const BoundCase& c = GetParam();
    std::wstring strText = Numbered(c.nBefore);
    const std::wstring strMore = Numbered(c.nAppended, L'A');
    const std::wstring strWhole = strText + strMore;
    AppendBounded(strText, strMore);
    EXPECT_EQ(strText, strWhole.substr(strWhole.size() - c.nKept));
}

INSTANTIATE_TEST_SUITE_P(Appends, BoundedTextBounds,
                         ::testing::Values(BoundCase{"UpToTheLimitKeepsAll", 8000, 192, 8192},
                                           BoundCase{"OnePastTheLimitDropsToAnEighth", 8000, 193,
                                                     1024},
                                           BoundCase{"OneAppendOverTheLimit", 0, 9000, 1024},
                                           BoundCase{"OneAppendOfExactlyTheLimit", 0, 8192, 8192},
                                           BoundCase{"EmptyAppendAtTheLimit", 8192, 0, 8192},
                                           BoundCase{"SmallAppendToADroppedText", 1024, 10, 1034}),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST(BoundedText, CutMayFallBetweenTheHalvesOfALineBreak) {
    // 8193 characters whose last 1024 begin right after a "\r".
    std::wstring strText = Numbered(8193 - 1024 - 1) + L"\r";
    AppendBounded(strText, L"\n" + Numbered(1023));
    ASSERT_EQ(strText.size(), kTextKeptOnDrop);
    EXPECT_EQ(strText.front(), L'\n');
}

} // namespace
