// The frame's client area, status bar and key filter: what the operator sees
// around the view and which keys go nowhere from it.
#include "FakeTorv.h"
#include "MainFrame.h"
#include "PropertiesIds.h"

#include <QLineEdit>
#include <QShortcut>
#include <QStatusBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

class FrameKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_frame.show();
        m_frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_frame));
    }

    CFakeTorv m_fake;
    CMainFrame m_frame{m_fake.Api()};
};

TEST_F(FrameKeysTest, CaptionStripAboveTheViewInRowsThatKeepTheirSize) {
    EXPECT_EQ(m_frame.m_wndCaption.height(), 22);
    EXPECT_EQ(m_frame.m_wndCaption.geometry().bottom() + 1, m_frame.m_wndView.geometry().top());
    m_frame.resize(m_frame.width(), m_frame.height() + 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_frame.m_wndCaption.height(), 22) << "the view takes the change";
}

TEST_F(FrameKeysTest, StatusBarShowsReadyAndTheThreeKeyIndicators) {
    EXPECT_EQ(m_frame.statusBar()->currentMessage(), "Ready");
    QStringList indicators;
    for (const QLabel* pLabel : m_frame.statusBar()->findChildren<QLabel*>())
        if (pLabel->text() == "CAP" || pLabel->text() == "NUM" || pLabel->text() == "SCRL")
            indicators << pLabel->text();
    EXPECT_EQ(indicators, (QStringList{"CAP", "NUM", "SCRL"}));
}

// Each key as a shortcut of the frame's, pressed on the view: the filtered
// keys never reach it, the others do.
TEST_F(FrameKeysTest, TheViewsKeyFilterTakesExactlyItsKeys) {
    struct Case {
        QKeyCombination key;
        bool bFiltered;
    };
    const Case cases[] = {
        {Qt::Key_Backspace, true},
        {Qt::Key_Delete, true},
        {Qt::SHIFT | Qt::Key_Delete, true},
        {Qt::CTRL | Qt::Key_C, true},
        {Qt::CTRL | Qt::Key_D, true},
        {Qt::CTRL | Qt::Key_V, true},
        {Qt::CTRL | Qt::Key_X, true},
        {Qt::CTRL | Qt::Key_Y, true},
        {Qt::CTRL | Qt::Key_Z, true},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, true},
        {Qt::Key_X, false},
        {Qt::ALT | Qt::Key_C, false},
        {Qt::CTRL | Qt::Key_A, false},
        {Qt::CTRL | Qt::Key_E, false},
        {Qt::CTRL | Qt::Key_W, false},
        {Qt::Key_F5, false},
        {Qt::Key_Insert, false},
    };
    m_frame.setFocus();
    ASSERT_TRUE(m_frame.m_wndView.hasFocus());
    for (const Case& c : cases) {
        const QKeySequence sequence(c.key);
        SCOPED_TRACE(sequence.toString().toStdString());
        int nActivated = 0;
        QShortcut shortcut(sequence, &m_frame);
        QObject::connect(&shortcut, &QShortcut::activated, [&] { ++nActivated; });
        QTest::keyClick(&m_frame.m_wndView, c.key.key(), c.key.keyboardModifiers());
        EXPECT_EQ(nActivated, c.bFiltered ? 0 : 1);
    }
}

TEST_F(FrameKeysTest, FilteredKeysGoNowhereFromTheViewButTheEditsKeepThem) {
    // A shortcut on a filtered key stands for every command that might take it.
    int nShortcuts = 0;
    QShortcut shortcut(QKeySequence(Qt::CTRL | Qt::Key_D), &m_frame);
    QObject::connect(&shortcut, &QShortcut::activated, [&] { ++nShortcuts; });
    m_frame.setFocus();
    ASSERT_TRUE(m_frame.m_wndView.hasFocus()) << "the frame hands its focus to the view";
    QTest::keyClick(&m_frame.m_wndView, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(nShortcuts, 0);

    // The same key from a widget the filter does not cover reaches the shortcut.
    QLineEdit* pEdit = qobject_cast<QLineEdit*>(
        m_frame.m_wndPropertiesView.m_wndDialogProperties.m_dlgProperties.GetDlgItem(
            IDC_REG_ADDRESS));
    ASSERT_NE(pEdit, nullptr);
    pEdit->setFocus();
    pEdit->setText("1F");
    pEdit->setCursorPosition(2);
    QTest::keyClick(pEdit, Qt::Key_Backspace);
    EXPECT_EQ(pEdit->text(), "1") << "the panes' edits keep Backspace";
}

} // namespace
