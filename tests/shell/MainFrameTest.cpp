// The main frame's device commands, clicked on its command bar, against the
// scripted fake library.
#include "MainFrame.h"
#include "FakeTorv.h"

#include <QAction>
#include <QStatusBar>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

class MainFrameTest : public ::testing::Test {
protected:
    void Click(int nId) {
        QAction* pButton = m_frame.CommandButton(nId);
        ASSERT_NE(pButton, nullptr) << nId;
        pButton->trigger();
    }
    bool Checked(int nId) const { return m_frame.CommandButton(nId)->isChecked(); }

    CFakeTorv m_fake;
    CMainFrame m_frame{m_fake.Api()};
};

TEST_F(MainFrameTest, StartsInAllReadyModeWithReadFileDisabled) {
    EXPECT_EQ(m_frame.m_nFetchMode, FETCH_ALL_READY_DATA);
    EXPECT_TRUE(Checked(ID_ALL_READY_DATA));
    EXPECT_FALSE(Checked(ID_IMAGE_BY_IMAGE));
    EXPECT_FALSE(m_frame.CommandButton(ID_READ_FILE)->isEnabled());
    EXPECT_TRUE(m_fake.Calls().empty()) << "nothing talks to the device before a command";
}

TEST_F(MainFrameTest, OpenStartsTheTimerOnceAndAFailedOpenChangesNothing) {
    m_fake.Script("TORVOpen", {FakeReply::Fail()});
    Click(ID_USB_OPEN);
    EXPECT_FALSE(m_frame.m_wndView.m_bTimerRunning);
    Click(ID_USB_OPEN);
    Click(ID_USB_OPEN);
    EXPECT_EQ(m_fake.CallCount("TORVOpen"), 3);
    EXPECT_TRUE(m_frame.m_wndView.m_bTimerRunning);
    EXPECT_TRUE(m_frame.m_wndView.m_acqTimer.isActive());
}

TEST_F(MainFrameTest, CloseAndUninitResetTheStoreStopTheTimerAndKeepTheRecorder) {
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
        EXPECT_EQ(m_frame.m_nDeviceState, nId == ID_USB_CLOSE ? 1 : 0);
        EXPECT_EQ(m_frame.m_nRecordState, RECORD_ARMED);
        EXPECT_TRUE(Checked(ID_WRITE_FILES));
        Click(ID_WRITE_FILES);
    }
}

TEST_F(MainFrameTest, TogglesKeepTheirCheckMarksInStepWithTheState) {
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

    Click(ID_IMAGE_BY_IMAGE);
    EXPECT_EQ(m_frame.m_nFetchMode, FETCH_IMAGE_BY_IMAGE);
    EXPECT_FALSE(Checked(ID_ALL_READY_DATA));
    Click(ID_IMAGE_BY_IMAGE);
    EXPECT_TRUE(Checked(ID_IMAGE_BY_IMAGE)) << "a second click keeps the mode";
    Click(ID_ALL_READY_DATA);
    EXPECT_EQ(m_frame.m_nFetchMode, FETCH_ALL_READY_DATA);
    EXPECT_FALSE(Checked(ID_IMAGE_BY_IMAGE));
}

TEST_F(MainFrameTest, RecorderProblemsReachTheStatusBarAndTheCheckMark) {
    g_strAppFolder = "/nonexistent-folder/";
    Click(ID_WRITE_FILES);
    m_fake.AppendStream({1, 2, 3});
    m_frame.FetchAllReadyData();
    const QString strMessage = m_frame.statusBar()->currentMessage();
    EXPECT_TRUE(strMessage.startsWith("Cannot create recording file /nonexistent-folder/"))
        << strMessage.toStdString();
    EXPECT_TRUE(Checked(ID_WRITE_FILES)) << "still armed: it tries again";
    Click(ID_WRITE_FILES);
}

TEST_F(MainFrameTest, ClosingStopsTheClockClosesTheRecordingThenTheDevice) {
    char szTemplate[] = "/tmp/vz_frame_XXXXXX";
    const std::filesystem::path folder = mkdtemp(szTemplate);
    g_strAppFolder = folder.string() + "/";
    Click(ID_USB_OPEN);
    Click(ID_WRITE_FILES);
    m_fake.AppendStream({1, 2, 3, 4});
    m_frame.FetchAllReadyData();
    ASSERT_EQ(m_frame.m_nRecordState, RECORD_WRITING);
    m_fake.ClearCalls();

    m_frame.close();

    EXPECT_FALSE(m_frame.m_wndView.m_acqTimer.isActive());
    EXPECT_EQ(m_frame.m_nRecordState, RECORD_OFF);
    EXPECT_EQ(m_fake.Calls(), (std::vector<std::string>{"TORVClose()", "TORVUninitialize()"}));
    std::filesystem::remove_all(folder);
}
