// A device that goes away while open, as the monitor thread sees it: the
// driver still there, no device (state 1). The frame says it once, closes
// capture and recording as "Close" would, and opens again when it is back.
#include "EventWait.h"
#include "FrameInFolder.h"
#include "JournalReader.h"
#include "MarkedStream.h"
#include "TextCount.h"

#include <QAction>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class DisconnectTest : public FrameInFolderTest {
protected:
    // The device's state as the monitor thread reads it, until the status bar shows it.
    void DeviceStateBecomes(int nState, const char* szShown) {
        m_fake.SetDefault("TORVGetDeviceState", FakeReply::Value(nState));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return m_pFrame->m_wndStreamHealthBar.m_btnDeviceState.text() == szShown; },
            kEventWaitMs));
    }
    std::string Message() const { return m_pFrame->statusBar()->currentMessage().toStdString(); }
    std::wstring TerminalText() {
        return m_pFrame->m_wndTerminalView.m_wndDialogTerminal.m_dlgTerminal.m_wndTextBox.GetText();
    }
};

} // namespace

TEST_F(DisconnectTest, APulledCableIsSaidOnceEndsCaptureAndRecordingAndOpenWorksAgain) {
    m_fake.SetDefault("TORVGetDeviceState", FakeReply::Value(1));
    Click(ID_DRIVER_INIT);
    Click(ID_USB_OPEN);
    DeviceStateBecomes(3, "Capturing");
    Click(ID_START_CAPTURE);
    Click(ID_WRITE_FILES);
    m_fake.AppendStream(MarkedLines(20, 512, true));
    m_pFrame->FetchAllReadyData();
    m_pFrame->WaitForRecorder();
    const uint64_t nRecorded = m_pFrame->Recorded().nBytes;
    ASSERT_GT(nRecorded, 0u);

    DeviceStateBecomes(1, "Closed");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Message() == "Device disconnected."; }, kEventWaitMs));
    EXPECT_EQ(m_pFrame->m_nRecordState, RECORD_OFF);
    EXPECT_FALSE(m_pFrame->CommandButton(ID_WRITE_FILES)->isChecked());
    EXPECT_FALSE(m_pFrame->m_wndView.m_bTimerRunning);
    EXPECT_EQ(m_fake.CallCount("TORVUninitialize"), 0) << "the driver stays for the next open";
    m_pFrame->WaitForRecorder(); // the writer thread's last bytes
    std::vector<fs::path> files{fs::directory_iterator(m_folder), fs::directory_iterator()};
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(fs::file_size(files.front()), nRecorded) << "the file is whole";
    // Its journal ends with the reason.
    JournalContents journal;
    std::string strError;
    ASSERT_TRUE(ReadJournal(files.back(), journal, strError)) << strError;
    ASSERT_GE(journal.events.size(), 2u);
    const JournalEvent& failure = journal.events[journal.events.size() - 2];
    EXPECT_EQ(failure.strKind, "device_failure");
    EXPECT_EQ(failure.fields.Find("message")->Text(), "Device disconnected.");
    EXPECT_EQ(journal.events.back().strKind, "recording_stopped");
    EXPECT_EQ(journal.events.back().fields.Find("why")->Text(), "device disconnected");
    EXPECT_EQ(journal.events.back().nLine, 20u);

    // Said once, however long the device stays away.
    m_pFrame->ShowMessage(QStringLiteral("Ready"));
    const int nShown = m_fake.CallCount("TORVClose");
    DeviceStateBecomes(0, "Not initialised");
    DeviceStateBecomes(1, "Closed");
    EXPECT_EQ(Message(), "Ready");
    EXPECT_EQ(Occurrences(TerminalText(), L"Device disconnected."), 1);
    EXPECT_EQ(m_fake.CallCount("TORVClose"), nShown);

    // Back again: Open and Start Capture as after a Close.
    m_fake.ClearCalls();
    Click(ID_USB_OPEN);
    EXPECT_TRUE(m_pFrame->m_wndView.m_bTimerRunning);
    Click(ID_START_CAPTURE);
    EXPECT_EQ(m_fake.CallCount("TORVOpen"), 1);
    EXPECT_EQ(m_fake.CallCount("TORVStart"), 1);
    DeviceStateBecomes(3, "Capturing");
    EXPECT_EQ(Message(), "Ready");
}

// The state the monitor read before the open may still be there after it: a 1
// the monitor has not replaced since the open is no pulled cable.
TEST_F(DisconnectTest, TheStateFromBeforeTheOpenIsNoDisconnection) {
    DeviceStateBecomes(1, "Closed");
    Click(ID_USB_OPEN);
    QTest::qWait(500);
    EXPECT_TRUE(m_pFrame->m_wndView.m_bTimerRunning);
    EXPECT_NE(Message(), "Device disconnected.");
}
