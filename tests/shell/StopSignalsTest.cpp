// SIGINT or SIGTERM while the window records, as Ctrl+C in its terminal or a
// logout sends it: the window closes as its close button does, the recording
// file and its journal whole and the layout and the window's place kept, also
// when a modal dialog is open at that moment. (The real program's status
// after such a close: StopSignalProgram.)
#include "StopSignals.h"
#include "EventWait.h"
#include "FakeTorv.h"
#include "JournalReader.h"
#include "LayoutFile.h"
#include "MainFrame.h"
#include "RecordingNames.h"
#include "WindowFile.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Whole lines framed by markers, as the all-ready stream brings them.
std::vector<uint16_t> Lines(int nLines) {
    std::vector<uint16_t> stream = {0xAAAA, 0x5555};
    for (int n = 0; n < nLines; ++n) {
        stream.insert(stream.end(), 512, static_cast<uint16_t>(n));
        stream.insert(stream.end(), {0xAAAA, 0x5555});
    }
    return stream;
}

TEST(StopSignals, ASignalClosesARecordingWindowWholeAlsoOverAModalDialog) {
    const fs::path folder = g_strAppFolder; // the test's own, where the frame keeps its files
    for (const int nSignal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(nSignal == SIGINT ? "SIGINT" : "SIGTERM");
        const fs::path recordings = folder / (nSignal == SIGINT ? "int" : "term");
        fs::create_directory(recordings);
        g_strAppFolder = recordings.string() + "/";
        CFakeTorv fake;
        CMainFrame frame(fake.Api());
        const CStopSignals stopSignals([&frame](int n) { frame.CloseOnStopSignal(n); });
        ASSERT_TRUE(stopSignals.Catching());
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        for (const int nId : {ID_DRIVER_INIT, ID_USB_OPEN, ID_START_CAPTURE, ID_WRITE_FILES})
            frame.CommandButton(nId)->trigger();
        fake.AppendStream(Lines(20));
        frame.FetchAllReadyData();

        // The signal comes while "Load Settings…" waits for a file.
        bool bAsked = false;
        QTimer::singleShot(0, [&] {
            bAsked = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr;
            ::raise(nSignal);
        });
        testing::internal::CaptureStderr();
        frame.CommandButton(ID_LOAD_SETTINGS)->trigger(); // returns once the dialog is answered
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.isVisible(); }, kEventWaitMs));
        const std::string strErr = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(bAsked);
        EXPECT_NE(strErr.find(nSignal == SIGINT ? "Vazi_ZADOZAV: SIGINT: closing the window"
                                                : "Vazi_ZADOZAV: SIGTERM: closing the window"),
                  std::string::npos)
            << strErr;
        EXPECT_EQ(fake.CallCount("TORVUninitialize"), 1);

        const std::vector<fs::path> files = RecordingsInWrittenOrder(recordings);
        ASSERT_EQ(files.size(), 1u);
        EXPECT_GT(fs::file_size(files.front()), 20u * 1024);
        EXPECT_EQ(fs::file_size(files.front()), frame.Recorded().nBytes) << "the file is whole";
        JournalContents journal;
        std::string strError;
        ASSERT_TRUE(ReadJournal(JournalPathFor(files.front()), journal, strError)) << strError;
        EXPECT_FALSE(journal.bCutShort);
        ASSERT_FALSE(journal.events.empty());
        EXPECT_EQ(journal.events.back().strKind, "recording_stopped");
        EXPECT_EQ(journal.events.back().fields.Find("why")->Text(), "program closed");
        for (const char* szState : {LAYOUT_FILE_NAME, WINDOW_FILE_NAME})
            EXPECT_TRUE(fs::exists(recordings / szState)) << szState << " kept for the next run";
    }
    g_strAppFolder = folder.string();
}

} // namespace
