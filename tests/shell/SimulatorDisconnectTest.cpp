// The bundled simulator's cable pulled as the window's third data take begins
// (so that two have been recorded, whatever the machine's pace) and back a
// second later, as an operator meets it in the window; at a line rate that a
// sanitizer build's sensor model keeps up with.
#include "EventWait.h"
#include "MainFrame.h"
#include "OperatorActions.h"
#include "SimulatorLibrary.h"
#include "TempFolder.h"
#include "TextCount.h"

#include <QStatusBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(SimulatorDisconnect, APulledCableIsSaidOnceLeavesWholeFilesAndOpenWorksWhenItIsBack) {
    const CTempFolder temp;
    const std::filesystem::path& folder = temp.Path();
    RestartDriver({{"TORVSIM_LINE_RATE", "8000"}, {"TORVSIM_UNPLUG", "TORVCaptureBuffer#3:1"}});
    {
        CMainFrame frame(Torv());
        g_strAppFolder = folder.string() + "/"; // the state files written at closing go there too
        frame.show();
        for (int nId : {ID_USB_OPEN, ID_START_CAPTURE, ID_WRITE_FILES})
            Command(frame, nId);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return frame.statusBar()->currentMessage() == "Device disconnected."; },
            kEventWaitMs));
        EXPECT_FALSE(Checked(frame, ID_WRITE_FILES));
        EXPECT_EQ(frame.m_wndStreamHealthBar.m_btnDeviceState.text(), "Closed");
        frame.WaitForRecorder(); // the writer thread's last bytes
        uintmax_t nFileBytes = 0;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".dat")
                nFileBytes += entry.file_size();
        EXPECT_GT(frame.Recorded().nBytes, 0u);
        EXPECT_EQ(nFileBytes, frame.Recorded().nBytes) << "the files are whole";

        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return DebugText(frame).find(L"Device connected.") != std::wstring::npos; },
            kEventWaitMs));
        Command(frame, ID_USB_OPEN);
        Command(frame, ID_START_CAPTURE);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return frame.m_streamStats.Lines() > 100; }, kEventWaitMs));
        EXPECT_EQ(Occurrences(DebugText(frame), L"Device disconnected."), 1);
    }
    // The settings gone and the driver uninitialised, as the frame's close left it.
    RestartDriver();
    Torv().TORVUninitialize();
}

} // namespace
