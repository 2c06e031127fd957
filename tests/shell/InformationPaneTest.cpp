// The "Information" pane in the main frame: versions, counters and the device's
// debug text; and the capture to file that the monitor thread carries out for
// the "Properties" pane.
#include "FakeTorv.h"
#include "MainFrame.h"
#include "PropertiesIds.h"
#include "TerminalIds.h"

#include <QAbstractButton>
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
    QString Progress() { return QString::fromStdWString(Panel().GetDlgItemText(IDC_PROGRESS)); }
    // Lets queued texts from the monitor thread arrive until pred holds.
    template <typename Pred> bool ProcessUntil(Pred pred) { return QTest::qWaitFor(pred, 5000); }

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
    EXPECT_EQ(TerminalField(IDC_DEVICE_VERSION), "") << "no device opened yet";

    m_fake.Script("TORVGetDriverVersion", {FakeReply::Text("FX3 1.0.4")});
    m_fake.Script("TORVGetFirmwareVersion", {FakeReply::Fail()});
    m_frame.CommandButton(ID_USB_OPEN)->trigger();
    EXPECT_EQ(TerminalField(IDC_DEVICE_VERSION), "FX3 1.0.4");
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
    EXPECT_EQ(TerminalField(IDC_READ_POS), "302");
    EXPECT_EQ(TerminalField(IDC_WRITE_POS), "304");
    EXPECT_EQ(TerminalField(IDC_LINE_INDEX), "1");
}

TEST_F(InformationPaneTest, DebugTextReachesTheBoxOnceThePaneIsConnected) {
    m_fake.Script("TORVGetDebugInformation", {FakeReply::Text("too early")});
    m_fake.m_bLogMonitorPolling = true;
    ASSERT_TRUE(ProcessUntil([&] { return m_fake.CallCount("TORVGetDebugInformation") >= 2; }));
    QCoreApplication::processEvents(); // the text arrives before the pane exists
    ShowFrame();
    m_fake.Script("TORVGetDebugInformation", {FakeReply::Text("device ready")});
    ASSERT_TRUE(ProcessUntil([&] { return !Terminal().m_wndTextBox.GetText().empty(); }));
    EXPECT_EQ(Terminal().m_wndTextBox.GetText(), L"device ready\r\n")
        << "text from before the pane was shown is dropped";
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
