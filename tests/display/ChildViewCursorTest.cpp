// The view under the mouse and drawn corrected: the readout it reports as the
// mouse moves, leaves and the lines move on, and the corrected pictures.
#include "Acquisition.h"
#include "ChildView.h"
#include "FakeTorv.h"
#include "LineStoreFill.h"
#include "ViewPainter.h"

#include <QCoreApplication>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Runs a shown CChildView over a filled line store with a fake acquisition and records every text
// it passes to m_onCursorReadout. The tests move the mouse over the line image and the
// oscilloscope, add a line and repaint, send a leave event, and set or clear a LineCorrection.
// Readouts are compared with expected texts, and grabbed pictures with CViewPainter::Render of the
// same acquisition. SetUp waits for the window to be exposed and repaints it before any mouse
// move, because the readout changes only when the view is painted.
constexpr int W = 600;
constexpr int H = 300;
// In a view 600 wide a 512-sample image spans columns 44 to 555, so X0 + p is the column of sample
// p.
constexpr int X0 = 44; // the image's first column in a view 600 wide

class ChildViewCursor : public ::testing::Test {
protected:
    void SetUp() override {
        ClearLineStore();
        for (int s = 0; s < 300; ++s)
            PutFlatLine(s, 512, static_cast<uint16_t>(1000 + s), 5000u + s);
        // One sample set apart at pixel 212 of the newest line shows whether the readout picked
        // the right column and row.
        g_wLineStore[299][212] = 31'402;
        acq.m_nLineIndex = 300;
        view.m_pFrame = &acq;
        view.m_onCursorReadout = [this](const QString& strText) { readouts.push_back(strText); };
        view.resize(W, H);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.repaint();
    }
    QString Last() const { return readouts.empty() ? QString("(none)") : readouts.back(); }

    CFakeTorv fake;
    CAcquisition acq{fake.Api()};
    CChildView view;
    std::vector<QString> readouts;
};

TEST_F(ChildViewCursor, MouseOverTheImageReadsTheLineUnderIt) {
    QTest::mouseMove(&view, QPoint(X0 + 212, H - 1));
    EXPECT_EQ(Last(), "Pixel 212, line 5,299: 31,402");
    QTest::mouseMove(&view, QPoint(X0 + 5, H - 2));
    EXPECT_EQ(Last(), "Pixel 5, line 5,298: 1,298");
    // Row 3 is in the header above the image rows, so the readout is cleared to an empty text.
    QTest::mouseMove(&view, QPoint(X0 + 5, 3));
    EXPECT_EQ(Last(), "") << "the header shows no sample";
    // Moving within the header leaves the text unchanged, so no fourth readout is recorded.
    QTest::mouseMove(&view, QPoint(X0 + 6, 4));
    EXPECT_EQ(readouts.size(), 3u) << "told only of changes";

    // A new line scrolls the image under the still mouse: the next paint says so.
    QTest::mouseMove(&view, QPoint(X0 + 212, H - 2));
    EXPECT_EQ(Last(), "Pixel 212, line 5,298: 1,298");
    // Slot 300 becomes the newest line. The row under the mouse will show slot 299 once the view
    // is painted again.
    PutFlatLine(300, 512, 7, 5300);
    acq.m_nLineIndex = 301;
    EXPECT_EQ(Last(), "Pixel 212, line 5,298: 1,298") << "not yet drawn";
    view.repaint();
    EXPECT_EQ(Last(), "Pixel 212, line 5,299: 31,402");

    // Leaving the view clears the readout.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_EQ(Last(), "");
}

TEST_F(ChildViewCursor, MouseOverTheOscilloscopeReadsTheNewestLine) {
    acq.m_bOscilloscope = 1;
    view.repaint();
    // The same scale the view draws with gives each sample's column. At any height the
    // oscilloscope reads the newest line, slot 299.
    const OscilloscopeScale scale = MakeOscilloscopeScale(W, H, DISPLAY_SIZE_AUTO, 512);
    QTest::mouseMove(&view, QPoint(scale.X(212), 40));
    EXPECT_EQ(Last(), "Pixel 212: 31,402");
    QTest::mouseMove(&view, QPoint(scale.X(3), 250));
    EXPECT_EQ(Last(), "Pixel 3: 1,299");
}

// The corrected pictures are those of a store holding the corrected lines,
// and the store keeps its raw lines.
TEST_F(ChildViewCursor, CorrectedViewsDrawTheCorrectedLines) {
    // Dark rises with the index and gain alternates between 2 and 0.5, so the corrected picture
    // differs from the raw one.
    auto pCorrection = std::make_shared<LineCorrection>();
    for (int i = 0; i < 512; ++i) {
        pCorrection->dark.push_back(static_cast<float>(i));
        pCorrection->gain.push_back(i % 2 == 0 ? 2.0f : 0.5f);
    }
    acq.m_nBrightness = 2;
    // A copy of all 300 raw slots restores the store after each expected picture and checks at the
    // end that the view never changed it.
    std::vector<uint16_t> raw(&g_wLineStore[0][0], &g_wLineStore[0][0] + 300 * 512);
    CViewPainter painter;
    for (int bOscilloscope : {0, 1}) {
        SCOPED_TRACE(bOscilloscope);
        acq.m_bOscilloscope = bOscilloscope;
        view.SetCorrection(pCorrection);
        // The view draws corrected lines while the store still holds raw ones.
        const QImage corrected = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int s = 0; s < 300; ++s)
            pCorrection->Apply(g_wLineStore[s], g_wLineStore[s], 512);
        const QImage expected = painter.Render(&acq, DISPLAY_SIZE_AUTO, QSize(W, H));
        EXPECT_EQ(corrected, expected);
        std::copy(raw.begin(), raw.end(), &g_wLineStore[0][0]);

        // An empty correction brings back the raw picture, which must differ from the corrected
        // one.
        view.SetCorrection(std::make_shared<LineCorrection>()); // empty: raw again
        EXPECT_EQ(view.grab().toImage().convertToFormat(QImage::Format_RGB32),
                  painter.Render(&acq, DISPLAY_SIZE_AUTO, QSize(W, H)));
        EXPECT_NE(corrected, painter.Render(&acq, DISPLAY_SIZE_AUTO, QSize(W, H)));
    }
    EXPECT_TRUE(std::equal(raw.begin(), raw.end(), &g_wLineStore[0][0]));

    acq.m_bOscilloscope = 0;
    view.SetCorrection(pCorrection);
    view.repaint();
    QTest::mouseMove(&view, QPoint(X0 + 212, H - 1));
    // (31,402 minus dark 212) times gain 2 gives 62,380, shown beside the raw value.
    EXPECT_EQ(Last(), "Pixel 212, line 5,299: 31,402 (corrected 62,380)");
    // After clearing the correction and repainting, the corrected part drops from the readout
    // under the still mouse.
    view.SetCorrection(nullptr);
    view.repaint();
    EXPECT_EQ(Last(), "Pixel 212, line 5,299: 31,402");
}

} // namespace
