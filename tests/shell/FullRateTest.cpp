// The whole window against the simulator at the device's full rate (a tenth of
// it in sanitizer builds), as the operator sets it up: recording a second of
// the test pattern (counted in lines, not waited out), also while the
// simulator fails a tenth of its data and status calls, and closing during a
// capture to file. The files must hold whole pattern lines in order, missing
// at most what the simulator dropped and what the recorder said it left out (a
// disk slower than the stream).
#include "CaptureFile.h"
#include "EventWait.h"
#include "MainFrame.h"
#include "OperatorActions.h"
#include "PatternCheck.h"
#include "PropertiesIds.h"
#include "RecordingNames.h"
#include "SimulatorLibrary.h"
#include "TempFolder.h"

#include <QAbstractButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

// The simulator makes its lines when the library is called. Built with a
// sanitizer it cannot make 400 MB/s of pattern in real time, and every call
// would spend seconds catching up, so there the stream runs at a tenth.
#if defined(__SANITIZE_ADDRESS__)
constexpr SensorTiming kTestRate = kTenthRate;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr SensorTiming kTestRate = kTenthRate;
#else
constexpr SensorTiming kTestRate = kFullRate;
#endif
#else
constexpr SensorTiming kTestRate = kFullRate;
#endif
// A second of the stream at the test's rate (some 25 files, or 3 in a
// sanitizer build), however long it takes to arrive on a loaded machine.
constexpr uint64_t kTestLines = kTestRate.nDivider == kFullRate.nDivider ? 400'000 : 40'000;

// Whether the simulator's queue has been emptied: all it sent has been fetched.
bool QueueTaken() {
    int nReady = -1;
    return Torv().TORVGetTotalCaptureBytes(&nReady) && nReady == 0;
}

class FullRateTest : public ::testing::Test {
protected:
    FullRateTest() { ::setenv("TORVSIM_CAPTURE_DIR", m_folder.c_str(), 1); }
    ~FullRateTest() override {
        for (const char* szName : {"TORVSIM_CAPTURE_DIR", "TORVSIM_SEED"})
            ::unsetenv(szName);
        for (const char* szFunction : kDataAndStatusFunctions)
            ::unsetenv((std::string("TORVSIM_FAIL_") + szFunction).c_str());
    }

    CTempFolder m_temp;
    const std::filesystem::path m_folder = m_temp.Path();
};

TEST_F(FullRateTest, RecordingKeepsEveryLineTheSimulatorDeliveredAlsoWhenCallsFail) {
    for (const bool bFailing : {false, true}) {
        SCOPED_TRACE(bFailing ? "failing calls" : "no failures");
        if (bFailing) {
            ::setenv("TORVSIM_SEED", "7", 1);
            for (const char* szFunction : kDataAndStatusFunctions)
                ::setenv((std::string("TORVSIM_FAIL_") + szFunction).c_str(), "0.1", 1);
        }
        const fs::path folder = m_folder / (bFailing ? "failing" : "plain");
        fs::create_directory(folder);
        long long nDropped = -1;
        uint64_t nNotRecorded = 0;
        {
            CMainFrame frame(Torv());
            g_strAppFolder = folder.string() + "/";
            frame.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
            OpenAndStart(frame, kTestRate, true, false);
            Command(frame, ID_WRITE_FILES);
            ASSERT_TRUE(QTest::qWaitFor([&] { return frame.m_streamStats.Lines() >= kTestLines; },
                                        kEventWaitMs))
                << frame.m_streamStats.Lines() << " lines taken";
            Command(frame, ID_STOP_CAPTURE);
            nDropped = FinalDroppedLines(frame);
            // What the queue still holds is taken and recorded.
            ASSERT_TRUE(QTest::qWaitFor(QueueTaken, kEventWaitMs));
            Command(frame, ID_WRITE_FILES);
            EXPECT_FALSE(Checked(frame, ID_WRITE_FILES)) << "recording went on to the end";
            frame.WaitForRecorder();
            nNotRecorded = frame.Recorded().nLinesNotRecorded;
            frame.close();
        }

        CPatternCheck check;
        const std::vector<fs::path> files = RecordingsInWrittenOrder(folder);
        ASSERT_FALSE(files.empty());
        for (const fs::path& file : files)
            EXPECT_TRUE(FeedFile(check, file)) << file;
        const PatternCheckResult result = check.Result();
        EXPECT_GT(result.nGoodLines, 10000u);
        EXPECT_EQ(result.nDamagedLines, 0u);
        EXPECT_EQ(result.nRepeatedLines, 0u);
        ASSERT_GE(nDropped, 0) << "the simulator's count is in the debug text";
        EXPECT_LE(result.nLostLines, static_cast<uint64_t>(nDropped) + nNotRecorded);
    }
}

fs::path OnlyCaptureFile(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".lines")
            return entry.path();
    return {};
}

// A close waits for a capture to file that ends soon; one that would take
// seconds more is cut short, its file left marked incomplete.
TEST_F(FullRateTest, CloseDuringACaptureToFileWaitsForAShortOneAndCutsALongOneShort) {
    for (const int nLines : {50, 10000}) {
        SCOPED_TRACE(nLines);
        const fs::path folder = m_folder / std::to_string(nLines);
        fs::create_directory(folder);
        ::setenv("TORVSIM_CAPTURE_DIR", folder.c_str(), 1);
        CMainFrame frame(Torv());
        g_strAppFolder = folder.string() + "/";
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        OpenAndStart(frame, kPowerUpRate, true, false); // 10,000 lines take 8 s
        SetPanelField(frame, IDC_IMAGE_LINES, std::to_string(nLines), 0);
        CPropertiesDialog& panel = frame.m_wndPropertiesView.m_wndDialogProperties.m_dlgProperties;
        QTest::mouseClick(qobject_cast<QAbstractButton*>(panel.GetDlgItem(IDC_START_WRITING)),
                          Qt::LeftButton);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !OnlyCaptureFile(folder).empty(); }, kEventWaitMs));
        frame.close();

        EXPECT_TRUE(frame.m_bMonitorStopped);
        EXPECT_FALSE(frame.m_monitorThread.joinable());
        const std::optional<CaptureFileSummary> summary =
            SummariseCaptureFile(OnlyCaptureFile(folder));
        ASSERT_TRUE(summary.has_value());
        EXPECT_EQ(summary->nHeaderLines, nLines == 50 ? 50u : 0u) << "line count in the header";
        EXPECT_TRUE(summary->bWholeRecords);
        EXPECT_EQ(summary->nRecords == 50u, nLines == 50);
    }
}

} // namespace
