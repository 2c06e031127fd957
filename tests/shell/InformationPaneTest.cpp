// The "Information" pane in the main frame: versions, counters and the device's
// debug text; and the capture to file that the monitor thread carries out for
// the "Properties" pane.
#include "EventWait.h"
#include "FakeTorv.h"
#include "MainFrame.h"
#include "PropertiesIds.h"
#include "TerminalIds.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

class InformationPaneTest : public ::testing::Test {
protected:
    void ShowFrame() {
        m_frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_frame));
    }
    CTerminalDialog& Terminal() {
        return m_frame.m_wndTerminalView.m_wndDialogTerminal.m_dlgTerminal;
    }
    CPropertiesDialog& Panel() {
        return m_frame.m_wndPropertiesView.m_wndDialogProperties.m_dlgProperties;
    }
    QString TerminalField(int nId) {
        return QString::fromStdWString(Terminal().GetDlgItemText(nId));
    }
    // What a screen reader says of a value: its row's name, then the value.
    QString Heard(int nId) {
        QAccessibleInterface* pValue =
            QAccessible::queryAccessibleInterface(Terminal().GetDlgItem(nId));
        return pValue->text(QAccessible::Name) + ": " + pValue->text(QAccessible::Description);
    }
    QString Progress() { return QString::fromStdWString(Panel().GetDlgItemText(IDC_PROGRESS)); }
    // Lets the monitor thread pass until it took the scripted debug text and
    // the text reached the box's copy.
    bool DebugTextArrives(const char* szText) {
        m_fake.Script("TORVGetDebugInformation", {FakeReply::Text(szText)});
        const std::wstring strKept = QString::fromUtf8(szText).toStdWString() + L"\r\n";
        return ProcessUntil([&] {
            const std::wstring strText = Terminal().m_wndTextBox.GetText();
            return strText.size() >= strKept.size() &&
                   strText.compare(strText.size() - strKept.size(), strKept.size(), strKept) == 0;
        });
    }
    // Whether the text box lies wholly inside the part of the window that the
    // "Information" pane shows, with its last line in view.
    void ExpectNewestLineShows() {
        CommunicationBoxManager& box = Terminal().m_wndTextBox;
        QWidget& pane = m_frame.m_wndTerminalView;
        const QRect visible =
            QRect(pane.mapTo(&m_frame, QPoint(0, 0)), pane.size()).intersected(m_frame.rect());
        EXPECT_TRUE(visible.contains(QRect(box.mapTo(&m_frame, QPoint(0, 0)), box.size())))
            << "box " << box.width() << "x" << box.height() << " in pane " << pane.width() << "x"
            << pane.height();
        const QRect caret = box.cursorRect();
        EXPECT_TRUE(box.textCursor().atEnd());
        EXPECT_TRUE(box.viewport()->rect().contains(
            QRect(0, caret.top(), box.viewport()->width(), box.fontMetrics().height())));
    }
    // Lets queued texts from the monitor thread arrive until pred holds.
    template <typename Pred> bool ProcessUntil(Pred pred) {
        return QTest::qWaitFor(pred, kEventWaitMs);
    }

    bool ScriptLibraryVersion() {
        m_fake.Script("TORVGetVersion", {FakeReply::Text("TORV 2.7.1")});
        return true;
    }

    CFakeTorv m_fake;
    bool m_bVersionScripted = ScriptLibraryVersion(); // before the frame reads it
    CMainFrame m_frame{m_fake.Api()};
};

TEST_F(InformationPaneTest, VersionsFromCreationAndFromOpen) {
    ShowFrame();
    EXPECT_EQ(TerminalField(IDC_MAIN_VERSION), "TORV 2.7.1");
    EXPECT_EQ(Heard(IDC_MAIN_VERSION), "DLL Version: TORV 2.7.1");
    EXPECT_EQ(TerminalField(IDC_DEVICE_VERSION), "") << "no device opened yet";

    m_fake.Script("TORVGetDriverVersion", {FakeReply::Text("FX3 1.0.4")});
    m_fake.Script("TORVGetFirmwareVersion", {FakeReply::Fail()});
    m_frame.CommandButton(ID_USB_OPEN)->trigger();
    EXPECT_EQ(TerminalField(IDC_DEVICE_VERSION), "FX3 1.0.4");
    EXPECT_EQ(Heard(IDC_DEVICE_VERSION), "FX3 Driver Version: FX3 1.0.4");
    EXPECT_EQ(TerminalField(IDC_FIRMWARE), "") << "a failed read leaves the text";
    EXPECT_EQ(m_fake.CallCount("TORVGetVersion"), 1) << "the library's version is read once";
}

TEST_F(InformationPaneTest, CountersFollowEachFetch) {
    ShowFrame();
    std::vector<uint16_t> stream = {0xAAAA, 0x5555};
    for (int i = 0; i < 300; ++i)
        stream.push_back(7);
    stream.insert(stream.end(), {0xAAAA, 0x5555});
    m_fake.AppendStream(stream);
    m_frame.FetchAllReadyData();
    ASSERT_TRUE(ProcessUntil([&] { return TerminalField(IDC_LINE_COUNT) == "1"; }));
    EXPECT_EQ(TerminalField(IDC_LINE_SIZE), "300");
    EXPECT_EQ(Heard(IDC_LINE_SIZE), "Image Size: 300");
    EXPECT_EQ(Heard(IDC_LINE_COUNT), "Image Count: 1");
    EXPECT_EQ(TerminalField(IDC_READ_POS), "302");
    EXPECT_EQ(TerminalField(IDC_WRITE_POS), "304");
    EXPECT_EQ(TerminalField(IDC_LINE_INDEX), "1");
}

// Debug text that came before the pane was first shown waits for it, and shows
// with the newest line in view when the pane appears.
TEST_F(InformationPaneTest, DebugTextFromBeforeThePaneShowsWhenItAppears) {
    ASSERT_TRUE(DebugTextArrives("before the window"));
    ShowFrame();
    EXPECT_EQ(Terminal().m_wndTextBox.toPlainText(), "before the window\n");
    ASSERT_TRUE(DebugTextArrives("device ready"));
    EXPECT_EQ(Terminal().m_wndTextBox.GetText(), L"before the window\r\ndevice ready\r\n");
}

// A layout that keeps the pane behind the other's tab keeps it unmade: its
// text waits until the operator brings the pane forward.
TEST_F(InformationPaneTest, DebugTextWaitsBehindATab) {
    m_frame.tabifyDockWidget(&m_frame.m_paneTerminal, &m_frame.m_paneProperties);
    m_frame.m_paneProperties.raise();
    ShowFrame();
    ASSERT_FALSE(m_frame.m_wndTerminalView.IsCreated());
    ASSERT_TRUE(DebugTextArrives("behind the tab"));

    m_frame.m_paneTerminal.raise();
    ASSERT_TRUE(ProcessUntil([&] { return m_frame.m_wndTerminalView.IsCreated(); }));
    EXPECT_EQ(Terminal().m_wndTextBox.toPlainText(), "behind the tab\n");
}

// In the window's own size and default layout the text box ends inside the
// pane, so that the newest debug line can be read, also after many.
TEST_F(InformationPaneTest, NewestDebugLineShowsInTheDefaultLayout) {
    ShowFrame();
    ASSERT_EQ(m_frame.size(), QSize(1280, 800));
    for (int i = 0; i < 200; ++i)
        m_frame.m_wndTerminalView.m_wndDialogTerminal.AppendText(
            L"TORVOpen failed, line " + std::to_wstring(i) + L" of a long answer\r\n");
    ExpectNewestLineShows();
    // However small the operator drags it, the pane keeps room for the box.
    for (const int nHeight : {150, 40}) {
        m_frame.resizeDocks({&m_frame.m_paneTerminal}, {nHeight}, Qt::Vertical);
        QCoreApplication::processEvents();
        ExpectNewestLineShows();
    }
}

TEST_F(InformationPaneTest, CaptureToFileShowsProgressAndResultWithTheBusyCursor) {
    ShowFrame();
    FakeReply reply = FakeReply::Value(1);
    reply.percents = {25, 50, 75, 100};
    m_fake.Script("TORVCaptureToFile", {reply});
    std::vector<QString> shown;
    QLineEdit* pProgress = qobject_cast<QLineEdit*>(Panel().GetDlgItem(IDC_PROGRESS));
    QObject::connect(pProgress, &QLineEdit::textChanged, [&](const QString& s) {
        shown.push_back(s + (QApplication::overrideCursor() != nullptr ? " busy" : ""));
    });
    QTest::mouseClick(qobject_cast<QAbstractButton*>(Panel().GetDlgItem(IDC_START_WRITING)),
                      Qt::LeftButton);
    ASSERT_TRUE(ProcessUntil([&] { return Progress() == "Done."; }));
    ASSERT_TRUE(ProcessUntil([&] { return QApplication::overrideCursor() == nullptr; }));
    EXPECT_EQ(shown, (std::vector<QString>{"0 %", "25 % busy", "50 % busy", "75 % busy",
                                           "100 % busy", "Done. busy"}));
    EXPECT_EQ(m_fake.CallCount("TORVCaptureToFile"), 1);
    EXPECT_EQ(m_frame.m_nCaptureToFileLines, 0);
}

} // namespace
