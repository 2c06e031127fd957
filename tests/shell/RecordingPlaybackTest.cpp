// Recordings played in the window: what the playback row and the view show,
// the journal's events as they come, a file cut short while playing.
#include "RecordingPlaybackFixture.h"

// A recording of 10 markers holds 9 lines, as inspect and its journal count
// them; the first is shown at once, the rest when it plays.
TEST_F(RecordingPlaybackTest, LinesReachTheViewAndStreamHealthAndPauseStopsThem) {
    OpenThroughDialog(Write("2026.12.14_9.5.0.dat", Lines(10)));
    ASSERT_NE(m_frame.RecordingPlayer(), nullptr) << Message();
    EXPECT_EQ(Message(), "Playing " + g_strAppFolder + "2026.12.14_9.5.0.dat: 9 lines");
    EXPECT_TRUE(Controls().isVisibleTo(&m_frame));
    EXPECT_EQ(Readout(), "Line 1 of 9");
    EXPECT_EQ(NewestLineNumber(), 1);

    Controls().m_btnPlay.click(); // pause
    EXPECT_EQ(Controls().m_btnPlay.text().toStdString(), "Play");
    AsFastAsPossible();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&Controls().m_cmbSpeed)
                  ->text(QAccessible::Value)
                  .toStdString(),
              "As fast as possible");
    Fetch();
    EXPECT_EQ(m_frame.m_streamStats.Lines(), 0u) << "paused";
    EXPECT_EQ(Readout(), "Line 1 of 9");

    Controls().m_btnPlay.click();
    EXPECT_EQ(Controls().m_btnPlay.text().toStdString(), "Pause");
    Fetch();
    // The last marker's line has no marker after it: begun, never framed.
    EXPECT_EQ(m_frame.m_streamStats.Lines(), 8u);
    EXPECT_EQ(m_frame.m_streamStats.LineSamples(), 8u * kLineSamples);
    EXPECT_EQ(NewestLineNumber(), 9);
    EXPECT_EQ(Readout(), "Line 9 of 9, the end");
    EXPECT_FALSE(Controls().m_btnPlay.isChecked()) << "paused at the end";
    m_frame.OnStreamHealthSecond(1.0);
    EXPECT_EQ(m_frame.m_wndStreamHealthBar.m_btnRate.text().toStdString(), "8 lines/s, 0.0 MB/s");

    // Play at the end starts again from line 1.
    Controls().m_btnPlay.click();
    EXPECT_EQ(Readout(), "Line 1 of 9");
    Fetch();
    EXPECT_EQ(m_frame.m_streamStats.Lines(), 8u);
    EXPECT_EQ(NewestLineNumber(), 9);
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
                             "session/2026.12.14_9.5.0.dat and 1 more files: 5 lines");
    AsFastAsPossible();
    Fetch(); // to the end of the first file
    Fetch();
    EXPECT_TRUE(m_frame.RecordingPlayer()->AtEnd());
    EXPECT_EQ(m_frame.m_streamStats.Lines(), 4u);
    EXPECT_EQ(m_frame.m_streamStats.LineSamples(), 4u * kLineSamples);
    EXPECT_EQ(NewestLineNumber(), 5);
}

// A seek, paused or playing, shows the line sought as the newest, the lines
// before it above it, numbered as recorded, and plays on after it.
TEST_F(RecordingPlaybackTest, TheSliderSeeksToALine) {
    // Past the index's first stretches, so that a seek is found by scanning.
    ASSERT_TRUE(Open({Write("long.dat", Lines(3001))})) << Message();
    EXPECT_EQ(Controls().m_sldPosition.maximum(), 3000);
    EXPECT_EQ(Controls().m_sldPosition.accessibleName().toStdString(), "Position (line)");
    // Each after the last has played to the end.
    for (int nLine : {3000, 2500, 1025, 1024, 1}) {
        SCOPED_TRACE(nLine);
        Controls().m_sldPosition.setValue(nLine);
        EXPECT_EQ(Readout(), "Line " + GroupedNumber(nLine) + " of 3,000");
        QAccessibleInterface* pSlider =
            QAccessible::queryAccessibleInterface(&Controls().m_sldPosition);
        ASSERT_NE(pSlider->valueInterface(), nullptr);
        EXPECT_EQ(pSlider->valueInterface()->currentValue().toInt(), nLine);
        EXPECT_EQ(m_frame.m_nLineCount, static_cast<uint32_t>(nLine));
        EXPECT_EQ(NewestLineNumber(), nLine);
        EXPECT_EQ(g_wLineStore[0][0], 1) << "every line before it";
        EXPECT_EQ(g_dwLineNumber[0], 1u);
        if (!Controls().m_btnPlay.isChecked())
            Controls().m_btnPlay.click(); // paused at the end of the last
        AsFastAsPossible();
        Fetch();
        EXPECT_EQ(m_frame.m_nLineCount, 3000u);
        EXPECT_EQ(m_frame.m_streamStats.Lines(), static_cast<uint64_t>(3000 - nLine));
    }
}

// The view, the oscilloscope, the cursor and the counters after a paused seek
// show the recording's lines at the new place and nothing else: none of what
// the store held before, no slot of 65,535 with an old length and number.
TEST_F(RecordingPlaybackTest, APausedSeekShowsOnlyTheRecordingsLinesThere) {
    m_frame.resize(1280, 800);
    m_frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_frame));
    ASSERT_TRUE(Open({Write("a.dat", Lines(5001))})) << Message();
    AsFastAsPossible();
    Fetch();                      // the store full of lines up to 5,000
    Controls().m_btnPlay.click(); // pause
    Controls().m_sldPosition.setValue(150);
    EXPECT_EQ(Readout(), "Line 150 of 5,000");
    EXPECT_EQ(m_frame.m_nLineCount, 150u);
    for (int nBack = 0; nBack < LINE_STORE_SLOTS; ++nBack) {
        const int nSlot = SlotBack(m_frame.m_nLineIndex, nBack);
        if (nBack < 150) {
            ASSERT_EQ(g_dwLineNumber[nSlot], 150u - nBack);
            ASSERT_EQ(g_nLineLength[nSlot], kLineSamples);
            ASSERT_EQ(g_wLineStore[nSlot][0], 150 - nBack);
        } else {
            ASSERT_EQ(g_nLineLength[nSlot], 0) << "slot " << nSlot << " holds no line";
            ASSERT_NE(g_dwLineNumber[nSlot] % 100, 0u) << "and no number is marked";
        }
    }
    CChildView& view = m_frame.m_wndView;
    view.repaint();
    const auto CursorAt = [&](int nRowsUp) {
        QTest::mouseMove(&view, {(view.width() - 512) / 2 + 1, view.height() - 1 - nRowsUp});
        return m_frame.m_wndCursorReadout.accessibleDescription().toStdString();
    };
    EXPECT_EQ(CursorAt(0), "Pixel 1, line 150: 64");
    EXPECT_EQ(CursorAt(149), "Pixel 1, line 1: 64");
    EXPECT_EQ(CursorAt(150), "") << "above line 1: nothing";
}

TEST_F(RecordingPlaybackTest, AClickOnTheSlidersTrackMovesAPage) {
    m_frame.resize(1280, 800);
    m_frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_frame));
    ASSERT_TRUE(Open({Write("a.dat", Lines(5001))})) << Message();
    Controls().m_btnPlay.click(); // pause
    QSlider& slider = Controls().m_sldPosition;
    EXPECT_EQ(slider.pageStep(), m_frame.m_wndView.height() - 15) << "the rows of lines shown";
    EXPECT_GT(slider.pageStep(), 100);
    QTest::mouseClick(&slider, Qt::LeftButton, {}, {slider.width() - 3, slider.height() / 2});
    EXPECT_EQ(slider.value(), 1 + slider.pageStep());
    EXPECT_EQ(Readout(), "Line " + GroupedNumber(1 + slider.pageStep()) + " of 5,000");
}

// The device as it was: open and capturing in image by image, or closed.
TEST_F(RecordingPlaybackTest, CloseReturnsToTheDeviceAsItWas) {
    Click(ID_DRIVER_INIT);
    Click(ID_USB_OPEN);
    Click(ID_IMAGE_BY_IMAGE);
    Click(ID_START_CAPTURE);
    m_fake.ClearCalls();
    ASSERT_TRUE(Open({Write("a.dat", Lines(4))}));
    EXPECT_FALSE(m_frame.FetchesFromDevice());
    EXPECT_EQ(m_frame.m_nFetchMode, FETCH_ALL_READY_DATA);
    AsFastAsPossible();
    Fetch();
    EXPECT_EQ(m_frame.m_streamStats.Lines(), 2u);
    Click(ID_CLOSE_RECORDING);
    EXPECT_EQ(m_fake.Calls(), (std::vector<std::string>{"TORVStop()", "TORVStart()"}));
    EXPECT_TRUE(m_frame.FetchesFromDevice());
    EXPECT_EQ(m_frame.m_nFetchMode, FETCH_IMAGE_BY_IMAGE);
    EXPECT_TRUE(m_frame.CommandButton(ID_IMAGE_BY_IMAGE)->isChecked());
    EXPECT_TRUE(m_frame.m_wndView.m_bTimerRunning);
    EXPECT_EQ(m_frame.m_streamStats.Lines(), 0u);
    EXPECT_FALSE(Controls().isVisibleTo(&m_frame));

    Click(ID_USB_CLOSE);
    ASSERT_TRUE(Open({Write("a.dat", Lines(4))}));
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
    ASSERT_TRUE(Open({Write("a.dat", Lines(4))}));
    m_fake.SetDefault("TORVGetDeviceState", FakeReply::Value(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Message() == "Device disconnected."; }, 5000));
    EXPECT_TRUE(m_frame.m_wndView.m_bTimerRunning) << "the recording goes on";
    AsFastAsPossible();
    Fetch();
    EXPECT_EQ(m_frame.m_streamStats.Lines(), 2u);
    m_fake.ClearCalls();
    Click(ID_CLOSE_RECORDING);
    EXPECT_FALSE(m_frame.m_wndView.m_bTimerRunning);
    const auto calls = m_fake.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "TORVStart()"), 0);
}

// A file cut short after the recording was read through stops the playback
// where its lines end, says why, and shows "Play" again.
TEST_F(RecordingPlaybackTest, AFileCutShortWhilePlayingStopsItAndSaysWhy) {
    std::filesystem::create_directory(g_strAppFolder + "cut");
    const std::vector<uint16_t> samples = Lines(301);
    const std::size_t nPerFile = 100 * (kLineSamples + 2);
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i)
        files.push_back(
            Write("cut/2026.12.14_9.5." + std::to_string(i) + ".dat",
                  {samples.begin() + static_cast<std::ptrdiff_t>(i * nPerFile),
                   i == 2 ? samples.end()
                          : samples.begin() + static_cast<std::ptrdiff_t>((i + 1) * nPerFile)}));
    ASSERT_TRUE(Open({g_strAppFolder + "cut"})) << Message();
    EXPECT_EQ(Readout(), "Line 1 of 300");
    std::filesystem::resize_file(files[1], 1000);
    AsFastAsPossible();
    Fetch(); // up to the end of the first file
    Fetch(); // the second, cut short
    ASSERT_TRUE(QTest::qWaitFor([&] { return Message().rfind("Playback stopped", 0) == 0; }, 5000))
        << Message();
    EXPECT_EQ(Message(), "Playback stopped at line 99: " + files[1] +
                             " was cut short after the recording was opened: 1,000 bytes of the "
                             "51,600 it had");
    EXPECT_EQ(Controls().m_btnPlay.text().toStdString(), "Play");
    EXPECT_FALSE(Controls().m_btnPlay.isChecked());
    EXPECT_EQ(Readout(), "Line 99 of 300") << "the lines the first file holds whole";
    EXPECT_NE(
        QString::fromStdWString(DebugText()).toStdString().find("Playback stopped at line 99"),
        std::string::npos);
}

// Each event once its line count is framed, after a seek those from there on,
// and the journal's rate as x1.
TEST_F(RecordingPlaybackTest, TheJournalsEventsComeInTheDebugTextAtTheirLine) {
    const std::string strPath = Write("2026.12.14_9.5.0.dat", Lines(3001));
    WriteJournal(strPath, {{0, "started"}, {4, "gain high"}, {2000, "supply low"}, {3000, "end"}});
    const auto Events = [this] {
        const std::wstring strText = DebugText();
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
    ASSERT_TRUE(Open({strPath}));
    EXPECT_DOUBLE_EQ(m_frame.RecordingPlayer()->LineRate(), 1000) << "3000 lines in 3 s";
    EXPECT_EQ(Events(), std::vector<std::string>{Line(0, 0, "started")});

    Controls().m_sldPosition.setValue(3); // lines 1 to 3 whole: nothing new
    EXPECT_EQ(Events().size(), 1u);
    Controls().m_sldPosition.setValue(4);
    EXPECT_EQ(Events().back(), Line(4, 1, "\"gain high\"")) << "line 4 shown: 4 lines whole";

    Controls().m_sldPosition.setValue(1990);
    AsFastAsPossible();
    Fetch();
    EXPECT_EQ(Events(),
              (std::vector<std::string>{Line(0, 0, "started"), Line(4, 1, "\"gain high\""),
                                        Line(2000, 2, "\"supply low\""), Line(3000, 3, "end")}));
}

// Events past the recording or out of order tell nothing of its pace: it
// plays at the default rate and says why; the events are still shown, marked.
TEST_F(RecordingPlaybackTest, AJournalWhoseLinesCannotBeIsNotUsedForThePace) {
    const struct {
        const char* szWhat;
        std::vector<std::pair<uint64_t, std::string>> events;
        std::string strProblem;
    } kCases[] = {
        {"the largest count",
         {{0, "a"}, {18446744073709551615u, "b"}, {2432, "c"}},
         "line 2: event at line 18,446,744,073,709,551,615, past the recording's 2,432 lines"},
        {"past the end",
         {{0, "a"}, {9000000, "b"}},
         "line 2: event at line 9,000,000, past the "
         "recording's 2,432 lines"},
        {"out of order",
         {{0, "a"}, {2000, "b"}, {1000, "c"}, {2432, "d"}},
         "line 3: event at line 1,000, written after one at line 2,000"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szWhat);
        std::filesystem::create_directory(g_strAppFolder + c.szWhat);
        const std::string strPath =
            Write(std::string(c.szWhat) + "/2026.12.14_9.5.0.dat", Lines(2433));
        WriteJournal(strPath, c.events, 1);
        ASSERT_TRUE(Open({strPath})) << Message();
        EXPECT_DOUBLE_EQ(m_frame.RecordingPlayer()->LineRate(), PLAYBACK_NOMINAL_LINE_RATE);
        EXPECT_EQ(Message(), "Playing " + strPath +
                                 ": 2,432 lines at 1,000 lines/s, the journal telling no pace: "
                                 "journal " +
                                 JournalPathFor(strPath).string() + " " + c.strProblem);
        const CliRun inspect = RunCommand({"inspect", strPath});
        EXPECT_EQ(inspect.nStatus, EXIT_FAILED);
        EXPECT_EQ(inspect.strErr, "vazi-cli: out of place: journal " +
                                      JournalPathFor(strPath).string() + " " + c.strProblem + "\n");
        AsFastAsPossible();
        Fetch();
        EXPECT_EQ(Readout(), "Line 2,432 of 2,432, the end") << "it plays to its end";
        EXPECT_NE(QString::fromStdWString(DebugText())
                      .toStdString()
                      .find("  (out of place: " + c.strProblem + ")"),
                  std::string::npos);
        Click(ID_CLOSE_RECORDING);
    }
}
