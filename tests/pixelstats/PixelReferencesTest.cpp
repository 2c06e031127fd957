#include "PixelFigures.h"
#include "PixelStatsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

PixelSums SumsOf(const std::vector<std::vector<uint16_t>>& lines) {
    CPixelStats stats;
    stats.SetWidth(static_cast<int>(lines.front().size()));
    Feed(stats, lines);
    return stats.Sums();
}

// Dark: means 100, 102, 98, 100, each pixel +-1 (variance 2) over 2 lines.
// Flat: 1000, 1100, 900, 1000 above dark, each pixel +-2 (variance 8).
const PixelSums kDark = SumsOf({{99, 101, 97, 99}, {101, 103, 99, 101}});
const PixelSums kFlat = SumsOf({{1098, 1200, 996, 1098}, {1102, 1204, 1000, 1102}});
// Dark: spatial variance 8/3 less 2 / 2 lines. Flat above dark: mean 1000,
// spatial variance 20000/3 less 8 / 2 + 2 / 2.
const double kDarkDsnu = std::sqrt(8.0 / 3 - 1);
const double kPrnuPercent = 100 * std::sqrt(20000.0 / 3 - 5) / 1000;

TEST(PixelReferences, DarkAndFlatGivePrnuAndDsnuInPercent) {
    const PixelReferences darkOnly{MakeReference(kDark), {}};
    const PixelReferences both{MakeReference(kDark), MakeReference(kFlat)};
    struct Case {
        const char* szName;
        const PixelSums& run;
        const PixelReferences& references;
    } const cases[] = {
        {"this run is the flat", kFlat, darkOnly},
        {"the flat kept", kDark, both},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        const PixelFigures f = ComputePixelFigures(c.run, &c.references);
        ASSERT_TRUE(f.dDarkDsnu && f.dDsnuPercent && f.dPrnuPercent);
        EXPECT_DOUBLE_EQ(*f.dDarkDsnu, kDarkDsnu);
        EXPECT_DOUBLE_EQ(*f.dDsnuPercent, kDarkDsnu / 1000 * 100);
        EXPECT_DOUBLE_EQ(*f.dPrnuPercent, kPrnuPercent);
    }
}

TEST(PixelReferences, NoPercentagesWithoutLightOrAFittingDark) {
    const PixelReferences darkOnly{MakeReference(kDark), {}};
    const PixelFigures dark = ComputePixelFigures(kDark, &darkOnly);
    EXPECT_DOUBLE_EQ(dark.dDarkDsnu.value_or(-1), kDarkDsnu);
    EXPECT_FALSE(dark.dPrnuPercent.has_value()) << "the dark run over its own reference";

    const PixelReferences narrow{MakeReference(SumsOf({{1, 2}, {3, 4}})), {}};
    const PixelFigures f = ComputePixelFigures(kFlat, &narrow);
    EXPECT_FALSE(f.dDarkDsnu.has_value());
    EXPECT_FALSE(f.dPrnuPercent.has_value());
}

TEST(PixelReferences, TheCorrectionLevelsTheFlatAtItsMeanSignal) {
    const LineCorrection correction =
        MakeLineCorrection({MakeReference(kDark), MakeReference(kFlat)});
    const uint16_t flatMeans[4] = {1100, 1202, 998, 1100};
    uint16_t corrected[4] = {};
    correction.Apply(flatMeans, corrected, 4);
    EXPECT_EQ(std::vector<uint16_t>(corrected, corrected + 4), std::vector<uint16_t>(4, 1000));

    const uint16_t darkMeans[4] = {100, 102, 98, 100};
    correction.Apply(darkMeans, corrected, 4);
    EXPECT_EQ(std::vector<uint16_t>(corrected, corrected + 4), std::vector<uint16_t>(4, 0));
}

TEST(PixelReferences, OnlyWhatIsKeptCorrects) {
    const LineCorrection darkOnly = MakeLineCorrection({MakeReference(kDark), {}});
    EXPECT_EQ(darkOnly.dark, (std::vector<float>{100, 102, 98, 100}));
    EXPECT_TRUE(darkOnly.gain.empty());

    // A pixel whose flat lies at its dark keeps a gain of 1.
    const LineCorrection flat =
        MakeLineCorrection({MakeReference(SumsOf({{10, 10}})), MakeReference(SumsOf({{110, 10}}))});
    EXPECT_EQ(flat.gain, (std::vector<float>{0.5f, 1.0f}));

    EXPECT_TRUE(MakeLineCorrection({}).Empty());
}

} // namespace
