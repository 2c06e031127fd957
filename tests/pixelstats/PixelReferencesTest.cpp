#include "PixelFigures.h"
#include "PixelStatsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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
// Fixed-pattern variances, the spatial variance of the means less the
// temporal variance over 2 lines: dark 8/3 - 2/2; flat (means 1100, 1202,
// 998, 1100) 20808/3 - 8/2. PRNU subtracts the variances, not the patterns
// pixel by pixel: mean signal 1000.
const double kDarkDsnu = std::sqrt(8.0 / 3 - 1);
const double kPrnuPercent = 100 * std::sqrt(20808.0 / 3 - 4 - (8.0 / 3 - 1)) / 1000;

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

// 512 pixels (or the same without two of them): dark 100 DN with offsets
// of -5, 0, +5 DN; lit 1000 DN above it with responses 2 % apart either
// way; noise of +-1 DN. Pixel 200 is hot (3000 DN more in both), pixel 300
// dead (its dark level in the lit run too).
constexpr int kHotPixel = 200;
constexpr int kDeadPixel = 300;

PixelSums SceneSums(bool bLit, bool bWithDefects) {
    std::vector<std::vector<uint16_t>> lines(4);
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 512; ++i) {
            if (!bWithDefects && (i == kHotPixel || i == kDeadPixel))
                continue;
            double v = 100 + 5 * (i % 3 - 1) + ((t + i) % 2 == 0 ? 1 : -1);
            if (bLit && i != kDeadPixel)
                v += 1000 * (i % 2 == 0 ? 0.98 : 1.02);
            if (i == kHotPixel)
                v += 3000;
            lines[static_cast<std::size_t>(t)].push_back(static_cast<uint16_t>(v));
        }
    return SumsOf(lines);
}

// Over every pixel the two defects swamp DSNU and PRNU; without them the
// figures are those of the same scene without the two pixels at all.
TEST(PixelReferences, DefectPixelsAreLeftOutOfTheFiguresWithoutDefects) {
    const PixelReferences dark{MakeReference(SceneSums(false, true)), {}};
    const PixelFigures f = ComputePixelFigures(SceneSums(true, true), &dark);
    const std::vector<PixelDefect> lit{{kHotPixel, PixelDefectKind::Hot},
                                       {kDeadPixel, PixelDefectKind::Dead}};
    EXPECT_EQ(f.defects, lit);
    EXPECT_EQ(f.darkDefects, (std::vector<PixelDefect>{{kHotPixel, PixelDefectKind::Hot}}));

    const PixelReferences cleanDark{MakeReference(SceneSums(false, false)), {}};
    const PixelFigures clean = ComputePixelFigures(SceneSums(true, false), &cleanDark);
    ASSERT_TRUE(clean.defects.empty() && clean.darkDefects.empty());
    ASSERT_TRUE(f.dDarkDsnuWithoutDefects && f.dPrnuPercentWithoutDefects);
    EXPECT_DOUBLE_EQ(*f.dDarkDsnuWithoutDefects, clean.dDarkDsnu.value_or(-1));
    EXPECT_DOUBLE_EQ(*f.dPrnuPercentWithoutDefects, clean.dPrnuPercent.value_or(-1));
    EXPECT_NEAR(*f.dDarkDsnuWithoutDefects, 5 * std::sqrt(2.0 / 3), 0.05);
    EXPECT_NEAR(*f.dPrnuPercentWithoutDefects, 2, 0.01);
    EXPECT_DOUBLE_EQ(clean.dDarkDsnuWithoutDefects.value_or(-1), clean.dDarkDsnu.value_or(-2))
        << "nothing to leave out";

    // Over every pixel, as EMVA 1288 has them: the hot pixel's 3000 DN
    // among 512 alone spreads the dark by 3000 / sqrt(512).
    EXPECT_GT(f.dDarkDsnu.value_or(0), 3000 / std::sqrt(512.0) * 0.95);
    EXPECT_GT(f.dPrnuPercent.value_or(0), 4);

    // Without a dark reference, the lit run's own spread likewise.
    const PixelFigures own = ComputePixelFigures(SceneSums(true, true));
    const PixelFigures ownClean = ComputePixelFigures(SceneSums(true, false));
    EXPECT_DOUBLE_EQ(own.dFixedPatternWithoutDefects.value_or(-1),
                     ownClean.dFixedPattern.value_or(-2));
    EXPECT_GT(own.dFixedPattern.value_or(0), 5 * ownClean.dFixedPattern.value_or(0));
}

TEST(PixelReferences, AReferenceOfOneLineGivesNoNonUniformity) {
    const PixelReferences oneLine{MakeReference(SumsOf({{99, 101, 97, 99}})), {}};
    const PixelFigures f = ComputePixelFigures(kFlat, &oneLine);
    EXPECT_FALSE(f.dDarkDsnu.has_value()) << "its temporal part cannot be taken out";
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
