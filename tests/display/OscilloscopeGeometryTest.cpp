// Where the oscilloscope's grid, labels and trace go.
#include "OscilloscopeGeometry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(OscilloscopeFont, SizeFollowsTheHeight) {
    struct Case {
        int nHeight;
        int nSize;
    };
    // Sizes run from 6 to 12. The steps between 494 and 495 and between 824 and 825 pin the
    // rounding, and 10 and 2000 rows show the size held at its ends.
    for (const Case& c : {Case{400, 6}, Case{600, 8}, Case{900, 12}, Case{494, 6}, Case{495, 7},
                          Case{824, 11}, Case{825, 12}, Case{10, 6}, Case{2000, 12}})
        EXPECT_EQ(OscilloscopeFontSize(c.nHeight), c.nSize) << c.nHeight;
}

// nSamples is the line's length capped at the nominal width; DISPLAY_SIZE_AUTO takes 256 as
// nominal only for a length of exactly 256.
struct WidthCase {
    int nDisplaySize;
    int nLength;
    int nNominal;
    int nSamples;
    int nLastColumn; // X(n - 1) at W = 800
};

TEST(OscilloscopeScale, WidthModes) {
    // Columns follow X(i) = i * W / (nNominal - 1), rounded, so the last nominal sample lands on W
    // itself. For 300 of 512, 299 * 800 / 511 = 468.1 gives 468.
    const WidthCase cases[] = {
        {DISPLAY_SIZE_AUTO, 256, 256, 256, 800}, // 256 samples over the whole width
        {DISPLAY_SIZE_AUTO, 300, 512, 300, 468}, // 300 of 512 over the left part
        {DISPLAY_SIZE_AUTO, 512, 512, 512, 800},
        {DISPLAY_SIZE_AUTO, 700, 512, 512, 800},
        {DISPLAY_SIZE_AUTO, 255, 512, 255, 398}, // only exactly 256 is drawn 256 wide
        {DISPLAY_SIZE_AUTO, 257, 512, 257, 401},
        {DISPLAY_SIZE_AUTO, 100, 512, 100, 155},
        {DISPLAY_SIZE_256, 512, 256, 256, 800}, // the first 256 only
        {DISPLAY_SIZE_256, 100, 256, 100, 311},
        {DISPLAY_SIZE_512, 256, 512, 256, 399},
        {7, 256, 512, 256, 399}, // unknown modes draw 512 wide
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.nDisplaySize << " L " << c.nLength);
        const OscilloscopeScale s = MakeOscilloscopeScale(800, 600, c.nDisplaySize, c.nLength);
        EXPECT_EQ(s.nNominal, c.nNominal);
        EXPECT_EQ(s.nSamples, c.nSamples);
        EXPECT_EQ(s.X(0), 0);
        EXPECT_EQ(s.X(c.nSamples - 1), c.nLastColumn);
    }
}

TEST(OscilloscopeScale, ValuesUpTheHeight) {
    // Y(v) is H - 1 less v * H / 66,000, rounded. At H = 660 that is one row per 100 counts, so
    // 1,049 lands 10 rows above 659 and 1,051 lands 11 rows above.
    const OscilloscopeScale s = MakeOscilloscopeScale(800, 660, DISPLAY_SIZE_AUTO, 512);
    EXPECT_EQ(s.Y(0), 659);
    EXPECT_EQ(s.Y(1000), 649);
    EXPECT_EQ(s.Y(1049), 649);
    EXPECT_EQ(s.Y(1051), 648);
    EXPECT_EQ(s.Y(65535), 4); // just below the top: the height spans 66,000 counts
}

TEST(OscilloscopeTrace, NeedsTwoSamples) {
    uint16_t samples[512] = {};
    TracePoint points[SCOPE_MAX_POINTS];
    // Lengths below two, negative ones included, give no points at all.
    for (int nLength : {0, 1, -3})
        EXPECT_EQ(OscilloscopeTrace(MakeOscilloscopeScale(800, 600, 0, nLength), samples, points),
                  0);
    samples[0] = 65535;
    samples[1] = 33000;
    const OscilloscopeScale s = MakeOscilloscopeScale(800, 600, 0, 2);
    // Each point takes its sample's column X(i) and the row Y of its value.
    ASSERT_EQ(OscilloscopeTrace(s, samples, points), 2);
    EXPECT_EQ(points[0].y, s.Y(65535));
    EXPECT_EQ(points[1].x, s.X(1));
    EXPECT_EQ(points[1].y, s.Y(33000));
}

// Keeps only the texts of labelled marks, in the grid's order.
std::vector<std::string> LabelTexts(const std::vector<GridMark>& marks) {
    std::vector<std::string> texts;
    for (const GridMark& m : marks)
        if (m.bLabelled)
            texts.push_back(m.label.szText);
    return texts;
}

TEST(OscilloscopeGrid, LinesAndLabels) {
    for (int nNominal : {512, 256}) {
        SCOPED_TRACE(nNominal);
        const int W = 800;
        const int H = 600;
        const OscilloscopeScale s = MakeOscilloscopeScale(W, H, DISPLAY_SIZE_AUTO, nNominal);
        const std::vector<GridMark> marks = OscilloscopeGrid(s);
        // Columns mark every 100 samples up to the nominal width: 100 to 500 at 512, and 100 and
        // 200 at 256. Then come 66 rows, one per 1,000 counts from 0 to 65,000.
        const int nColumns = nNominal == 512 ? 5 : 2;
        ASSERT_EQ(marks.size(), static_cast<std::size_t>(nColumns + 66));

        for (int i = 1; i <= nColumns; ++i) {
            const GridMark& m = marks[i - 1];
            // This uses the same rounding as the scale's X: at 512, column 100 is 100 * 800 / 511
            // = 156.6, giving 157.
            const int x = static_cast<int>(i * W * 100.0 / (nNominal - 1) + 0.5);
            EXPECT_EQ(m.x1, x);
            EXPECT_EQ(m.x2, x);
            EXPECT_EQ(m.y1, 0);
            EXPECT_EQ(m.y2, H);
            EXPECT_EQ(m.label.box.left, x + 0.5);
            EXPECT_EQ(m.label.box.top, H - 8 - 1.5); // font 8 at 600 rows
            EXPECT_EQ(m.label.box.height, 9);
        }
        std::set<int> rows;
        for (int i = 0; i < 66; ++i) {
            const GridMark& m = marks[nColumns + i];
            EXPECT_EQ(m.y1, m.y2);
            EXPECT_EQ(m.x1, 0);
            EXPECT_EQ(m.x2, W);
            // Rows count up from the bottom, H / 66 apart. At H = 600, row 1 is 600 - 9 - 1 = 590.
            EXPECT_EQ(m.y1, H - static_cast<int>(i * H / 66.0 + 0.5) - 1);
            rows.insert(m.y1);
        }
        EXPECT_EQ(rows.size(), 66u);
        EXPECT_EQ(*rows.rbegin(), H - 1); // 0 counts on the bottom row

        const std::vector<std::string> labels = LabelTexts(marks);
        // The bottom row, at 0 counts, carries no label, so 65 row labels follow the column
        // labels.
        ASSERT_EQ(labels.size(), static_cast<std::size_t>(nColumns + 65));
        EXPECT_EQ(labels.front(), "100");
        EXPECT_EQ(labels[nColumns - 1], nNominal == 512 ? "500" : "200");
        // Thousands are written with a comma separator.
        EXPECT_EQ(labels[nColumns], "1,000");
        EXPECT_EQ(labels.back(), "65,000");
    }
}

void ExpectBox(const TextBox& box, double left, double top, double width, double height) {
    EXPECT_EQ(box.left, left);
    EXPECT_EQ(box.top, top);
    EXPECT_EQ(box.width, width);
    EXPECT_EQ(box.height, height);
}

// Labels stand in boxes one pixel higher than the font, 40 wide: the hundreds
// right of their line at the bottom, the thousands at the left just above theirs.
TEST(OscilloscopeGrid, LabelBoxesBesideTheirLines) {
    struct Case {
        int nHeight;
        int nFont;
    };
    for (const Case& c : {Case{400, 6}, Case{600, 8}, Case{900, 12}}) {
        SCOPED_TRACE(c.nHeight);
        const int H = c.nHeight;
        const double f = c.nFont;
        const std::vector<GridMark> marks =
            OscilloscopeGrid(MakeOscilloscopeScale(800, H, DISPLAY_SIZE_AUTO, 0));
        // A length of 0 under DISPLAY_SIZE_AUTO takes the 512 width, so there are five columns.
        ASSERT_EQ(marks.size(), 5u + 66u);
        for (int i = 1; i <= 5; ++i) {
            SCOPED_TRACE(marks[i - 1].label.szText);
            // A column label's box starts half a pixel right of its line and ends half a pixel
            // above the view's bottom: at H = 600 it spans 590.5 to 599.5.
            ExpectBox(marks[i - 1].label.box, marks[i - 1].x1 + 0.5, H - f - 1.5, 40, f + 1);
        }
        for (int i = 1; i < 66; ++i) {
            SCOPED_TRACE(marks[5 + i].label.szText);
            const int y = static_cast<int>(i * H / 66.0 + 0.5);
            // A row label's box ends halfway down its line's row. At H = 600, row 1's line is at
            // 590, and its box spans 581.5 to 590.5.
            ExpectBox(marks[5 + i].label.box, 0, H - y - f - 1.5, 40, f + 1);
        }
    }
}

} // namespace
