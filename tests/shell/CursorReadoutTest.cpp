// The status bar's cursor readout as the mouse moves over the frame's view.
#include "FakeTorv.h"
#include "MainFrame.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QStatusBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Each test starts from the same picture: 1000 lines of 512 pixels, all zero except pixel 212 of
// line index 999, which carries 31,402.
class CursorReadoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clearing the whole store makes the one value set below the only non-zero pixel, so a
        // readout of 31,402 can only come from that pixel.
        std::memset(g_wLineStore, 0, sizeof(g_wLineStore));
        for (int s = 0; s < 1000; ++s) {
            g_nLineLength[s] = 512;
            // Numbers run up from 1,233,568, so index 999 carries 1,234,567, the number the
            // readout is expected to show.
            g_dwLineNumber[s] = 1'233'568u + static_cast<uint32_t>(s);
        }
        g_wLineStore[999][212] = 31'402;
        m_frame.m_nLineIndex = 1000;
        m_frame.resize(1280, 800);
        m_frame.show();
        // The view has to be on screen, with its final size, before it is repainted and before
        // NewestLine takes its width and height.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_frame));
        View().repaint();
    }
    CChildView& View() { return m_frame.m_wndView; }
    // The section as an accessibility client finds it: by name, in the status bar.
    QString Readout() {
        for (QWidget* pWidget : m_frame.statusBar()->findChildren<QWidget*>())
            if (pWidget->accessibleName() == "Cursor") {
                QAccessibleInterface* pSection = QAccessible::queryAccessibleInterface(pWidget);
                // A section that exists but is not visible reads "(hidden)", so the test can tell
                // it apart from a section that is missing.
                return pWidget->isVisible() ? pSection->text(QAccessible::Description)
                                            : QString("(hidden)");
            }
        return "(no section)";
    }
    // The bottom row shows the newest line; the image is centred.
    QPoint NewestLine(int nPixel) {
        // For example, a view 612 pixels wide leaves (612 − 512) / 2 = 50 pixels on each side, so
        // pixel 212 lies at x = 262.
        return {(View().width() - 512) / 2 + nPixel, View().height() - 1};
    }

    // Members are built in declaration order, so the fake exists before the frame is given its
    // Api() and is destroyed after the frame.
    CFakeTorv m_fake;
    CMainFrame m_frame{m_fake.Api()};
};

TEST_F(CursorReadoutTest, MouseOverTheViewShowsPixelLineAndValueUntilItLeaves) {
    // Until the mouse has come over the view, the section is not shown.
    EXPECT_EQ(Readout(), "(hidden)");
    QTest::mouseMove(&View(), NewestLine(212));
    EXPECT_EQ(Readout(), "Pixel 212, line 1,234,567: 31,402");
    EXPECT_TRUE(m_frame.m_wndStreamHealthBar.m_btnOddLines.isVisible())
        << "the health sections keep their places";

    // The expected 30,118 is 31,402 less the dark level 1,284 that is set for every one of the 512
    // pixels.
    auto pCorrection = std::make_shared<LineCorrection>();
    pCorrection->dark.assign(512, 1284.0f);
    View().SetCorrection(pCorrection);
    // The corrected value is only checked after this repaint, with the mouse still over pixel 212.
    View().repaint();
    EXPECT_EQ(Readout(), "Pixel 212, line 1,234,567: 31,402 (corrected 30,118)");

    // Sending Leave straight to the view stands for the mouse going away, without moving it
    // anywhere else.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&View(), &leave);
    EXPECT_EQ(Readout(), "(hidden)");
}

} // namespace
