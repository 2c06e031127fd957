// The line image's pixels, filled straight from the line store.
#include "DisplayColours.h"
#include "LineImage.h"
#include "LineStoreFill.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <vector>

namespace {

// Each test refills a fresh pixel buffer through FillLineImage and reads it back with At. SetUp
// empties the shared line store first, so lines left by an earlier test do not show.
class LineImageFill : public ::testing::Test {
protected:
    void SetUp() override { ClearLineStore(); }

    void Fill(int nWidth, int nHeight, int nLineIndex, int nBrightness = 0) {
        W = nWidth;
        H = nHeight;
        // Rows padded beyond the width: a fill that ignores the stride shows up.
        nStride = nWidth + 3;
        // Every pixel, padding included, starts as a marker value, so a pixel the fill leaves
        // unwritten keeps it.
        pixels.assign(static_cast<std::size_t>(nStride) * nHeight, 0xDEADBEEF);
        FillLineImage(pixels.data(), nStride, W, H, nLineIndex, nBrightness);
    }
    // Reads through the stride, so the three padding pixels at the end of each row are never
    // compared.
    uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * nStride + x]; }

    int W = 0;
    int H = 0;
    int nStride = 0;
    std::vector<uint32_t> pixels;
};

// The image's rules pixel by pixel, in their order of precedence.
uint32_t RulePixel(int x, int y, int W, int H, int nLineIndex, int nBrightness) {
    // The 512 image columns are centred by integer division, which truncates toward zero. W = 600
    // gives 44, W = 400 gives -56 and W = 511 gives 0, so a narrow view cuts the image.
    const int x0 = (W - 512) / 2;
    // Rows 0 to 11 are left to the header texts.
    if (y < 12)
        return DISPLAY_WHITE;
    // Checked before the three gap rows, so the frame columns also run through rows 12 to 14.
    if (x == x0 - 1 || x == x0 + 512)
        return FRAME_BLUE;
    if (y < 15)
        return x == x0 + 256 ? FRAME_BLUE : DISPLAY_WHITE;
    // The bottom row shows the line before nLineIndex, so row 15 shows the line H - 16 rows
    // earlier. The double modulo keeps the result in 0 to 4095 when that goes below zero:
    // nLineIndex = 10 with H = 40 gives 4081, and the bottom row then shows slot 9.
    const int nFirst = ((nLineIndex - (H - 15)) % 4096 + 4096) % 4096;
    const int l = (nFirst + y - 15) % 4096;
    if (x0 <= x && x <= x0 + 511) {
        // Columns past the line's length stay white. A length above 512 fills all 512 columns and
        // goes no further.
        if (x - x0 >= g_nLineLength[l])
            return DISPLAY_WHITE;
        // Brightness 0 keeps the sample's high byte and 8 keeps the whole sample. Anything above
        // 255 is clamped, so 0x1000 at step 4 gives 256 and shows as 255.
        const uint32_t v = g_wLineStore[l][x - x0] >> (8 - nBrightness);
        return GreyPixel(v <= 255 ? v : 255);
    }
    // The 3-column tick starts two columns right of the right frame, at x0 + 512, so column x0 +
    // 513 stays white.
    if (x0 + 514 <= x && x <= x0 + 516)
        return g_dwLineNumber[l] % 100 == 0 ? TICK_RED : DISPLAY_WHITE;
    return DISPLAY_WHITE;
}

// After ClearLineStore every line length is 0, so the 600-wide view (x0 = 44) holds only the frame
// at columns 43 and 556 and the mark at 300.
TEST_F(LineImageFill, AfterStartShowsOnlyHeaderMarkAndFrame) {
    Fill(600, 120, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool bFrame = y >= 12 && (x == 43 || x == 556);
            const bool bMark = y >= 12 && y < 15 && x == 300;
            ASSERT_EQ(At(x, y), bFrame || bMark ? FRAME_BLUE : DISPLAY_WHITE) << x << "," << y;
        }
}

// Each slot's grey is its own number, so a row showing the wrong line cannot
// pass; every fifth slot is a hundredth line with a tick.
TEST_F(LineImageFill, RowsShowTheLastLinesNewestAtTheBottom) {
    for (int s = 0; s < LINE_STORE_SLOTS; ++s)
        PutFlatLine(s, 512, static_cast<uint16_t>(s & 0xFF), s % 5 == 0 ? 100u * s : 1u);
    const int nHeight = 215; // 200 line rows, fewer than 256 distinct greys
    // At 50, 51 and 0 the upper rows reach back past slot 0 to the store's end. At 200 the top row
    // shows slot 0 exactly, and 4095 is the last slot.
    for (int nLineIndex : {50, 51, 0, 200, 4095}) {
        SCOPED_TRACE(nLineIndex);
        // Brightness 8 shifts by nothing, so each row's grey equals its slot's low byte exactly;
        // the 520-wide view puts x0 at 4.
        Fill(520, nHeight, nLineIndex, 8);
        const int x0 = 4;
        for (int y = 15; y < H; ++y) {
            // Row y shows the line H - y slots before nLineIndex, so the bottom row shows
            // nLineIndex - 1.
            const int nSlot = (nLineIndex - (H - y) + 4096) % 4096;
            ASSERT_EQ(At(x0, y), GreyPixel(nSlot & 0xFF)) << "row " << y;
            ASSERT_EQ(At(x0 + 511, y), GreyPixel(nSlot & 0xFF)) << "row " << y;
            ASSERT_EQ(At(x0 + 515, y), nSlot % 5 == 0 ? TICK_RED : DISPLAY_WHITE) << "row " << y;
        }
    }
}

TEST_F(LineImageFill, BrightnessShiftsSamplesIntoGreys) {
    struct Case {
        int nBrightness;
        uint16_t wSample;
        uint32_t dwGrey;
    };
    // With brightness b the sample is shifted right by 8 - b and clamped to 255. For example,
    // 0x1234 at step 1 shifts by 7 to 0x24, 0x0FEF at step 4 gives 0xFE, and 0x0100 at step 8 is
    // 256 and clamps.
    const Case cases[] = {
        {0, 0x1234, 0x12}, {8, 0x1234, 0xFF}, {8, 0x00AB, 0xAB},
        {8, 0x0100, 0xFF}, {1, 0x1234, 0x24}, {4, 0x0FEF, 0xFE},
        {4, 0x1000, 0xFF}, {0, 0xFFFF, 0xFF}, {0, 0x00FF, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.nBrightness << " sample " << c.wSample);
        // Line index 100 puts slot 99 on the bottom row, 39, of the 40-row view; columns 44 and
        // 555 are the image's first and last.
        PutFlatLine(99, 512, c.wSample, 1);
        Fill(600, 40, 100, c.nBrightness);
        EXPECT_EQ(At(44, 39), GreyPixel(c.dwGrey));
        EXPECT_EQ(At(44 + 511, 39), GreyPixel(c.dwGrey));
    }
}

TEST_F(LineImageFill, LineLengthEndsTheGreys) {
    // Lengths 0, 1, 511 and 512 test both ends of the line; 700 shows that a length over 512 stops
    // at the frame.
    for (int nLength : {300, 0, 1, 511, 512, 700}) {
        SCOPED_TRACE(nLength);
        // At brightness 0 the sample 0x4000 keeps only its high byte, giving grey 0x40.
        PutFlatLine(9, nLength, 0x4000, 1);
        Fill(600, 40, 10);
        const int nGreys = std::min(nLength, 512);
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ(At(44 + i, 39), i < nGreys ? GreyPixel(0x40) : DISPLAY_WHITE) << i;
        EXPECT_EQ(At(43, 39), FRAME_BLUE);
        EXPECT_EQ(At(556, 39), FRAME_BLUE);
    }
}

TEST_F(LineImageFill, TickBesideHundredthLines) {
    // 4294967200 is the largest multiple of 100 a uint32_t holds, and 4294967295 is its maximum,
    // which is not a multiple of 100. 16843009 is the number ClearLineStore writes.
    for (uint32_t dwNumber : {4200u, 0u, 100u, 4201u, 16843009u, 4294967200u, 4294967295u}) {
        SCOPED_TRACE(dwNumber);
        PutFlatLine(9, 512, 0, dwNumber);
        Fill(600, 40, 10);
        const uint32_t dwTick = dwNumber % 100 == 0 ? TICK_RED : DISPLAY_WHITE;
        // With x0 = 44 the tick fills only columns 558 to 560; columns 557 and 561 stay white.
        EXPECT_EQ(At(557, 39), DISPLAY_WHITE);
        EXPECT_EQ(At(558, 39), dwTick);
        EXPECT_EQ(At(559, 39), dwTick);
        EXPECT_EQ(At(560, 39), dwTick);
        EXPECT_EQ(At(561, 39), DISPLAY_WHITE);
    }
}

// Wide, exact and narrow views against the rules, over a store full of random
// lines: narrow views are cut at the window's edges, and views under 16 rows
// show header rows only.
TEST_F(LineImageFill, EveryPixelFollowsTheRules) {
    // A fixed seed gives the store the same contents on every run. Lengths up to 699 run past 512.
    std::mt19937 random(7);
    for (int s = 0; s < LINE_STORE_SLOTS; ++s) {
        for (uint16_t& w : g_wLineStore[s])
            w = static_cast<uint16_t>(random());
        g_nLineLength[s] = static_cast<int>(random() % 700);
        g_dwLineNumber[s] = random() % 3 == 0 ? 100u * s : 7u;
    }
    // Widths around 512 move x0 and the frame across the view's edges. 510 gives x0 = -1 with the
    // left frame off the view; 514 gives x0 = 1 with the left frame at column 0.
    const int widths[] = {1, 100, 400, 510, 511, 513, 514, 515, 600, 1920};
    // Heights 12, 14, 15 and 16 step through the header, the gap rows and the first line row.
    const int heights[] = {1, 12, 14, 15, 16, 60};
    for (int nWidth : widths)
        for (int nHeight : heights)
            for (int nBrightness : {0, 5, 8}) {
                SCOPED_TRACE(testing::Message()
                             << nWidth << "x" << nHeight << " step " << nBrightness);
                Fill(nWidth, nHeight, 3000, nBrightness);
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x)
                        ASSERT_EQ(At(x, y), RulePixel(x, y, W, H, 3000, nBrightness))
                            << x << "," << y;
            }
}

TEST_F(LineImageFill, ImageCentredAcrossTheWidth) {
    struct Case {
        int nWidth;
        int x0;
    };
    for (const Case& c : {Case{600, 44}, Case{514, 1}, Case{513, 0}, Case{1920, 704},
                          Case{400, -56}, Case{100, -206}})
        EXPECT_EQ(ImageLeft(c.nWidth), c.x0) << c.nWidth;
    // In the 600-wide view the frame starts at row 12, and the mark at x0 + 256 = 300 stops after
    // row 14. Row 15 is a line row, white because every cleared line has length 0.
    Fill(600, 20, 0);
    EXPECT_EQ(At(43, 12), FRAME_BLUE);
    EXPECT_EQ(At(556, 19), FRAME_BLUE);
    EXPECT_EQ(At(300, 14), FRAME_BLUE);
    EXPECT_EQ(At(300, 15), DISPLAY_WHITE);
}

// Each header text in its whole box: all four 12 rows high from the top, the
// scale's three 40 wide and centred over columns x0, x0 + 256 and x0 + 512,
// "Images Stream:" left of the image where there is room for it.
TEST(LineImageTexts, HeaderBoxesAboveTheImage) {
    struct Case {
        const char* szText;
        double left; // from x0
        double width;
    };
    // Offsets are from x0. The caption's 80-wide box ends 10 columns left of x0, and the scale's
    // 40-wide boxes start 20 columns left of 0, 256 and 512.
    const Case cases[] = {
        {"Images Stream:", -90, 80}, {"0", -20, 40}, {"256", 236, 40}, {"512", 492, 40}};
    // 692 is the narrowest width whose x0, 90, puts the caption's box at column 0; 1001 gives x0 =
    // 244.
    for (int nWidth : {692, 1001}) {
        SCOPED_TRACE(nWidth);
        const int x0 = ImageLeft(nWidth);
        const std::vector<DisplayText> texts = LineImageHeaderTexts(nWidth);
        ASSERT_EQ(texts.size(), std::size(cases));
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_STREQ(texts[i].szText, cases[i].szText);
            EXPECT_EQ(texts[i].box.left, x0 + cases[i].left) << cases[i].szText;
            EXPECT_EQ(texts[i].box.top, 0) << cases[i].szText;
            EXPECT_EQ(texts[i].box.width, cases[i].width) << cases[i].szText;
            EXPECT_EQ(texts[i].box.height, 12) << cases[i].szText;
        }
    }
}

// Where the view is too narrow for it, "Images Stream:" keeps to the view's
// left edge instead of starting beyond it.
TEST(LineImageTexts, CaptionBoxStaysInsideANarrowView) {
    // Each of these widths gives an x0 below 90, so x0 - 90 would fall left of the view: 691 gives
    // x0 = 89.
    for (int nWidth : {691, 640, 600, 514, 300, 80}) {
        const DisplayText caption = LineImageHeaderTexts(nWidth).front();
        EXPECT_STREQ(caption.szText, "Images Stream:");
        EXPECT_EQ(caption.box.left, 0) << nWidth;
        EXPECT_EQ(caption.box.width, 80) << nWidth;
    }
}

// A number's 16-row box is centred on its row, with its top at nRow - 8. It is shown only where it
// stays below the header rows and inside the view. With H = 100, rows 23 to 91 qualify: row 22's
// box would start at row 14, and row 92's would end at row 100.
TEST(LineImageTexts, NumbersOnlyWhereTheirBoxFits) {
    ClearLineStore();
    const int H = 100;
    const int nLineIndex = 500;
    struct Case {
        int nRow;
        bool bShown;
    };
    for (const Case& c : {Case{22, false}, Case{23, true}, Case{60, true}, Case{H - 9, true},
                          Case{H - 8, false}, Case{H - 1, false}}) {
        SCOPED_TRACE(c.nRow);
        ClearLineStore();
        // LineOfRow gives the slot shown on that row, so 4200 goes with exactly that row's line.
        // Every other slot keeps the cleared number, which shows no text.
        g_dwLineNumber[LineOfRow(c.nRow, H, nLineIndex)] = 4200;
        const std::vector<DisplayText> texts = LineImageNumberTexts(600, H, nLineIndex);
        ASSERT_EQ(texts.size(), c.bShown ? 1u : 0u);
        if (!c.bShown)
            continue;
        EXPECT_STREQ(texts[0].szText, "4200");
        // The box starts at x0 + 517, one column right of the tick, and runs to the view's right
        // edge.
        EXPECT_EQ(texts[0].box.left, 44 + 517);
        EXPECT_EQ(texts[0].box.top, c.nRow - 8);
        EXPECT_EQ(texts[0].box.width, 600 - 44 - 517);
        EXPECT_EQ(texts[0].box.height, 16);
    }
    // The bottom row shows the line before nLineIndex, wrapping from 0 to slot 4095.
    EXPECT_EQ(LineOfRow(H - 1, H, nLineIndex), nLineIndex - 1);
    EXPECT_EQ(LineOfRow(H - 1, H, 0), 4095);
}

// Line numbers are unsigned 32-bit counts: the highest hundredth ones must not
// come out negative.
TEST(LineImageTexts, NumbersPrintedUnsigned) {
    struct Case {
        uint32_t dwNumber;
        const char* szText;
    };
    // 2147483700 is a multiple of 100 just above the signed 32-bit maximum, 2147483647, so read as
    // signed it would print negative.
    for (const Case& c : {Case{4294967200u, "4294967200"}, Case{2147483700u, "2147483700"},
                          Case{0u, "0"}, Case{100u, "100"}}) {
        ClearLineStore();
        // Row 50 of a 100-row view lies well inside the rows where a number's box fits.
        g_dwLineNumber[LineOfRow(50, 100, 500)] = c.dwNumber;
        const std::vector<DisplayText> texts = LineImageNumberTexts(600, 100, 500);
        ASSERT_EQ(texts.size(), 1u) << c.szText;
        EXPECT_STREQ(texts[0].szText, c.szText);
    }
}

} // namespace
