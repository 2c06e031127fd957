// The device monitor thread seen through the frame: the busy cursor of a
// capture to file, the debug stream figure after a fetch, and a close that a
// library call stuck for good does not hold.
#include "AcqEvent.h"
#include "CallGate.h"
#include "EventWait.h"
#include "FakeTorv.h"
#include "MainFrame.h"
#include "TerminalIds.h"

#include <QApplication>
#include <QCursor>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

class MonitorFrameTest : public ::testing::Test {
protected:
    // The gate outlives the frame, whose close still calls the library.
    ~MonitorFrameTest() override {
        if (m_pGate != nullptr)
            m_pGate->Release();
        m_pFrame.reset();
        m_fake.m_onCall = nullptr;
    }
    CMainFrame& Frame() { return *m_pFrame; }
    CCallGate& Gate(const std::string& strCall) {
        m_fake.m_bLogMonitorPolling = true;
        m_pGate = std::make_unique<CCallGate>(m_fake, strCall);
        return *m_pGate;
    }

    CFakeTorv m_fake;
    std::unique_ptr<CCallGate> m_pGate;
    std::unique_ptr<CMainFrame> m_pFrame = std::make_unique<CMainFrame>(m_fake.Api());
};

} // namespace

// The window answers during a capture to file: the cursor says busy, not wait.
TEST_F(MonitorFrameTest, ACaptureToFileShowsTheBusyCursor) {
    CCallGate& gate = Gate("TORVCaptureToFile(");
    Frame().StartWriting(20);
    ASSERT_TRUE(gate.WaitEntered());
    ASSERT_TRUE(
        QTest::qWaitFor([] { return QApplication::overrideCursor() != nullptr; }, kEventWaitMs));
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    gate.Release();
    EXPECT_TRUE(
        QTest::qWaitFor([] { return QApplication::overrideCursor() == nullptr; }, kEventWaitMs));
}

// Message 501 shows the debug stream value that the monitor thread took.
TEST_F(MonitorFrameTest, CountersShowTheDebugStreamFigure) {
    Frame().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
    m_fake.SetDefault("TORVGetDebugStream", FakeReply::Value(4321));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Frame().m_dwDebugStream == 4321u; }, kEventWaitMs));
    QCoreApplication::postEvent(&Frame(), new CAcqEvent(WM_ACQ_COUNTERS));
    CTerminalDialog& terminal = Frame().m_wndTerminalView.m_wndDialogTerminal.m_dlgTerminal;
    EXPECT_TRUE(QTest::qWaitFor([&] { return terminal.GetDlgItemText(IDC_USB_DATA_KB) == L"4321"; },
                                kEventWaitMs))
        << QString::fromStdWString(terminal.GetDlgItemText(IDC_USB_DATA_KB)).toStdString();
}

// A device pulled out in the middle of a call: the close gives the thread its
// grace, closes the device and ends without it; when the call returns at last,
// the thread ends too, calling nothing more and reaching no part of the frame.
TEST_F(MonitorFrameTest, ACloseIsNotHeldByALibraryCallThatDoesNotReturn) {
    m_fake.SetDefault("TORVGetDebugInformation", FakeReply::Text("after the close"));
    CCallGate& gate = Gate("TORVGetDebugInformation(");
    ASSERT_TRUE(gate.WaitEntered());
    const std::weak_ptr<CMonitorState> monitor = Frame().m_pMonitor;
    m_fake.ClearCalls();

    testing::internal::CaptureStderr();
    m_pFrame.reset();
    const std::string strError = testing::internal::GetCapturedStderr();
    EXPECT_NE(strError.find("still inside a device library call; closing without it"),
              std::string::npos)
        << strError;
    EXPECT_EQ(m_fake.Calls(), (std::vector<std::string>{"TORVClose()", "TORVUninitialize()"}));

    m_fake.ClearCalls();
    gate.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return monitor.expired(); }, kEventWaitMs));
    EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{});
}
