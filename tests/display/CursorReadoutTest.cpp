// What lies under the mouse: points of the line image and the oscilloscope
// mapped back to the line and sample drawn there, and the readout's words.
#include "ChildViewReadout.h"
#include "LineImage.h"
#include "LineStoreFill.h"
#include "OscilloscopeGeometry.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

struct CellCase {
    int nWidth;
    int nHeight;
    int nLineIndex;
    int x;
    int y;
    std::optional<ImageCell> cell;
};

TEST(LineImageCellAt, PositionsTable) {
    const CellCase cases[] = {
        // 600 wide: the image at columns 44 to 555, frame lines at 43 and 556.
        {600, 300, 300, 44, 15, ImageCell{15, 0}},      // first line row, first sample
        {600, 300, 300, 555, 299, ImageCell{299, 511}}, // the newest line at the bottom
        {600, 300, 300, 300, 16, ImageCell{16, 256}},
        {600, 300, 300, 43, 100, std::nullopt},  // left frame line
        {600, 300, 300, 556, 100, std::nullopt}, // right frame line
        {600, 300, 300, 570, 100, std::nullopt}, // the ticks and numbers
        {600, 300, 300, 300, 14, std::nullopt},  // header
        {600, 300, 300, 300, 300, std::nullopt}, // below the view
        // The top rows show the store's last slots until it has wrapped.
        {600, 300, 10, 44, 15, ImageCell{3821, 0}},
        {600, 300, 10, 44, 299, ImageCell{9, 0}},
        // Narrower than the image: its middle, from sample 56.
        {400, 200, 500, 0, 199, ImageCell{499, 56}},
        {400, 200, 500, 399, 199, ImageCell{499, 455}},
        {400, 200, 500, -1, 199, std::nullopt},
        {400, 200, 500, 400, 199, std::nullopt},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nWidth << "x" << c.nHeight << " index " << c.nLineIndex
                                        << " at " << c.x << "," << c.y);
        const auto cell = LineImageCellAt(c.x, c.y, c.nWidth, c.nHeight, c.nLineIndex);
        ASSERT_EQ(cell.has_value(), c.cell.has_value());
        if (cell) {
            EXPECT_EQ(cell->nSlot, c.cell->nSlot);
            EXPECT_EQ(cell->nPixel, c.cell->nPixel);
        }
    }
}

// Every point of a filled image: where a sample is said to lie, its grey is
// drawn; the sample's value tells slot and index apart.
TEST(LineImageCellAt, AgreesWithTheFillAtEveryPoint) {
    ClearLineStore();
    for (int s = 0; s < LINE_STORE_SLOTS; ++s) {
        g_nLineLength[s] = 512;
        for (int i = 0; i < 512; ++i)
            g_wLineStore[s][i] = static_cast<uint16_t>((s * 7 + i * 13) % 256);
    }
    struct View {
        int nWidth, nHeight, nLineIndex;
    };
    for (const View& v : {View{600, 300, 300}, View{400, 120, 5}, View{1000, 40, 4095}}) {
        SCOPED_TRACE(testing::Message() << v.nWidth << "x" << v.nHeight << " " << v.nLineIndex);
        std::vector<uint32_t> pixels(static_cast<std::size_t>(v.nWidth) * v.nHeight);
        FillLineImage(pixels.data(), v.nWidth, v.nWidth, v.nHeight, v.nLineIndex, 8);
        int nCells = 0;
        for (int y = 0; y < v.nHeight; ++y)
            for (int x = 0; x < v.nWidth; ++x)
                if (const auto cell = LineImageCellAt(x, y, v.nWidth, v.nHeight, v.nLineIndex)) {
                    ++nCells;
                    uint32_t dwGrey;
                    LineGreys(&dwGrey, &g_wLineStore[cell->nSlot][cell->nPixel], 1, 8);
                    ASSERT_EQ(pixels[static_cast<std::size_t>(y) * v.nWidth + x], dwGrey)
                        << x << "," << y;
                }
        EXPECT_EQ(nCells, std::min(v.nWidth, 512) * (v.nHeight - IMAGE_HEADER_ROWS));
    }
}

struct SampleCase {
    int nWidth;
    int nDisplaySize;
    int nLength;
    int x;
    int nSample;
};

TEST(OscilloscopeSampleAt, PositionsTable) {
    const SampleCase cases[] = {
        {800, DISPLAY_SIZE_AUTO, 512, 0, 0},
        {800, DISPLAY_SIZE_AUTO, 512, 2, 1},     // X(1) = 2
        {800, DISPLAY_SIZE_AUTO, 512, 799, 510}, // sample 511 sits on column 800, past the view
        {800, DISPLAY_SIZE_AUTO, 512, -1, -1},
        {800, DISPLAY_SIZE_AUTO, 512, 800, -1},
        {800, DISPLAY_SIZE_AUTO, 300, 468, 299}, // 300 of 512: the trace ends at column 468
        {800, DISPLAY_SIZE_AUTO, 300, 470, -1},  // right of it nothing is drawn
        {800, DISPLAY_SIZE_AUTO, 256, 799, 255}, // 256 samples over the whole width
        {800, DISPLAY_SIZE_AUTO, 256, 401, 128},
        {800, DISPLAY_SIZE_256, 512, 799, 255}, // the first 256 only
        {800, DISPLAY_SIZE_512, 256, 401, -1},  // 256 over the left half
        {800, DISPLAY_SIZE_512, 256, 399, 255},
        {200, DISPLAY_SIZE_AUTO, 512, 101, 258}, // narrower than the line: samples share columns
        {800, DISPLAY_SIZE_AUTO, 1, 0, -1},      // no trace, nothing to read
        {800, DISPLAY_SIZE_AUTO, 0, 0, -1},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "W " << c.nWidth << " mode " << c.nDisplaySize << " L "
                                        << c.nLength << " x " << c.x);
        EXPECT_EQ(MakeOscilloscopeScale(c.nWidth, 600, c.nDisplaySize, c.nLength).SampleAt(c.x),
                  c.nSample);
    }
}

// Each sample's own column reads it back, wherever the trace has a column per sample.
TEST(OscilloscopeSampleAt, InvertsTheTracesColumns) {
    for (int nWidth : {511, 640, 800, 1917})
        for (int nLength : {256, 300, 512}) {
            const OscilloscopeScale s =
                MakeOscilloscopeScale(nWidth, 600, DISPLAY_SIZE_AUTO, nLength);
            for (int k = 0; k < s.nSamples && s.X(k) < nWidth; ++k)
                ASSERT_EQ(s.SampleAt(s.X(k)), k) << nWidth << " " << nLength << " " << k;
        }
}

class CursorReadout : public ::testing::Test {
protected:
    void SetUp() override {
        ClearLineStore();
        PutFlatLine(298, 512, 1000, 1'234'566);
        PutFlatLine(299, 300, 1000, 1'234'567);
        g_wLineStore[299][212] = 31'402;
        picture.nLineIndex = 300;
        picture.nWidth = 600;
        picture.nHeight = 300;
    }
    std::string At(int x, int y) const { return CursorReadoutText(picture, x, y); }

    ViewPicture picture;
};

TEST_F(CursorReadout, LineImageSaysPixelLineAndValue) {
    EXPECT_EQ(At(44 + 212, 299), "Pixel 212, line 1,234,567: 31,402");
    EXPECT_EQ(At(44 + 212, 298), "Pixel 212, line 1,234,566: 1,000");
    EXPECT_EQ(At(44 + 300, 299), "") << "beyond the line's length the image is white";
    EXPECT_EQ(At(44 + 300, 298), "Pixel 300, line 1,234,566: 1,000");
    EXPECT_EQ(At(44 + 212, 10), "") << "header";
    EXPECT_EQ(At(20, 299), "") << "left margin";
    picture.nWidth = 0;
    EXPECT_EQ(At(44 + 212, 299), "") << "nothing drawn from the store";
}

TEST_F(CursorReadout, OscilloscopeSaysPixelAndTheNewestValue) {
    picture.bOscilloscope = true;
    picture.nWidth = 800;
    // 300 samples of 512 across 800 columns: sample 212 on column 332.
    const int x = MakeOscilloscopeScale(800, 300, DISPLAY_SIZE_AUTO, 300).X(212);
    EXPECT_EQ(At(x, 5), "Pixel 212: 31,402");
    EXPECT_EQ(At(x, 299), "Pixel 212: 31,402") << "any height";
    EXPECT_EQ(At(799, 5), "") << "right of the trace";
    EXPECT_EQ(At(x, 300), "") << "below the view";
}

TEST_F(CursorReadout, CorrectedValueBesideTheRaw) {
    auto pCorrection = std::make_shared<LineCorrection>();
    pCorrection->dark.assign(512, 400.0f);
    pCorrection->gain.assign(512, 1.0f);
    pCorrection->gain[212] = 0.5f;
    picture.pCorrection = pCorrection;
    EXPECT_EQ(At(44 + 212, 299), "Pixel 212, line 1,234,567: 31,402 (corrected 15,501)");
    EXPECT_EQ(At(44 + 211, 299), "Pixel 211, line 1,234,567: 1,000 (corrected 600)");
    picture.bOscilloscope = true;
    picture.nWidth = 800;
    EXPECT_EQ(At(MakeOscilloscopeScale(800, 300, DISPLAY_SIZE_AUTO, 300).X(212), 5),
              "Pixel 212: 31,402 (corrected 15,501)");
    EXPECT_EQ(g_wLineStore[299][212], 31'402) << "the store keeps the raw line";
}

} // namespace
