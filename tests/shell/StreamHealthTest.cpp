// The stream health figures through the frame's widgets: the status bar's
// sections, the warnings in the message pane, the "Stream health" window.
#include "EventWait.h"
#include "FakeTorv.h"
#include "LocalTime.h"
#include "MainFrame.h"
#include "TempFolder.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

// Fixed local time handed to the frame, so every timestamped warning reads 09:05:00 and a
// recording file is named 2026.1.14_9.5.0.dat.
std::tm NineOFive() {
    return LocalTm(2026, 1, 14, 9, 5);
}

// The fetches' clock: each arrival is a second after the last.
std::chrono::steady_clock::time_point g_now = std::chrono::steady_clock::now();
// Gives back the shared g_now instead of the real clock, so the rates depend only on how often
// Arrive moves it on, not on how fast the test runs.
std::chrono::steady_clock::time_point Now() {
    return g_now;
}

// Lines framed by markers, as the all-ready stream brings them: each line
// ends at the next one's marker.
std::vector<uint16_t> LinesOf(const std::vector<int>& lengths, bool bFirst) {
    std::vector<uint16_t> stream;
    // Only the first chunk opens with the marker pair. Later chunks go on after the previous
    // chunk's closing marker, so a line spanning two Arrive calls is still measured from marker to
    // marker.
    if (bFirst)
        stream.insert(stream.end(), {0xAAAA, 0x5555});
    for (int nLength : lengths) {
        // Each line is nLength copies of the sample 7, then the marker pair that closes it. For
        // example, {512, 300} as the first chunk gives a marker, 512 sevens, a marker, 300 sevens
        // and a marker.
        stream.insert(stream.end(), static_cast<std::size_t>(nLength), 7);
        stream.insert(stream.end(), {0xAAAA, 0x5555});
    }
    return stream;
}

} // namespace

// The fixture owns a fake device API and a main frame built on it. m_fake is declared first, so it
// is constructed before the frame takes its API and is destroyed after the frame.
class StreamHealthTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both clocks are injected before any test step, so each message and file name depends
        // only on the fixed time and on g_now.
        m_frame.m_pfnLocalTime = &NineOFive;
        m_frame.m_pfnNow = &Now;
    }
    // Runs the command through the frame's own action, as a toolbar click would.
    void Click(int nId) { m_frame.CommandButton(nId)->trigger(); }
    void Arrive(const std::vector<int>& lengths) {
        // The marker flag is true only on the first call; m_bStreamStarted then keeps later calls
        // from opening a second, empty line.
        m_fake.AppendStream(LinesOf(lengths, !m_bStreamStarted));
        m_bStreamStarted = true;
        // The clock moves before the fetch, so each Arrive counts as one more second of arrivals.
        g_now += std::chrono::seconds(1);
        m_frame.FetchAllReadyData();
    }
    bool m_bStreamStarted = false;
    std::string Message() const { return m_frame.statusBar()->currentMessage().toStdString(); }
    CStreamHealthBar& Bar() { return m_frame.m_wndStreamHealthBar; }

    CFakeTorv m_fake;
    CMainFrame m_frame{m_fake.Api()};
};

TEST_F(StreamHealthTest, SectionsShowTheLastSecondAndTheRecordingWhileItRuns) {
    m_frame.resize(1600, 800); // room for every section
    m_frame.show();
    // Four lines arrive in one fetch: 512, 512, 300 and 256 samples.
    Arrive({512, 512, 300, 256});
    m_frame.OnStreamHealthSecond(0.5);
    // Four lines over the 0.5 passed to OnStreamHealthSecond read as 8 lines/s. About 1.6 k
    // samples of 2 bytes each are far below 0.05 MB/s, so the figure rounds to 0.0.
    EXPECT_EQ(Bar().m_btnRate.text().toStdString(), "8 lines/s, 0.0 MB/s");
    // Of these lengths only 300 counts as odd, because 256 and 512 are the lengths the window
    // tallies. The section names the length of the last odd line.
    EXPECT_EQ(Bar().m_btnOddLines.text().toStdString(), "Odd lines: 1 (last 300 samples)");
    EXPECT_EQ(Bar().m_btnOddLines.accessibleName(), Bar().m_btnOddLines.text());
    // The recording sections stay hidden while no recording runs.
    EXPECT_FALSE(Bar().m_btnRecorded.isVisible());
    EXPECT_FALSE(Bar().m_btnFreeSpace.isVisible());

    const CTempFolder temp;
    const std::filesystem::path& folder = temp.Path();
    // The folder gets a trailing slash because the file name is appended to it directly, as the
    // expected message in the waiting-recorder test shows.
    g_strAppFolder = folder.string() + "/";
    Click(ID_WRITE_FILES);
    Arrive({512});
    m_frame.WaitForRecorder(); // what reached the file is shown
    m_frame.OnStreamHealthSecond(1);
    EXPECT_TRUE(Bar().m_btnRecorded.isVisible());
    // One marker of 2 samples plus 512 samples makes 514 samples of 2 bytes, which is 1028 bytes
    // and shows as 1.03 kB.
    EXPECT_EQ(Bar().m_btnRecorded.text().toStdString(), "Written 1.03 kB in 1 file")
        << "a marker and 512 samples";
    EXPECT_TRUE(Bar().m_btnFreeSpace.text().startsWith("Free "));
    EXPECT_TRUE(Bar().m_btnFreeSpace.text().contains(", lasts "));
    // The second click ends the recording, and the next second's update hides its section.
    Click(ID_WRITE_FILES);
    m_frame.OnStreamHealthSecond(1);
    EXPECT_FALSE(Bar().m_btnRecorded.isVisible());
}

TEST_F(StreamHealthTest, ANarrowWindowKeepsTheRateAndRoomForTheMessagesAndTipsTellAll) {
    const CTempFolder temp;
    const std::filesystem::path& folder = temp.Path();
    g_strAppFolder = folder.string() + "/";
    m_frame.show();
    Click(ID_WRITE_FILES);
    // One whole line and one odd 300-sample line give every section its text before the widths are
    // tried.
    Arrive({512, 300});
    m_frame.OnStreamHealthSecond(1);
    struct Case {
        int nWidth;
        bool bOddLines, bFreeSpace, bRecorded;
    };
    // The sections drop out in a fixed order as the width shrinks. At 1280 the recorded section
    // goes, at 1000 free space goes too, and at 800 only the device state and the rate remain.
    for (const Case& c : {Case{1600, true, true, true}, Case{800, false, false, false},
                          Case{1000, true, false, false}, Case{1280, true, true, false}}) {
        SCOPED_TRACE(c.nWidth);
        m_frame.resize(c.nWidth, 700);
        QCoreApplication::processEvents(); // the resize, then the layout it asks for
        QCoreApplication::processEvents();
        EXPECT_TRUE(Bar().m_btnDeviceState.isVisible());
        EXPECT_TRUE(Bar().m_btnRate.isVisible());
        EXPECT_EQ(Bar().m_btnOddLines.isVisible(), c.bOddLines);
        EXPECT_EQ(Bar().m_btnFreeSpace.isVisible(), c.bFreeSpace);
        EXPECT_EQ(Bar().m_btnRecorded.isVisible(), c.bRecorded);
        // Wherever the bar is laid out, it starts at least 300 pixels from the left, so the
        // message pane before it is never squeezed out.
        EXPECT_GE(Bar().geometry().left(), 300) << "the message pane keeps its room";
    }
    // Every section's text must also be in the rate section's tooltip, so hidden sections can
    // still be read there.
    const QString tip = Bar().m_btnRate.toolTip();
    for (const QToolButton* pSection :
         {&Bar().m_btnRate, &Bar().m_btnOddLines, &Bar().m_btnRecorded, &Bar().m_btnFreeSpace})
        EXPECT_TRUE(tip.contains(pSection->text())) << pSection->text().toStdString();
    Click(ID_WRITE_FILES);
}

TEST_F(StreamHealthTest, WarningsShowOnceUntilTheirConditionClears) {
    Click(ID_USB_OPEN); // the view's timer runs
    Click(ID_START_CAPTURE);
    // One second without data is not yet a warning.
    m_frame.OnStreamHealthSecond(1);
    EXPECT_EQ(Message(), "Ready");
    m_frame.OnStreamHealthSecond(1);
    // The second data-less second while capturing brings the warning, stamped with the fixed time.
    EXPECT_EQ(Message(), "09:05:00 No data for 2 s while capturing");
    // The pane is reset by hand so the test can check that a third silent second does not repeat
    // the warning.
    m_frame.statusBar()->showMessage("Ready");
    m_frame.OnStreamHealthSecond(1);
    EXPECT_EQ(Message(), "Ready") << "once while nothing arrives";

    // Two whole lines make the clean stretch that the odd line below is measured against.
    Arrive({512, 512});
    m_frame.OnStreamHealthSecond(1);
    // This 512-sample line is clean; the 100-sample line after it is the odd one that the warning
    // names.
    Arrive({512, 100});
    m_frame.OnStreamHealthSecond(1);
    EXPECT_EQ(Message(), "09:05:00 Odd lines after a clean stretch (last 100 samples)");

    // A nonzero count of lines for a capture to file marks the frame as capturing to file. No
    // fetches happen then, so two silent seconds raise no warning.
    m_frame.m_nCaptureToFileLines = 50;
    m_frame.statusBar()->showMessage("Ready");
    m_frame.OnStreamHealthSecond(1);
    m_frame.OnStreamHealthSecond(1);
    EXPECT_EQ(Message(), "Ready") << "nothing is fetched during a capture to file";
    // The count is reset so the stop below runs as an ordinary capture.
    m_frame.m_nCaptureToFileLines = 0;

    Click(ID_STOP_CAPTURE);
    m_frame.OnStreamHealthSecond(1);
    m_frame.OnStreamHealthSecond(1);
    EXPECT_EQ(Message(), "Ready") << "no data is expected after Stop Capture";
}

// The message pane says "Ready" again once the warning's cause has gone;
// what was said since is left alone.
TEST_F(StreamHealthTest, AWarningGoesWhenItsConditionClears) {
    // Each case gives a label for the trace, an action that removes the warning's cause, and the
    // pane text expected one second later.
    struct Case {
        const char* szWhat;
        std::function<void()> clear;
        const char* szAfter;
    };
    const Case cases[] = {
        {"data arrives", [this] { Arrive({512}); }, "Ready"},
        {"capture stopped", [this] { Click(ID_STOP_CAPTURE); }, "Ready"},
        {"device closed", [this] { Click(ID_USB_CLOSE); }, "Ready"},
        {"something said since",
         [this] {
             // This message is shown after the warning, so the arriving data must leave it in
             // place instead of putting back "Ready".
             m_frame.ShowMessage("Set Gain failed.");
             Arrive({512});
         },
         "Set Gain failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // Every case opens the device and starts a capture again, so each one raises its own fresh
        // warning.
        Click(ID_USB_OPEN);
        Click(ID_START_CAPTURE);
        m_frame.OnStreamHealthSecond(1);
        m_frame.OnStreamHealthSecond(1);
        ASSERT_EQ(Message(), "09:05:00 No data for 2 s while capturing");
        // The status bar's tooltip carries the same warning as the pane.
        EXPECT_EQ(m_frame.statusBar()->toolTip(), "09:05:00 No data for 2 s while capturing");
        c.clear();
        m_frame.OnStreamHealthSecond(1);
        EXPECT_EQ(Message(), c.szAfter);
        // Closing the device and letting one more second pass end the case, so the next case
        // starts from no warning.
        Click(ID_USB_CLOSE);
        m_frame.OnStreamHealthSecond(1);
    }
}

// A folder where no file can be made: the whole reason in the message pane's
// tip and the debug text, said once; the check stays on and the status bar
// says that recording waits and why, until a file opens.
TEST_F(StreamHealthTest, RecordingThatCannotCreateAFileSaysItWaitsAndWhy) {
    const CTempFolder temp;
    const std::filesystem::path& folder = temp.Path();
    // The subfolder does not exist, so creating the file fails with "No such file or directory".
    g_strAppFolder = (folder / "not-yet").string() + "/";
    m_frame.show();
    Click(ID_WRITE_FILES);
    // Two arrivals make the writer try twice; the reason must still be said only once.
    Arrive({512});
    m_frame.WaitForRecorder(); // the writer has tried and waits
    Arrive({512});
    m_frame.WaitForRecorder();
    m_frame.OnStreamHealthSecond(1);

    // The expected text holds the folder, the file name derived from the fixed local time, and the
    // system's reason.
    const std::string strSaid = "Cannot create recording file " + g_strAppFolder +
                                "2026.1.14_9.5.0.dat: No such file or directory. "
                                "Recording waits and tries again.";
    EXPECT_EQ(Message(), strSaid);
    EXPECT_EQ(m_frame.statusBar()->toolTip().toStdString(), strSaid);
    const std::wstring strText =
        m_frame.m_wndTerminalView.m_wndDialogTerminal.m_dlgTerminal.m_wndTextBox.GetText();
    // The message stands in the debug text as a whole line ending in CR LF.
    EXPECT_NE(strText.find(QString::fromStdString(strSaid + "\r\n").toStdWString()),
              std::wstring::npos);
    // The first and the last occurrence are at the same position only when the text holds it
    // exactly once.
    EXPECT_EQ(strText.find(QString::fromStdString(strSaid).toStdWString()),
              strText.rfind(QString::fromStdString(strSaid).toStdWString()))
        << "said once, not at every try";
    // The recording command stays checked while the writer waits.
    EXPECT_TRUE(m_frame.CommandButton(ID_WRITE_FILES)->isChecked());
    EXPECT_TRUE(Bar().m_btnFreeSpace.isVisible());
    // While the writer waits, the free-space section carries the waiting reason instead of the
    // free space.
    EXPECT_EQ(Bar().m_btnFreeSpace.text().toStdString(),
              "Recording waits: No such file or directory");
    EXPECT_TRUE(Bar().m_btnRate.toolTip().contains("Recording waits: No such file or directory"));

    // Now that the folder exists, the next attempt can create the file.
    std::filesystem::create_directory(folder / "not-yet");
    Arrive({512});
    // The writer tries again by itself and creates the file.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // PollRecorder is called on each try of qWaitFor, so the frame picks up the writer's
            // state. The wait ends once no open error is left, or after 10 s.
            m_frame.PollRecorder();
            return m_frame.m_nRecordOpenError == 0;
        },
        10000));
    m_frame.OnStreamHealthSecond(1);
    EXPECT_TRUE(Bar().m_btnFreeSpace.text().startsWith("Free "));
    Click(ID_WRITE_FILES);
}

// The monitor thread's state code, as the operator and a screen reader read
// it, in the status bar and the "Stream health" window.
TEST_F(StreamHealthTest, DeviceStateShowsInTheStatusBarAndTheWindow) {
    m_frame.show();
    // The lambda joins the accessible name and description the way a screen reader announces them.
    const auto heard = [](QWidget& widget) {
        QAccessibleInterface* pWidget = QAccessible::queryAccessibleInterface(&widget);
        return (pWidget->text(QAccessible::Name) + ": " + pWidget->text(QAccessible::Description))
            .toStdString();
    };
    // From now on the fake answers every state query with code 2.
    m_fake.SetDefault("TORVGetDeviceState", FakeReply::Value(2));
    // The state is polled off the main thread, so the test waits until the section shows it.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Bar().m_btnDeviceState.text() == "Open"; }, kEventWaitMs));
    EXPECT_EQ(heard(Bar().m_btnDeviceState), "Device state: Open");
    EXPECT_TRUE(Bar().m_btnDeviceState.isVisible());
    // The rate section's tooltip opens with the device state line.
    EXPECT_TRUE(Bar().m_btnRate.toolTip().startsWith("Device state: Open\n"));
    m_frame.ShowStreamHealthWindow();
    CStreamHealthWindow& window = *m_frame.StreamHealthWindow();
    EXPECT_EQ(window.m_lblDeviceState.text(), "Device state: Open");
    EXPECT_EQ(heard(window.m_lblDeviceState), "Device state: Open");

    // Each other state code is set in turn, and the window's label must follow each one.
    const std::pair<int, const char*> states[] = {
        {0, "Not initialised"}, {1, "Closed"}, {3, "Capturing"}, {4, "Writing to file"}};
    for (const auto& state : states) {
        const char* szText = state.second;
        m_fake.SetDefault("TORVGetDeviceState", FakeReply::Value(state.first));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return Bar().m_btnDeviceState.text() == szText; }, kEventWaitMs));
        EXPECT_EQ(heard(window.m_lblDeviceState), std::string("Device state: ") + szText);
    }
}

TEST_F(StreamHealthTest, StartCaptureCountsFromZero) {
    // Two 100-sample lines arrive before the capture, so both count as odd until Start Capture
    // resets the counts.
    Arrive({100, 100});
    m_frame.OnStreamHealthSecond(1);
    Click(ID_START_CAPTURE);
    m_frame.OnStreamHealthSecond(1);
    EXPECT_EQ(Bar().m_btnOddLines.text().toStdString(), "Odd lines: 0");
    // After the reset, only the one second just reported is in the history.
    EXPECT_EQ(m_frame.m_streamStats.HistorySize(), 1);

    // From now on TORVStart fails, so the click below does not start a capture.
    m_fake.SetDefault("TORVStart", FakeReply::Fail());
    // One more odd line arrives, so a reset here would show as a count of 0 instead of 1.
    Arrive({100});
    Click(ID_START_CAPTURE);
    EXPECT_EQ(m_frame.m_streamStats.OddLines(), 1u) << "a start that failed resets nothing";
}

TEST_F(StreamHealthTest, AClickOnASectionShowsTheWindowWithItsFigures) {
    m_frame.show();
    // Three 512-sample lines and one of 700 arrive, giving the window's length counts their
    // values.
    Arrive({512, 512, 512, 700});
    m_frame.OnStreamHealthSecond(1);
    ASSERT_EQ(m_frame.StreamHealthWindow(), nullptr) << "made when first asked for";
    QTest::mouseClick(&Bar().m_btnOddLines, Qt::LeftButton);
    CStreamHealthWindow* pWindow = m_frame.StreamHealthWindow();
    ASSERT_NE(pWindow, nullptr);
    EXPECT_TRUE(pWindow->isVisible());
    EXPECT_EQ(pWindow->windowTitle(), "Stream health");
    EXPECT_EQ(pWindow->m_wndLines.accessibleName(), "Lines per second over the last 60 seconds");
    EXPECT_EQ(pWindow->m_wndBytes.accessibleName(), "MB/s over the last 60 seconds");
    EXPECT_EQ(pWindow->m_wndLengths.accessibleName(), "Line lengths since capture started");
    // The description lists the counts per accepted length, followed by the odd-lines text.
    EXPECT_EQ(pWindow->m_wndLengths.accessibleDescription().toStdString(),
              "0 lines of 256 samples, 3 of 512; Odd lines: 1 (last 700 samples)");

    Arrive({512, 512});
    m_frame.OnStreamHealthSecond(1);
    // The first second brought 4 lines and this one brought 2, so now is 2 and the minute's range
    // is 2 to 4.
    EXPECT_EQ(pWindow->m_wndLines.accessibleDescription().toStdString(),
              "now 2 lines/s; in the last minute 2 to 4")
        << "refreshed each second";

    QTest::mouseClick(&pWindow->m_btnClose, Qt::LeftButton);
    EXPECT_FALSE(pWindow->isVisible());
    // A click on another section shows the same window object again.
    QTest::mouseClick(&Bar().m_btnRate, Qt::LeftButton);
    EXPECT_EQ(m_frame.StreamHealthWindow(), pWindow) << "shown again as it was";
    EXPECT_TRUE(pWindow->isVisible());

    // The window is the frame's own: it goes with it, and the program's event
    // loop ends when the frame closes with the window open.
    QTimer::singleShot(0, &m_frame, [this] { m_frame.close(); });
    // If the loop has not ended within 10 s, the guard ends it with code 1.
    QTimer guard;
    guard.callOnTimeout([] { QCoreApplication::exit(1); });
    guard.start(10000);
    // exec returns 0 only when closing the frame ended the event loop by itself.
    EXPECT_EQ(QApplication::exec(), 0) << "the window kept the program running";
    EXPECT_FALSE(pWindow->isVisible());
}
