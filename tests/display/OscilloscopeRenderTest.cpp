// The oscilloscope as the view paints it: grid, labels and the 3-pixel trace.
#include "Acquisition.h"
#include "DisplayColours.h"
#include "FakeTorv.h"
#include "ImageInk.h"
#include "LineStoreFill.h"
#include "OscilloscopeGeometry.h"
#include "TextDrawing.h"
#include "ViewPainter.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <set>
#include <vector>

namespace {

constexpr int W = 800;
constexpr int H = 600;
constexpr int NEWEST = 41; // slot of the line shown

class OscilloscopeRender : public ::testing::Test {
protected:
    void SetUp() override {
        ClearLineStore();
        acq.m_bOscilloscope = 1;
        acq.m_nLineIndex = NEWEST + 1;
    }
    QImage Render(int nDisplaySize) { return painter.Render(&acq, nDisplaySize, QSize(W, H)); }

    CFakeTorv fake;
    CAcquisition acq{fake.Api()};
    CViewPainter painter;
};

struct GridCase {
    int nDisplaySize;
    int nLength;
    int nNominal;
};

TEST_F(OscilloscopeRender, GridLinesExactlyWhereTheScaleSays) {
    for (const GridCase& c :
         {GridCase{DISPLAY_SIZE_AUTO, 0, 512}, GridCase{DISPLAY_SIZE_AUTO, 256, 256},
          GridCase{DISPLAY_SIZE_256, 0, 256}, GridCase{DISPLAY_SIZE_512, 256, 512}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.nDisplaySize << " L " << c.nLength);
        PutFlatLine(NEWEST, c.nLength, 65535, 1); // any trace runs along the top
        const QImage image = Render(c.nDisplaySize);
        const OscilloscopeScale scale = MakeOscilloscopeScale(W, H, c.nDisplaySize, c.nLength);
        ASSERT_EQ(scale.nNominal, c.nNominal);

        std::set<int> expectedColumns;
        for (int i = 1; i <= (c.nNominal == 512 ? 5 : 2); ++i)
            expectedColumns.insert(RoundHalfUp(i * scale.fSx));
        std::set<int> expectedRows;
        for (int i = 0; i < 66; ++i)
            expectedRows.insert(H - RoundHalfUp(i * scale.fSy) - 1);

        // A row between two grid rows, above the bottom labels; the right edge,
        // away from the left labels.
        const int nFreeRow = H - RoundHalfUp(30.5f * scale.fSy) - 1;
        std::set<int> columns;
        for (int x = 0; x < W; ++x)
            if (image.pixel(x, nFreeRow) == GRID_GREEN)
                columns.insert(x);
        std::set<int> rows;
        for (int y = 0; y < H; ++y)
            if (image.pixel(W - 1, y) == GRID_GREEN)
                rows.insert(y);
        EXPECT_EQ(columns, expectedColumns);
        EXPECT_EQ(rows, expectedRows);
    }
}

TEST_F(OscilloscopeRender, LabelsInTheirBoxesSizedByHeight) {
    for (int nHeight : {400, 600, 900}) {
        SCOPED_TRACE(nHeight);
        const QImage image = painter.Render(&acq, DISPLAY_SIZE_AUTO, QSize(W, nHeight));
        const OscilloscopeScale scale = MakeOscilloscopeScale(W, nHeight, DISPLAY_SIZE_AUTO, 0);
        int nLabels = 0;
        int nDigitHeight = 0;
        for (const GridMark& m : OscilloscopeGrid(scale)) {
            if (!m.bLabelled)
                continue;
            ++nLabels;
            const InkExtent ink = InkIn(image, BoxPixels(m.label.box), GRID_GREEN);
            EXPECT_GT(ink.nCount, 3) << m.label.szText;
            if (m.x1 == m.x2) { // "100" ... "500": digits only
                EXPECT_GE(ink.bounds.left(), m.x1) << m.label.szText; // right of the line
                EXPECT_LE(ink.bounds.left(), m.x1 + 3) << m.label.szText;
                nDigitHeight = std::max(nDigitHeight, ink.bounds.height());
            }
        }
        EXPECT_EQ(nLabels, 5 + 65);
        // Digits stand about three quarters of the font size: 6, 8 and 12 px here.
        EXPECT_NEAR(nDigitHeight, scale.FontSize() * 0.75, 1.5);
    }
}

// Every label pixel off the grid lines is text green over white at some
// coverage, and the thickest strokes reach the full colour (at the largest font).
TEST_F(OscilloscopeRender, LabelsInTextGreen) {
    const int nHeight = 900;
    const QImage image = painter.Render(&acq, DISPLAY_SIZE_AUTO, QSize(W, nHeight));
    const std::vector<GridMark> marks =
        OscilloscopeGrid(MakeOscilloscopeScale(W, nHeight, DISPLAY_SIZE_AUTO, 0));
    std::set<int> gridColumns;
    std::set<int> gridRows;
    for (const GridMark& m : marks) {
        if (m.x1 == m.x2)
            gridColumns.insert(m.x1);
        else
            gridRows.insert(m.y1);
    }
    int nFullInk = 0;
    for (const GridMark& m : marks) {
        if (!m.bLabelled)
            continue;
        SCOPED_TRACE(m.label.szText);
        const QRect box = BoxPixels(m.label.box) & image.rect();
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                if (gridColumns.count(x) || gridRows.count(y))
                    continue;
                ASSERT_TRUE(IsInkOnWhite(image.pixel(x, y), TEXT_GREEN)) << x << "," << y;
                nFullInk += image.pixel(x, y) == TEXT_GREEN;
            }
    }
    EXPECT_GT(nFullInk, 0);
}

struct TraceCase {
    int nDisplaySize;
    int nLength;
    int nLastColumn; // X(n - 1)
};

TEST_F(OscilloscopeRender, TraceRunsOverTheDrawnSamplesOnly) {
    const uint16_t wLevel = 30000;
    const uint16_t wBeyond = 10000; // samples that must not be drawn
    for (const TraceCase& c :
         {TraceCase{DISPLAY_SIZE_AUTO, 256, W}, TraceCase{DISPLAY_SIZE_AUTO, 300, 468},
          TraceCase{DISPLAY_SIZE_256, 512, W}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.nDisplaySize << " L " << c.nLength);
        PutFlatLine(NEWEST, c.nLength, wBeyond, 1);
        std::fill_n(g_wLineStore[NEWEST],
                    std::min(c.nLength, c.nDisplaySize == DISPLAY_SIZE_256 ? 256 : 300), wLevel);
        const QImage image = Render(c.nDisplaySize);
        const OscilloscopeScale scale = MakeOscilloscopeScale(W, H, c.nDisplaySize, c.nLength);
        const int y = scale.Y(wLevel);

        int nFirst = W;
        int nLast = -1;
        for (int x = 0; x < W; ++x)
            if (image.pixel(x, y) == TRACE_RED) {
                nFirst = std::min(nFirst, x);
                nLast = x;
            }
        EXPECT_EQ(nFirst, 0);
        EXPECT_GE(nLast, std::min(c.nLastColumn, W) - 2);
        EXPECT_LE(nLast, std::min(c.nLastColumn + 1, W - 1));
        for (int x = c.nLastColumn + 2; x < W; ++x)
            for (int yy = 0; yy < H; ++yy)
                ASSERT_NE(image.pixel(x, yy), TRACE_RED) << x << "," << yy;
        // Three pixels thick, nothing of it away from its level.
        for (int yy = 0; yy < H; ++yy) {
            const bool bOnTrace = image.pixel(W / 4, yy) == TRACE_RED;
            EXPECT_EQ(bOnTrace, yy >= y - 1 && yy <= y + 1) << yy;
        }
    }
}

struct TraceEndCase {
    int nDisplaySize;
    int nLength;
    int nSpike; // the one sample far above the others
};

// The trace's ends are flat: its stroke stops at the last sample's column and
// at the spike's row, with nothing of a cap reaching beyond them.
TEST_F(OscilloscopeRender, TraceEndsFlatAtItsEndPoints) {
    const uint16_t wLevel = 30000;
    const uint16_t wSpike = 60000;
    for (const TraceEndCase& c :
         {TraceEndCase{DISPLAY_SIZE_AUTO, 300, 150}, TraceEndCase{DISPLAY_SIZE_256, 100, 50}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.nDisplaySize << " L " << c.nLength);
        PutFlatLine(NEWEST, c.nLength, wLevel, 1);
        g_wLineStore[NEWEST][c.nSpike] = wSpike;
        const QImage image = Render(c.nDisplaySize);
        const OscilloscopeScale scale = MakeOscilloscopeScale(W, H, c.nDisplaySize, c.nLength);
        const int xEnd = scale.X(c.nLength - 1);
        const int yLevel = scale.Y(wLevel);
        const int yTop = scale.Y(wSpike);

        // Pixel x covers x to x + 1: the stroke ending at xEnd fills column
        // xEnd - 1 over its three rows and no further; the spike's tip
        // likewise reaches row yTop.
        for (int y = yLevel - 1; y <= yLevel + 1; ++y)
            EXPECT_EQ(image.pixel(xEnd - 1, y), TRACE_RED) << y;
        EXPECT_EQ(image.pixel(scale.X(c.nSpike), yTop), TRACE_RED);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (image.pixel(x, y) == TRACE_RED) {
                    ASSERT_LT(x, xEnd) << x << "," << y;
                    ASSERT_GE(y, yTop) << x << "," << y;
                }
    }
}

TEST_F(OscilloscopeRender, NoTraceWithoutTwoSamples) {
    for (int nLength : {0, 1}) {
        PutFlatLine(NEWEST, nLength, 30000, 1);
        const QImage image = Render(DISPLAY_SIZE_AUTO);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_NE(image.pixel(x, y), TRACE_RED) << nLength;
    }
}

TEST_F(OscilloscopeRender, NewestSlotWrapsToTheStoreEnd) {
    acq.m_nLineIndex = 0;
    PutFlatLine(4095, 512, 30000, 1);
    const QImage image = Render(DISPLAY_SIZE_AUTO);
    const int y = MakeOscilloscopeScale(W, H, DISPLAY_SIZE_AUTO, 512).Y(30000);
    EXPECT_EQ(image.pixel(W / 2, y), TRACE_RED);
}

// The grid as drawn from scratch with QPainter::drawText, label after line.
QImage GridDrawnPlainly(const OscilloscopeScale& scale) {
    QImage image(scale.nWidth, scale.nHeight, QImage::Format_RGB32);
    image.fill(DISPLAY_WHITE);
    QPainter painter(&image);
    painter.setFont(DisplayFont(scale.FontSize()));
    painter.setPen(QColor::fromRgba(TEXT_GREEN));
    for (const GridMark& m : OscilloscopeGrid(scale)) {
        painter.fillRect(QRect(m.x1, m.y1, std::max(m.x2 - m.x1, 1), std::max(m.y2 - m.y1, 1)),
                         QColor::fromRgba(GRID_GREEN));
        if (m.bLabelled)
            DrawDisplayText(painter, m.label, Qt::AlignLeft | Qt::AlignVCenter);
    }
    return image;
}

struct SizeCase {
    int nWidth;
    int nHeight;
    int nDisplaySize;
};

// One painter taken through sizes and modes, each paint the first after a
// change, every font size and labels crowding lines and each other: each
// picture is the one drawn from scratch, pixel for pixel.
TEST_F(OscilloscopeRender, FirstPaintAfterAResizeAsDrawnFromScratch) {
    PutFlatLine(NEWEST, 0, 30000, 1); // no trace: the grid alone
    for (const SizeCase& c :
         {SizeCase{1920, 1080, DISPLAY_SIZE_AUTO}, SizeCase{800, 600, DISPLAY_SIZE_AUTO},
          SizeCase{801, 601, DISPLAY_SIZE_256}, SizeCase{640, 431, DISPLAY_SIZE_AUTO},
          SizeCase{640, 500, DISPLAY_SIZE_AUTO}, SizeCase{640, 660, DISPLAY_SIZE_AUTO},
          SizeCase{640, 700, DISPLAY_SIZE_AUTO}, SizeCase{640, 770, DISPLAY_SIZE_AUTO},
          SizeCase{150, 300, DISPLAY_SIZE_AUTO}, SizeCase{60, 40, DISPLAY_SIZE_256},
          SizeCase{800, 600, DISPLAY_SIZE_AUTO}, SizeCase{1920, 1080, DISPLAY_SIZE_256}}) {
        SCOPED_TRACE(testing::Message()
                     << c.nWidth << " x " << c.nHeight << " mode " << c.nDisplaySize);
        const QImage image = painter.Render(&acq, c.nDisplaySize, QSize(c.nWidth, c.nHeight));
        const QImage expected =
            GridDrawnPlainly(MakeOscilloscopeScale(c.nWidth, c.nHeight, c.nDisplaySize, 0));
        int nDiffering = 0;
        for (int y = 0; y < c.nHeight; ++y)
            for (int x = 0; x < c.nWidth; ++x)
                nDiffering += image.pixel(x, y) != expected.pixel(x, y);
        EXPECT_EQ(nDiffering, 0);
    }
}

// Pictures still held by their callers keep their pixels through the
// painter's resizes and outlive the painter.
TEST_F(OscilloscopeRender, PicturesHeldThroughResizesStayAsTheyWere) {
    QImage first;
    QImage second;
    QImage expectedFirst;
    QImage expectedSecond;
    {
        CViewPainter resized;
        PutFlatLine(NEWEST, 512, 20000, 1);
        first = resized.Render(&acq, DISPLAY_SIZE_AUTO, QSize(W, H));
        expectedFirst = first.copy();
        PutFlatLine(NEWEST, 512, 40000, 1);
        second = resized.Render(&acq, DISPLAY_SIZE_AUTO, QSize(W - 10, H - 10));
        expectedSecond = second.copy();
        PutFlatLine(NEWEST, 512, 60000, 1);
        const QImage third = resized.Render(&acq, DISPLAY_SIZE_AUTO, QSize(W, H));
        EXPECT_TRUE(first == expectedFirst);
        EXPECT_FALSE(third == first);
    }
    EXPECT_TRUE(first == expectedFirst);
    EXPECT_TRUE(second == expectedSecond);
}

} // namespace
