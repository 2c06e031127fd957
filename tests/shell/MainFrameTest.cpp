// The main frame's device commands, clicked on its command bar, against the
// scripted fake library.
#include "MainFrame.h"
#include "AcqEvent.h"
#include "EventWait.h"
#include "FakeTorv.h"
#include "TempFolder.h"
#include "TerminalIds.h"

#include <QAction>
#include <QCoreApplication>
#include <QStatusBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

class CPaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* pEvent) override {
        // The comparison adds 1 for a paint event and 0 for any other event type.
        m_nPaints += pEvent->type() == QEvent::Paint;
        return false;
    }
    int m_nPaints = 0;
};

// Closes this process's descriptor of the file at szPath.
bool CloseDescriptorOf(const char* szPath) {
    // Each entry of /proc/self/fd is a link named by a descriptor number and pointing at the open
    // file, so the first link that resolves to szPath gives the number to close; a link that
    // cannot be read sets the error code, yields an empty path and is skipped instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) == szPath)
            return ::close(std::stoi(entry.path().filename().string())) == 0;
    }
    // False when no descriptor of this process points at szPath.
    return false;
}

} // namespace

// Every test builds a fresh fake and frame; m_fake is declared first, so it is constructed before
// the frame that takes its Api and destroyed after it, and the frame's own teardown calls still
// reach a live fake.
class MainFrameTest : public ::testing::Test {
protected:
    // A missing command fails the test and logs its id; because the helper returns void, the fatal
    // assertion leaves only this helper, not the calling test.
    void Click(int nId) {
        QAction* pButton = m_frame.CommandButton(nId);
        ASSERT_NE(pButton, nullptr) << nId;
        pButton->trigger();
    }
    // Reads the check mark of an id that is expected to have a command button.
    bool Checked(int nId) const { return m_frame.CommandButton(nId)->isChecked(); }

    CFakeTorv m_fake;
    CMainFrame m_frame{m_fake.Api()};
};

// Before any click, the all-ready fetch mode is selected and checked, reading a file is disabled,
// and construction's only library call is the version query.
TEST_F(MainFrameTest, StartsInAllReadyModeWithReadFileDisabled) {
    EXPECT_EQ(m_frame.m_nFetchMode, FETCH_ALL_READY_DATA);
    EXPECT_TRUE(Checked(ID_ALL_READY_DATA));
    EXPECT_FALSE(Checked(ID_IMAGE_BY_IMAGE));
    EXPECT_FALSE(m_frame.CommandButton(ID_READ_FILE)->isEnabled());
    EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{"TORVGetVersion(128)"})
        << "only the library's version is read before the operator's commands";
}

// Pins the numeric value of each command id, so renumbering any of them fails here.
TEST_F(MainFrameTest, CommandsKeepTheirNumbers) {
    const std::pair<int, int> ids[] = {
        {ID_DRIVER_INIT, 203},   {ID_DRIVER_UNINIT, 204}, {ID_USB_OPEN, 206},
        {ID_USB_CLOSE, 207},     {ID_WRITE_FILES, 209},   {ID_READ_FILE, 210},
        {ID_START_CAPTURE, 211}, {ID_STOP_CAPTURE, 212},  {ID_PATTERN_GENERATOR, 213},
        {ID_OSCILLOSCOPE, 214},  {ID_AUTO_UPDATE, 215},   {ID_IMAGE_BY_IMAGE, 221},
        {ID_ALL_READY_DATA, 222}};
    for (const auto& [nId, nNumber] : ids)
        EXPECT_EQ(nId, nNumber);
}

TEST_F(MainFrameTest, CaptureCommandsCallTheirFunctions) {
    // Drops construction's version call, so the comparison holds only the three clicks' calls, in
    // click order.
    m_fake.ClearCalls();
    Click(ID_START_CAPTURE);
    Click(ID_STOP_CAPTURE);
    Click(ID_DRIVER_INIT);
    EXPECT_EQ(m_fake.Calls(),
              (std::vector<std::string>{"TORVStart()", "TORVStop()", "TORVInitialize()"}));
}

TEST_F(MainFrameTest, OscilloscopeCommandRepaintsTheView) {
    // The frame is shown and its pending events are processed before the filter goes in, so the
    // first paints are not counted and any paint seen follows the click.
    m_frame.show();
    QCoreApplication::processEvents();
    CPaintCounter counter;
    m_frame.m_wndView.installEventFilter(&counter);
    Click(ID_OSCILLOSCOPE);
    // Delivers the repaint that the click scheduled.
    QCoreApplication::processEvents();
    EXPECT_GE(counter.m_nPaints, 1);
}

TEST_F(MainFrameTest, OpenStartsTheTimerOnceAndAFailedOpenChangesNothing) {
    // Only the first open is scripted to fail; the later ones get the fake's default reply.
    m_fake.Script("TORVOpen", {FakeReply::Fail()});
    Click(ID_USB_OPEN);
    EXPECT_FALSE(m_frame.m_wndView.m_bTimerRunning);
    Click(ID_USB_OPEN);
    Click(ID_USB_OPEN);
    EXPECT_EQ(m_fake.CallCount("TORVOpen"), 3);
    // After the two successful opens, both the flag and the timer are on, and the library was
    // asked three times.
    EXPECT_TRUE(m_frame.m_wndView.m_bTimerRunning);
    EXPECT_TRUE(m_frame.m_wndView.m_acqTimer.isActive());
}

TEST_F(MainFrameTest, CloseAndUninitResetTheStoreStopTheTimerAndKeepTheRecorder) {
    // Both rounds run on one frame: each round initializes, opens, arms recording and dirties the
    // line index and a slot of the global sample ring, then checks what the command resets and
    // what it keeps.
    for (int nId : {ID_USB_CLOSE, ID_DRIVER_UNINIT}) {
        Click(ID_DRIVER_INIT);
        EXPECT_EQ(m_frame.m_nDeviceState, 1);
        Click(ID_USB_OPEN);
        Click(ID_WRITE_FILES);
        m_frame.m_nLineIndex = 7;
        g_wSampleRing[3] = 99;
        Click(nId);
        EXPECT_EQ(m_frame.m_nLineIndex, 0);
        EXPECT_EQ(g_wSampleRing[3], 0);
        EXPECT_FALSE(m_frame.m_wndView.m_acqTimer.isActive());
        // Closing the device keeps the driver initialized (state 1); uninitializing drops the
        // state to 0.
        EXPECT_EQ(m_frame.m_nDeviceState, nId == ID_USB_CLOSE ? 1 : 0);
        EXPECT_EQ(m_frame.m_nRecordState, RECORD_ARMED);
        EXPECT_TRUE(Checked(ID_WRITE_FILES));
        // Disarms recording, so the next round's click arms it again from off.
        Click(ID_WRITE_FILES);
    }
}

TEST_F(MainFrameTest, CloseOrUninitWithoutOpenStillCallsTheLibraryAndClearsTheBuffers) {
    for (int nId : {ID_USB_CLOSE, ID_DRIVER_UNINIT}) {
        // Without an open, each command still makes exactly one library call and clears both
        // buffers; the line store is reset to 0xFFFF, not to zero as the sample ring is.
        g_wSampleRing[5] = 7;
        g_wLineStore[0][0] = 1;
        m_fake.ClearCalls();
        Click(nId);
        EXPECT_EQ(m_fake.Calls().size(), 1u) << nId;
        EXPECT_EQ(g_wSampleRing[5], 0);
        EXPECT_EQ(g_wLineStore[0][0], 0xFFFF);
        EXPECT_FALSE(m_frame.m_wndView.m_acqTimer.isActive()) << "a stopped timer stays stopped";
    }
}

TEST_F(MainFrameTest, TogglesKeepTheirCheckMarksInStepWithTheState) {
    // Clears construction's call so only the generator's calls are compared: argument 1 on the
    // first click and 0 on the second, with the check mark off again.
    m_fake.ClearCalls();
    Click(ID_PATTERN_GENERATOR);
    Click(ID_PATTERN_GENERATOR);
    EXPECT_EQ(m_fake.Calls(), (std::vector<std::string>{"TORVSetPatternGenerator(1)",
                                                        "TORVSetPatternGenerator(0)"}));
    EXPECT_FALSE(Checked(ID_PATTERN_GENERATOR));

    Click(ID_OSCILLOSCOPE);
    EXPECT_EQ(m_frame.m_bOscilloscope, 1);
    EXPECT_TRUE(Checked(ID_OSCILLOSCOPE));
    Click(ID_AUTO_UPDATE);
    EXPECT_EQ(m_frame.m_bAutoUpdate, 1);

    // The two fetch modes act as a pair: choosing one unchecks the other, and clicking the chosen
    // one again leaves it chosen.
    Click(ID_IMAGE_BY_IMAGE);
    EXPECT_EQ(m_frame.m_nFetchMode, FETCH_IMAGE_BY_IMAGE);
    EXPECT_FALSE(Checked(ID_ALL_READY_DATA));
    Click(ID_IMAGE_BY_IMAGE);
    EXPECT_TRUE(Checked(ID_IMAGE_BY_IMAGE)) << "a second click keeps the mode";
    Click(ID_ALL_READY_DATA);
    EXPECT_EQ(m_frame.m_nFetchMode, FETCH_ALL_READY_DATA);
    EXPECT_FALSE(Checked(ID_IMAGE_BY_IMAGE));
}

// Messages 500 and 501 as the acquisition sends them: the "Information" pane
// shows the frame's state, the data figure being the device's debug stream
// value that the monitor thread reads.
TEST_F(MainFrameTest, MessagesRefreshTheInformationPaneFromTheFrame) {
    // Every debug stream poll answers 4321, which the monitor thread stores in m_dwDebugStream;
    // the test waits for that value before sending the counters message.
    m_fake.SetDefault("TORVGetDebugStream", FakeReply::Value(4321));
    m_frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_frame));
    CTerminalDialog& terminal = m_frame.m_wndTerminalView.m_wndDialogTerminal.m_dlgTerminal;
    // sendEvent delivers at once and does not take ownership, so an event on the stack works and
    // the checks right after a send need no wait.
    const auto send = [this](AcqMessage nMessage) {
        CAcqEvent event(nMessage);
        QCoreApplication::sendEvent(&m_frame, &event);
    };
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_frame.m_dwDebugStream == 4321u; }, kEventWaitMs));
    // Set after the wait, so the counters message reads these values.
    m_frame.m_nLineCount = 77;
    m_frame.m_nLineSize = 512;
    send(WM_ACQ_COUNTERS);
    EXPECT_EQ(terminal.GetDlgItemText(IDC_USB_DATA_KB), L"4321");
    EXPECT_EQ(terminal.GetDlgItemText(IDC_LINE_COUNT), L"77");
    EXPECT_EQ(terminal.GetDlgItemText(IDC_LINE_SIZE), L"512");

    // The dialog's fields are changed without updating their controls; the assertion proves the
    // control does not show the text yet, so only the refresh message can put it there.
    terminal.m_strDeviceInfo = L"Line sensor 512";
    terminal.m_strLineCount = L"78";
    ASSERT_NE(terminal.GetDlgItemText(IDC_DEVICE_INFO), L"Line sensor 512");
    send(WM_ACQ_REFRESH_TERMINAL);
    EXPECT_EQ(terminal.GetDlgItemText(IDC_DEVICE_INFO), L"Line sensor 512");
    EXPECT_EQ(terminal.GetDlgItemText(IDC_LINE_COUNT), L"78");
}

TEST_F(MainFrameTest, RecorderProblemsReachTheStatusBarAndTheCheckMark) {
    // A folder that does not exist makes the recorder's file creation fail.
    g_strAppFolder = "/nonexistent-folder/";
    Click(ID_WRITE_FILES);
    m_fake.AppendStream({1, 2, 3});
    m_frame.FetchAllReadyData();
    m_frame.WaitForRecorder(); // the writer has tried and waits
    // The status message names the path it failed to create, beginning with that folder.
    const QString strMessage = m_frame.statusBar()->currentMessage();
    EXPECT_TRUE(strMessage.startsWith("Cannot create recording file /nonexistent-folder/"))
        << strMessage.toStdString();
    EXPECT_TRUE(Checked(ID_WRITE_FILES)) << "still armed: it tries again";
    // Disarms the recorder before the frame is destroyed.
    Click(ID_WRITE_FILES);
}

TEST_F(MainFrameTest, ClosingStopsTheClockClosesTheRecordingThenTheDevice) {
    // The temporary folder serves as the program's folder, so recording files land there.
    const CTempFolder temp;
    const std::filesystem::path& folder = temp.Path();
    g_strAppFolder = folder.string() + "/";
    Click(ID_USB_OPEN);
    Click(ID_WRITE_FILES);
    m_fake.AppendStream({1, 2, 3, 4});
    m_frame.FetchAllReadyData();
    // Four fetched samples are enough to move the armed recorder to writing.
    ASSERT_EQ(m_frame.m_nRecordState, RECORD_WRITING);
    // Only the calls made by closing are compared.
    m_fake.ClearCalls();

    m_frame.close();

    // Closing stopped the timer and switched the recorder off, then closed the device before
    // uninitializing the driver.
    EXPECT_FALSE(m_frame.m_wndView.m_acqTimer.isActive());
    EXPECT_EQ(m_frame.m_nRecordState, RECORD_OFF);
    EXPECT_EQ(m_fake.Calls(), (std::vector<std::string>{"TORVClose()", "TORVUninitialize()"}));
}

// The frame lives in a unique_ptr so the call hook can read its state while it closes; the fake,
// declared first, outlives it.
TEST(MainFrameTeardown, ClockMonitorAndRecordingEndBeforeTheLibraryWhichEndsBeforeTheStateIsSaved) {
    const CTempFolder temp;
    const std::filesystem::path& folder = temp.Path();
    CFakeTorv fake;
    auto pFrame = std::make_unique<CMainFrame>(fake.Api());
    g_strAppFolder = folder.string() + "/";
    pFrame->CommandButton(ID_USB_OPEN)->trigger();
    pFrame->CommandButton(ID_WRITE_FILES)->trigger();
    fake.AppendStream({1, 2, 3, 4});
    pFrame->FetchAllReadyData();
    pFrame->WaitForRecorder();
    ASSERT_TRUE(pFrame->m_recordWriter.FileOpen());
    fake.ClearCalls();

    std::vector<std::string> seen;
    fake.m_onCall = [&](const std::string& strCall) {
        // Each library call is logged with a tag for each thing still active at that moment: a
        // running timer, a live monitor, an open recording file, or a saved state file; bare names
        // mean all of these were done before the call and nothing had been saved yet.
        seen.push_back(strCall + (pFrame->m_wndView.m_acqTimer.isActive() ? " timer" : "") +
                       (pFrame->m_bMonitorStopped ? "" : " monitor") +
                       (pFrame->m_recordWriter.FileOpen() ? " file" : "") +
                       (std::filesystem::exists(folder / "Vazi_ZADOZAV.ini") ? " saved" : ""));
    };
    pFrame->close();
    EXPECT_EQ(seen, (std::vector<std::string>{"TORVClose()", "TORVUninitialize()"}))
        << "nothing runs or records while the library closes, and nothing is saved before";
    // Both state files exist once close returns, so the state is saved after the library calls.
    EXPECT_TRUE(std::filesystem::exists(folder / "Vazi_ZADOZAV.ini"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Vazi_ZADOZAV.xml"));
    // The hook refers to seen, which is destroyed before pFrame, so it is removed before the
    // frame's destruction can call the fake.
    fake.m_onCall = nullptr;
}

// Here the frame is destroyed without close and without a prior open; with the recording file's
// close made to fail, the library is still closed and then uninitialized.
TEST(MainFrameTeardown, DestroyingTheFrameClosesDownInOrderEvenWhenTheFileFailsToClose) {
    const CTempFolder temp;
    const std::filesystem::path& folder = temp.Path();
    CFakeTorv fake;
    auto pFrame = std::make_unique<CMainFrame>(fake.Api());
    g_strAppFolder = folder.string() + "/";
    pFrame->CommandButton(ID_WRITE_FILES)->trigger();
    fake.AppendStream({1, 2, 3, 4});
    pFrame->FetchAllReadyData();
    pFrame->WaitForRecorder();
    ASSERT_TRUE(pFrame->m_recordWriter.FileOpen());
    // Take the descriptor away underneath the recorder, so that its close fails
    // and the failure is reported while the frame goes away.
    ASSERT_TRUE(CloseDescriptorOf(pFrame->m_szRecordFilePath));
    fake.ClearCalls();

    // Runs the frame's destructor; the calls checked below are made by it.
    pFrame.reset();

    EXPECT_EQ(fake.Calls(), (std::vector<std::string>{"TORVClose()", "TORVUninitialize()"}));
}
