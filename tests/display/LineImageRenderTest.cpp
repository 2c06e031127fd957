// The line image as the view paints it: the filled pixels with the header and
// the line numbers drawn over them in their boxes.
#include "Acquisition.h"
#include "DisplayColours.h"
#include "FakeTorv.h"
#include "ImageInk.h"
#include "LineImage.h"
#include "LineStoreFill.h"
#include "TextDrawing.h"
#include "ViewPainter.h"

#include <QFontInfo>
#include <QPainter>
#include <gtest/gtest.h>

#include <vector>

namespace {

class LineImageRender : public ::testing::Test {
protected:
    void SetUp() override { ClearLineStore(); }

    CFakeTorv fake;
    CAcquisition acq{fake.Api()};
    CViewPainter painter;
};

bool InAnyBox(const std::vector<DisplayText>& texts, int x, int y) {
    for (const DisplayText& t : texts)
        if (BoxPixels(t.box).contains(x, y))
            return true;
    return false;
}

TEST_F(LineImageRender, PictureIsTheFillUnderItsTexts) {
    for (int s = 0; s < LINE_STORE_SLOTS; ++s)
        PutFlatLine(s, s % 600, static_cast<uint16_t>(s * 16), s % 30 == 0 ? 100u * s : 3u);
    acq.m_nLineIndex = 1234;
    acq.m_nBrightness = 4;
    for (QSize size : {QSize(600, 300), QSize(1920, 200), QSize(400, 120), QSize(100, 30),
                       QSize(600, 15), QSize(600, 1)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        const QImage image = painter.Render(&acq, DISPLAY_SIZE_AUTO, size);
        ASSERT_EQ(image.size(), size);
        ASSERT_EQ(image.format(), QImage::Format_RGB32);

        const int W = size.width();
        const int H = size.height();
        std::vector<uint32_t> fill(static_cast<std::size_t>(W) * H);
        FillLineImage(fill.data(), W, W, H, acq.m_nLineIndex, acq.m_nBrightness);
        std::vector<DisplayText> texts = LineImageHeaderTexts(W);
        const std::vector<DisplayText> numbers = LineImageNumberTexts(W, H, acq.m_nLineIndex);
        texts.insert(texts.end(), numbers.begin(), numbers.end());
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (!InAnyBox(texts, x, y)) {
                    ASSERT_EQ(image.pixel(x, y), fill[static_cast<std::size_t>(y) * W + x])
                        << x << "," << y;
                }
    }
    for (QSize empty : {QSize(0, 0), QSize(0, 50), QSize(50, 0)})
        EXPECT_TRUE(painter.Render(&acq, DISPLAY_SIZE_AUTO, empty).isNull());
}

TEST_F(LineImageRender, HeaderTextsCentredInGreen) {
    const int W = 800;
    const int x0 = 144;
    const QImage image = painter.Render(&acq, DISPLAY_SIZE_AUTO, QSize(W, 100));
    struct Case {
        int nFrom; // columns looked at: the text's box, the scale's a part of it
        int nTo;
        int nCentre; // column the text is centred on
    };
    // "Images Stream:"'s box reaches into that of "0"; its text does not.
    for (const Case& c : {Case{x0 - 90, x0 - 10, x0 - 50}, Case{x0 - 10, x0 + 10, x0},
                          Case{x0 + 236, x0 + 276, x0 + 256}, Case{x0 + 492, x0 + 532, x0 + 512}}) {
        SCOPED_TRACE(c.nCentre);
        const InkExtent ink = InkIn(image, QRect(c.nFrom, 0, c.nTo - c.nFrom, 12));
        ASSERT_GT(ink.nCount, 5);
        EXPECT_NEAR((ink.bounds.left() + ink.bounds.right() + 1) / 2.0, c.nCentre, 1.5);
        EXPECT_NEAR((ink.bounds.top() + ink.bounds.bottom() + 1) / 2.0, 6.0, 2.0);
        EXPECT_GT(ink.bounds.left(), c.nFrom);
        EXPECT_LT(ink.bounds.right(), c.nTo - 1);
    }
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < W; ++x)
            if (image.pixel(x, y) != DISPLAY_WHITE) {
                ASSERT_TRUE(IsInkOnWhite(image.pixel(x, y), TEXT_GREEN)) << x << "," << y;
            }
}

// A view just wide enough for the image leaves no room left of it: the caption
// then stands whole at the view's left edge, as it does in a wide view.
TEST_F(LineImageRender, CaptionWholeInANarrowView) {
    const auto captionInk = [this](int W, int nFrom) {
        const QImage image = painter.Render(&acq, DISPLAY_SIZE_AUTO, QSize(W, 40));
        return InkIn(image, QRect(nFrom, 0, 80, 12));
    };
    const InkExtent wide = captionInk(800, 144 - 90);
    // At 512 pixels the image starts at column 0, with its "0" at the edge.
    const InkExtent narrow = captionInk(512, 4);
    ASSERT_GT(wide.nCount, 50);
    EXPECT_EQ(narrow.nCount, wide.nCount);
    EXPECT_EQ(narrow.bounds.size(), wide.bounds.size());
    EXPECT_GT(narrow.bounds.left(), 4);
}

// The whole picture against the fill with the texts drawn over it by hand: a
// 10-pixel "Arial" (any sans-serif where it is missing), the header centred in
// green in its boxes, the numbers left-aligned in red and vertically centred
// on their rows. Pixel for pixel, so a text a size larger, a row lower or in
// another shade shows.
TEST_F(LineImageRender, TextsInTenPixelArialInTheirBoxes) {
    const int W = 800;
    const int H = 120;
    const int x0 = 144;
    acq.m_nLineIndex = 500;
    PutFlatLine(LineOfRow(40, H, acq.m_nLineIndex), 512, 0x2000, 4200);
    PutFlatLine(LineOfRow(90, H, acq.m_nLineIndex), 300, 0x6000, 4294967200u);
    const QImage image = painter.Render(&acq, DISPLAY_SIZE_AUTO, QSize(W, H));

    QImage expected(W, H, QImage::Format_RGB32);
    FillLineImage(reinterpret_cast<uint32_t*>(expected.bits()),
                  static_cast<int>(expected.bytesPerLine() / 4), W, H, acq.m_nLineIndex,
                  acq.m_nBrightness);
    QPainter dc(&expected);
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(10);
    dc.setFont(font);
    dc.setPen(QColor::fromRgba(TEXT_GREEN));
    dc.drawText(QRectF(x0 - 90, 0, 80, 12), Qt::AlignCenter, QStringLiteral("Images Stream:"));
    dc.drawText(QRectF(x0 - 20, 0, 40, 12), Qt::AlignCenter, QStringLiteral("0"));
    dc.drawText(QRectF(x0 + 236, 0, 40, 12), Qt::AlignCenter, QStringLiteral("256"));
    dc.drawText(QRectF(x0 + 492, 0, 40, 12), Qt::AlignCenter, QStringLiteral("512"));
    dc.setPen(QColor::fromRgba(LABEL_RED));
    const QRectF numberBox(x0 + 517, 0, W - x0 - 517, 16);
    dc.drawText(numberBox.translated(0, 40 - 8), Qt::AlignLeft | Qt::AlignVCenter,
                QStringLiteral("4200"));
    dc.drawText(numberBox.translated(0, 90 - 8), Qt::AlignLeft | Qt::AlignVCenter,
                QStringLiteral("4294967200"));
    dc.end();

    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(image.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
}

TEST(DisplayFont, ArialAtPixelSizesWithSansSerifFallback) {
    for (int nSize : {6, 10, 12}) {
        const QFont font = DisplayFont(nSize);
        EXPECT_EQ(font.family(), QStringLiteral("Arial"));
        EXPECT_EQ(font.styleHint(), QFont::SansSerif);
        EXPECT_EQ(font.pixelSize(), nSize);
        EXPECT_EQ(font.weight(), QFont::Normal);
        EXPECT_EQ(font.style(), QFont::StyleNormal);
        EXPECT_EQ(QFontInfo(font).pixelSize(), nSize); // also in the family that stands in
    }
}

TEST_F(LineImageRender, NumberBesideItsTick) {
    const int W = 600;
    const int H = 200;
    acq.m_nLineIndex = 700;
    struct Case {
        int nRow;
        bool bNumber;
    };
    for (const Case& c : {Case{100, true}, Case{23, true}, Case{H - 9, true}, Case{22, false},
                          Case{H - 8, false}}) {
        SCOPED_TRACE(c.nRow);
        ClearLineStore();
        PutFlatLine(LineOfRow(c.nRow, H, acq.m_nLineIndex), 512, 0, 4200);
        const QImage image = painter.Render(&acq, DISPLAY_SIZE_AUTO, QSize(W, H));
        for (int x = 558; x <= 560; ++x)
            EXPECT_EQ(image.pixel(x, c.nRow), TICK_RED);

        const InkExtent ink = InkIn(image, QRect(561, 15, W - 561, H - 15));
        if (!c.bNumber) {
            EXPECT_EQ(ink.nCount, 0);
            continue;
        }
        ASSERT_GT(ink.nCount, 10);
        EXPECT_GE(ink.bounds.left(), 561);
        EXPECT_LE(ink.bounds.left(), 563); // left-aligned at x0 + 517
        EXPECT_NEAR((ink.bounds.top() + ink.bounds.bottom() + 1) / 2.0, c.nRow + 0.5, 2.0);
        EXPECT_GE(ink.bounds.top(), c.nRow - 8);
        EXPECT_LT(ink.bounds.bottom(), c.nRow + 8);
        for (int y = ink.bounds.top(); y <= ink.bounds.bottom(); ++y)
            for (int x = ink.bounds.left(); x <= ink.bounds.right(); ++x)
                if (image.pixel(x, y) != DISPLAY_WHITE) {
                    ASSERT_TRUE(IsInkOnWhite(image.pixel(x, y), LABEL_RED)) << x << "," << y;
                }
    }
}

// The painter draws the next picture into the buffer of the last one; a
// picture still held elsewhere must not change under its holder.
TEST_F(LineImageRender, PictureHeldByTheCallerStaysAsItWas) {
    PutFlatLine(LINE_STORE_SLOTS - 1, 512, 0x3000, 1);
    const QImage first = painter.Render(&acq, DISPLAY_SIZE_AUTO, QSize(600, 100));
    const QImage expected = first.copy();
    PutFlatLine(LINE_STORE_SLOTS - 1, 512, 0xC000, 1);
    const QImage second = painter.Render(&acq, DISPLAY_SIZE_AUTO, QSize(600, 100));
    acq.m_bOscilloscope = 1;
    const QImage third = painter.Render(&acq, DISPLAY_SIZE_AUTO, QSize(600, 100));
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second.pixel(44, 99), 0xFFC0C0C0u);
    EXPECT_EQ(first.pixel(44, 99), 0xFF303030u);
    EXPECT_NE(third, second);
}

TEST_F(LineImageRender, WithoutFrameWhiteUnderTheHeader) {
    for (int s = 0; s < LINE_STORE_SLOTS; ++s)
        PutFlatLine(s, 512, 0x8000, 100);
    const QImage image = painter.Render(nullptr, DISPLAY_SIZE_AUTO, QSize(600, 100));
    EXPECT_GT(InkIn(image, QRect(0, 0, 600, 12)).nCount, 20);
    EXPECT_EQ(InkIn(image, QRect(0, 12, 600, 88)).nCount, 0);
}

} // namespace
