// Recordings opened in the window, played through the fetch path in place of
// the scripted fake device, driven through the ribbon and the playback row.
#include "FakeTorv.h"
#include "JournalWriter.h"
#include "MainFrame.h"
#include "StreamHealthText.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kLineSamples = 256;

// nLines lines, each opened by its marker, sample 0 holding the line's
// number from 1, the rest a ramp.
std::vector<uint16_t> Lines(int nLines) {
    std::vector<uint16_t> samples;
    for (int n = 1; n <= nLines; ++n) {
        samples.insert(samples.end(), {0xAAAA, 0x5555, static_cast<uint16_t>(n)});
        for (int x = 1; x < kLineSamples; ++x)
            samples.push_back(static_cast<uint16_t>(x * 64));
    }
    return samples;
}

// In the test's own program folder.
std::string Write(const std::string& strName, const std::vector<uint16_t>& samples,
                  const std::string& strExtra = {}) {
    const std::string strPath = g_strAppFolder + strName;
    std::ofstream file(strPath, std::ios::binary);
    for (uint16_t w : samples)
        file.put(static_cast<char>(w & 0xFF)).put(static_cast<char>(w >> 8));
    file << strExtra;
    return strPath;
}

// The journal beside strRecording: events at the given line counts, a second apart.
void WriteJournal(const std::string& strRecording,
                  const std::vector<std::pair<uint64_t, std::string>>& events) {
    CJournalWriter journal;
    ASSERT_TRUE(journal.Open(JournalPathFor(strRecording).string(), nullptr));
    std::chrono::system_clock::time_point time{std::chrono::hours(24 * 20436)};
    for (const auto& [nLine, strText] : events) {
        ASSERT_TRUE(journal.AddAt(time, nLine, JournalKind::kDebugText,
                                  JsonValue::Object().Add("text", strText), nullptr));
        time += std::chrono::seconds(1);
    }
}

} // namespace

class RecordingPlaybackTest : public ::testing::Test {
protected:
    void Click(int nId) { m_frame.CommandButton(nId)->trigger(); }
    bool Enabled(int nId) const { return m_frame.CommandButton(nId)->isEnabled(); }
    CRecordingControls& Controls() { return m_frame.m_wndRecordingControls; }
    std::string Message() const { return m_frame.statusBar()->currentMessage().toStdString(); }
    std::string Readout() { return Controls().m_lblPosition.accessibleName().toStdString(); }
    void Fetch() {
        m_frame.FetchAllReadyData();
        QCoreApplication::sendPostedEvents(); // the counters' message
    }
    void AsFastAsPossible() {
        Controls().m_cmbSpeed.setCurrentIndex(Controls().m_cmbSpeed.count() - 1);
    }
    // "Open Recording…" with strPath typed into its file dialog.
    void OpenThroughDialog(const std::string& strPath) {
        QTimer::singleShot(0, [strPath] {
            auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(pDialog, nullptr);
            EXPECT_EQ(pDialog->accessibleName().toStdString(), "Open Recording");
            pDialog->selectFile(QString::fromStdString(strPath));
            static_cast<QDialog*>(pDialog)->accept(); // as its Open button does
            if (pDialog->isVisible())
                pDialog->reject(); // it went into a folder instead
        });
        Click(ID_OPEN_RECORDING);
    }
    uint16_t NewestLineNumber() const {
        return g_wLineStore[(m_frame.m_nLineIndex + LINE_STORE_SLOTS - 1) % LINE_STORE_SLOTS][0];
    }

    CFakeTorv m_fake;
    CMainFrame m_frame{m_fake.Api()};
};

TEST_F(RecordingPlaybackTest, LinesReachTheViewAndStreamHealthAndPauseStopsThem) {
    OpenThroughDialog(Write("2026.12.14_9.5.0.dat", Lines(10)));
    ASSERT_NE(m_frame.RecordingPlayer(), nullptr) << Message();
    EXPECT_EQ(Message(), "Playing " + g_strAppFolder + "2026.12.14_9.5.0.dat: 10 lines");
    EXPECT_TRUE(Controls().isVisibleTo(&m_frame));
    EXPECT_EQ(Readout(), "Line 1 of 10");

    Controls().m_btnPlay.click(); // pause
    EXPECT_EQ(Controls().m_btnPlay.text().toStdString(), "Play");
    AsFastAsPossible();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&Controls().m_cmbSpeed)
                  ->text(QAccessible::Value)
                  .toStdString(),
              "As fast as possible");
    Fetch();
    EXPECT_EQ(m_frame.m_streamStats.Lines(), 0u) << "paused";
    EXPECT_EQ(Readout(), "Line 1 of 10");

    Controls().m_btnPlay.click();
    EXPECT_EQ(Controls().m_btnPlay.text().toStdString(), "Pause");
    Fetch();
    // The last line has no marker after it: begun, never framed.
    EXPECT_EQ(m_frame.m_streamStats.Lines(), 9u);
    EXPECT_EQ(m_frame.m_streamStats.LineSamples(), 9u * kLineSamples);
    EXPECT_EQ(NewestLineNumber(), 9);
    EXPECT_EQ(Readout(), "Line 10 of 10, the end");
    EXPECT_FALSE(Controls().m_btnPlay.isChecked()) << "paused at the end";
    m_frame.OnStreamHealthSecond(1.0);
    EXPECT_EQ(m_frame.m_wndStreamHealthBar.m_btnRate.text().toStdString(), "9 lines/s, 0.0 MB/s");

    // Play at the end starts again from line 1.
    Controls().m_btnPlay.click();
    Fetch();
    EXPECT_EQ(m_frame.m_streamStats.Lines(), 18u);
}

// Its files as one stream, a line running from one into the next.
TEST_F(RecordingPlaybackTest, AFolderPlaysItsRecordingsInTheOrderWritten) {
    const std::vector<uint16_t> samples = Lines(6);
    const auto cut = samples.begin() + 3 * (kLineSamples + 2) + 100;
    std::filesystem::create_directory(g_strAppFolder + "session");
    Write("session/2026.12.14_9.5.0_2.dat", {cut, samples.end()});
    Write("session/2026.12.14_9.5.0.dat", {samples.begin(), cut});
    OpenThroughDialog(g_strAppFolder + "session");
    ASSERT_NE(m_frame.RecordingPlayer(), nullptr) << Message();
    EXPECT_EQ(Message(), "Playing " + g_strAppFolder +
                             "session/2026.12.14_9.5.0.dat and 1 more files: 6 lines");
    AsFastAsPossible();
    Fetch();
    EXPECT_EQ(m_frame.m_streamStats.Lines(), 5u);
    EXPECT_EQ(m_frame.m_streamStats.LineSamples(), 5u * kLineSamples);
    EXPECT_EQ(NewestLineNumber(), 5);
}

TEST_F(RecordingPlaybackTest, TheSliderSeeksToALine) {
    // Past the index's first stretches, so that a seek is found by scanning.
    ASSERT_TRUE(m_frame.OpenRecording({Write("long.dat", Lines(3000))})) << Message();
    EXPECT_EQ(Controls().m_sldPosition.maximum(), 3000);
    EXPECT_EQ(Controls().m_sldPosition.accessibleName().toStdString(), "Position (line)");
    for (int nLine : {2500, 1025, 1024, 1, 2999}) {
        Controls().m_sldPosition.setValue(nLine);
        EXPECT_EQ(Readout(), "Line " + GroupedNumber(nLine) + " of 3,000") << nLine;
        QAccessibleInterface* pSlider =
            QAccessible::queryAccessibleInterface(&Controls().m_sldPosition);
        ASSERT_NE(pSlider->valueInterface(), nullptr);
        EXPECT_EQ(pSlider->valueInterface()->currentValue().toInt(), nLine);
        if (!Controls().m_btnPlay.isChecked())
            Controls().m_btnPlay.click(); // paused at the end of the last
        AsFastAsPossible();
        Fetch();
        EXPECT_EQ(g_wLineStore[0][0], nLine) << "the first line after the seek";
        EXPECT_EQ(g_dwLineNumber[0], static_cast<uint32_t>(nLine)) << "numbered as recorded";
        EXPECT_EQ(m_frame.m_nLineCount, 2999u) << nLine;
    }
}

TEST_F(RecordingPlaybackTest, WriteFilesIsOffAndDisabledWhilePlaying) {
    Click(ID_DRIVER_INIT);
    Click(ID_USB_OPEN);
    Click(ID_WRITE_FILES);
    ASSERT_NE(m_frame.m_nRecordState, RECORD_OFF);
    ASSERT_TRUE(m_frame.OpenRecording({Write("a.dat", Lines(4))}));
    EXPECT_EQ(m_frame.m_nRecordState, RECORD_OFF);
    EXPECT_FALSE(m_frame.CommandButton(ID_WRITE_FILES)->isChecked());
    for (int nId : {ID_WRITE_FILES, ID_START_CAPTURE, ID_USB_OPEN, ID_USB_CLOSE, ID_DRIVER_INIT,
                    ID_IMAGE_BY_IMAGE})
        EXPECT_FALSE(Enabled(nId)) << nId;
    EXPECT_TRUE(Enabled(ID_CLOSE_RECORDING));
    Click(ID_CLOSE_RECORDING);
    EXPECT_TRUE(Enabled(ID_WRITE_FILES));
    EXPECT_FALSE(Enabled(ID_CLOSE_RECORDING));
}

// The device as it was: open and capturing in image by image, or closed.
TEST_F(RecordingPlaybackTest, CloseReturnsToTheDeviceAsItWas) {
    Click(ID_DRIVER_INIT);
    Click(ID_USB_OPEN);
    Click(ID_IMAGE_BY_IMAGE);
    Click(ID_START_CAPTURE);
    m_fake.ClearCalls();
    ASSERT_TRUE(m_frame.OpenRecording({Write("a.dat", Lines(4))}));
    EXPECT_FALSE(m_frame.FetchesFromDevice());
    EXPECT_EQ(m_frame.m_nFetchMode, FETCH_ALL_READY_DATA);
    AsFastAsPossible();
    Fetch();
    EXPECT_EQ(m_frame.m_streamStats.Lines(), 3u);
    Click(ID_CLOSE_RECORDING);
    EXPECT_EQ(m_fake.Calls(), (std::vector<std::string>{"TORVStop()", "TORVStart()"}));
    EXPECT_TRUE(m_frame.FetchesFromDevice());
    EXPECT_EQ(m_frame.m_nFetchMode, FETCH_IMAGE_BY_IMAGE);
    EXPECT_TRUE(m_frame.CommandButton(ID_IMAGE_BY_IMAGE)->isChecked());
    EXPECT_TRUE(m_frame.m_wndView.m_bTimerRunning);
    EXPECT_EQ(m_frame.m_streamStats.Lines(), 0u);
    EXPECT_FALSE(Controls().isVisibleTo(&m_frame));

    Click(ID_USB_CLOSE);
    ASSERT_TRUE(m_frame.OpenRecording({Write("a.dat", Lines(4))}));
    EXPECT_TRUE(m_frame.m_wndView.m_bTimerRunning) << "the recording's fetches";
    Click(ID_CLOSE_RECORDING);
    EXPECT_FALSE(m_frame.m_wndView.m_bTimerRunning) << "the device is closed";
}

// The cable pulled while a recording plays, as the monitor thread sees it.
TEST_F(RecordingPlaybackTest, ADeviceLostMeanwhileIsGivenBackClosed) {
    const auto StateShown = [this](const char* szState) {
        return QTest::qWaitFor(
            [&] { return m_frame.m_wndStreamHealthBar.m_btnDeviceState.text() == szState; }, 5000);
    };
    m_fake.SetDefault("TORVGetDeviceState", FakeReply::Value(3));
    Click(ID_DRIVER_INIT);
    Click(ID_USB_OPEN);
    Click(ID_START_CAPTURE);
    ASSERT_TRUE(StateShown("Capturing"));
    ASSERT_TRUE(m_frame.OpenRecording({Write("a.dat", Lines(4))}));
    m_fake.SetDefault("TORVGetDeviceState", FakeReply::Value(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Message() == "Device disconnected."; }, 5000));
    EXPECT_TRUE(m_frame.m_wndView.m_bTimerRunning) << "the recording goes on";
    AsFastAsPossible();
    Fetch();
    EXPECT_EQ(m_frame.m_streamStats.Lines(), 3u);
    m_fake.ClearCalls();
    Click(ID_CLOSE_RECORDING);
    EXPECT_FALSE(m_frame.m_wndView.m_bTimerRunning);
    const auto calls = m_fake.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "TORVStart()"), 0);
}

TEST_F(RecordingPlaybackTest, AMissingForeignOrDamagedRecordingIsRefusedAndChangesNothing) {
    std::vector<uint16_t> gap = Lines(2);
    gap.resize(gap.size() + RING_SAMPLES / 2 + 1, 0);
    const struct {
        std::string strPath;
        std::string strReason;
    } kCases[] = {
        {g_strAppFolder + "none.dat",
         "cannot read " + g_strAppFolder + "none.dat: No such file or directory"},
        {Write("notes.dat", {}, "a text, no samples of a recording\n"),
         g_strAppFolder + "notes.dat is no recording: it holds no line marker (0xAAAA 0x5555)"},
        {Write("odd.dat", Lines(3), "x"),
         g_strAppFolder + "odd.dat is damaged: it ends inside a sample"},
        {Write("gap.dat", gap), g_strAppFolder +
                                    "gap.dat is damaged: more than 1,048,573 samples without a "
                                    "line marker after line 2"},
    };
    Click(ID_DRIVER_INIT);
    for (const auto& c : kCases) {
        EXPECT_FALSE(m_frame.OpenRecording({c.strPath}));
        EXPECT_EQ(Message(), "Cannot play the recording: " + c.strReason);
        EXPECT_EQ(m_frame.RecordingPlayer(), nullptr);
        EXPECT_TRUE(m_frame.FetchesFromDevice());
        EXPECT_TRUE(Enabled(ID_USB_OPEN));
        EXPECT_FALSE(Enabled(ID_CLOSE_RECORDING));
    }
    // While another plays, that one goes on.
    ASSERT_TRUE(m_frame.OpenRecording({Write("a.dat", Lines(4))}));
    EXPECT_FALSE(m_frame.OpenRecording({kCases[1].strPath}));
    AsFastAsPossible();
    Fetch();
    EXPECT_EQ(m_frame.m_streamStats.Lines(), 3u);
    // One that opens takes the other's place.
    ASSERT_TRUE(m_frame.OpenRecording({Write("b.dat", Lines(7))}));
    Fetch();
    EXPECT_EQ(m_frame.m_streamStats.Lines(), 6u);
}

// Each event once its line count is framed, after a seek those from there on,
// and the journal's rate as x1.
TEST_F(RecordingPlaybackTest, TheJournalsEventsComeInTheDebugTextAtTheirLine) {
    const std::string strPath = Write("2026.12.14_9.5.0.dat", Lines(3000));
    WriteJournal(strPath, {{0, "started"}, {4, "gain high"}, {2000, "supply low"}, {3000, "end"}});
    const auto Events = [this] {
        const std::wstring strText =
            m_frame.m_wndTerminalView.m_wndDialogTerminal.m_dlgTerminal.m_wndTextBox.GetText();
        std::vector<std::string> events;
        for (std::size_t n = strText.find(L"Journal: "); n != std::wstring::npos;
             n = strText.find(L"Journal: ", n + 1))
            events.push_back(QString::fromStdWString(strText.substr(n, strText.find(L'\r', n) - n))
                                 .toStdString());
        return events;
    };
    const auto Line = [](int nLine, int nSecond, const std::string& strText) {
        return "Journal: line " + std::to_string(nLine) + "  2025-12-14T00:00:0" +
               std::to_string(nSecond) + ".000Z  debug_text text=" + strText;
    };
    ASSERT_TRUE(m_frame.OpenRecording({strPath}));
    EXPECT_DOUBLE_EQ(m_frame.RecordingPlayer()->LineRate(), 1000) << "3000 lines in 3 s";
    EXPECT_EQ(Events(), std::vector<std::string>{Line(0, 0, "started")});

    Controls().m_sldPosition.setValue(4); // lines 1 to 3 whole: nothing new
    EXPECT_EQ(Events().size(), 1u);
    Controls().m_sldPosition.setValue(5);
    EXPECT_EQ(Events().back(), Line(4, 1, "\"gain high\"")) << "line 5 began: 4 lines whole";

    Controls().m_sldPosition.setValue(1990);
    AsFastAsPossible();
    Fetch();
    EXPECT_EQ(Events(),
              (std::vector<std::string>{Line(0, 0, "started"), Line(4, 1, "\"gain high\""),
                                        Line(2000, 2, "\"supply low\""), Line(3000, 3, "end")}));
}
