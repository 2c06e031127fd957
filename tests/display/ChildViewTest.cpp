// The view as a widget: its paint, its timer and the messages it sends the
// frame as events.
#include "ChildView.h"
#include "AcqEvent.h"
#include "Acquisition.h"
#include "FakeTorv.h"
#include "LineStoreFill.h"
#include "ViewPainter.h"

#include <QCoreApplication>
#include <QTimerEvent>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Stands in for the frame's window: records the private messages it receives.
class CMessageSink : public QObject {
public:
    // Tests the view's painting against CViewPainter's off-screen picture, its acquisition timer,
    // and the AcqMessage events that it and CFrameEventPoster post to the frame. CMessageSink
    // stands in for the frame and records each message together with the thread that handled it,
    // and CCountingView counts paints. The fixture fills 300 slots, points the acquisition at the
    // poster and the view at the acquisition. Posted messages reach the sink only when a test
    // flushes them with sendPostedEvents.
    bool event(QEvent* pEvent) override {
        // AcqMessageOf yields nothing for events that are not acquisition messages, and those fall
        // through to QObject's own handling.
        if (const auto nMessage = AcqMessageOf(*pEvent)) {
            m_messages.push_back(*nMessage);
            m_threads.push_back(std::this_thread::get_id());
            // Returning true marks the message as handled.
            return true;
        }
        return QObject::event(pEvent);
    }
    std::vector<AcqMessage> m_messages;
    std::vector<std::thread::id> m_threads;
};

class CCountingView : public CChildView {
public:
    int m_nPaints = 0;

protected:
    // Counts every paint before drawing, so tests can tell whether a tick queued a repaint.
    void paintEvent(QPaintEvent* pEvent) override {
        ++m_nPaints;
        CChildView::paintEvent(pEvent);
    }
};

class ChildViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearLineStore();
        for (int s = 0; s < 300; ++s)
            PutFlatLine(s, 400, static_cast<uint16_t>(s * 200), s % 100 == 0 ? s + 100u : 1u);
        acq.m_nLineIndex = 300;
        // Messages the acquisition posts go through the poster to the sink.
        acq.m_hFrameWnd = &poster;
        view.m_pFrame = &acq;
        view.resize(600, 300);
    }
    // Calls OnTimer directly, as the timer would, without waiting for it to fire.
    void Tick(int nTicks) {
        for (int i = 0; i < nTicks; ++i)
            view.OnTimer(ACQ_TIMER_ID);
    }

    CFakeTorv fake;
    CAcquisition acq{fake.Api()};
    CViewPainter painter;
    CMessageSink sink;
    CFrameEventPoster poster{&sink};
    CCountingView view;
};

TEST_F(ChildViewTest, WindowShowsTheOffScreenPicture) {
    for (int bOscilloscope : {0, 1}) {
        SCOPED_TRACE(bOscilloscope);
        acq.m_bOscilloscope = bOscilloscope;
        const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, painter.Render(&acq, view.m_nDisplaySize, QSize(600, 300)));
        // A finished paint leaves the painting flag cleared.
        EXPECT_EQ(view.m_bPainting, 0);
    }
    // A paint that finds another one drawing leaves it alone.
    view.m_bPainting = 1;
    // A paint that finds m_bPainting already set leaves the flag as it was.
    view.grab();
    EXPECT_EQ(view.m_bPainting, 1);
}

TEST_F(ChildViewTest, TickRepaintsOnlyWhenLinesArrived) {
    view.show();
    QCoreApplication::processEvents();
    const int nPaints = view.m_nPaints;
    // The fake has nothing in its stream yet, so the ticks fetch no lines and queue no repaint.
    Tick(20); // a fetch that brings nothing
    QCoreApplication::processEvents();
    EXPECT_EQ(view.m_nPaints, nPaints);

    // Once this stream is fetched, the 20 ticks cause exactly one repaint.
    fake.AppendStream({0xAAAA, 0x5555, 1, 2, 0xAAAA, 0x5555});
    Tick(20);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.m_nPaints, nPaints + 1);
}

TEST_F(ChildViewTest, TimerStartsOnceAndStopKeepsTheCounts) {
    view.StartAcqTimer();
    EXPECT_EQ(view.m_bTimerRunning, 1);
    ASSERT_TRUE(view.m_acqTimer.isActive());
    // A 10 ms precise timer.
    EXPECT_EQ(view.m_acqTimer.interval(), 10);
    EXPECT_EQ(view.m_acqTimer.timerType(), Qt::PreciseTimer);
    const int nTimerId = view.m_acqTimer.timerId();
    // A second start keeps the running timer instead of creating another one.
    view.StartAcqTimer();
    EXPECT_EQ(view.m_acqTimer.timerId(), nTimerId);

    // The timer's own event is tick 1 of the view.
    QTimerEvent tick(nTimerId);
    // Each of the timer's own events counts as one fetch tick and one update tick.
    QCoreApplication::sendEvent(&view.m_acqTimer, &tick);
    QCoreApplication::sendEvent(&view.m_acqTimer, &tick);
    EXPECT_EQ(view.m_nFetchTicks, 2);
    EXPECT_EQ(view.m_nUpdateTicks, 2);

    // Stopping clears the flag and keeps the counts. A second stop leaves the flag at 0.
    view.StopAcqTimer();
    EXPECT_EQ(view.m_bTimerRunning, 0);
    EXPECT_FALSE(view.m_acqTimer.isActive());
    EXPECT_EQ(view.m_nFetchTicks, 2);
    view.StopAcqTimer();
    EXPECT_EQ(view.m_bTimerRunning, 0);
}

TEST_F(ChildViewTest, MessagesReachTheFrameAsQueuedEvents) {
    acq.m_bUpdateEverySecond = 1;
    // With m_bUpdateEverySecond set, 100 ticks post five WM_ACQ_COUNTERS and then one
    // WM_ACQ_SECOND_UPDATE, all held in the queue until flushed.
    Tick(100);
    EXPECT_TRUE(sink.m_messages.empty()); // queued, not sent
    QCoreApplication::sendPostedEvents(&sink);
    const std::vector<AcqMessage> expected = {WM_ACQ_COUNTERS, WM_ACQ_COUNTERS,
                                              WM_ACQ_COUNTERS, WM_ACQ_COUNTERS,
                                              WM_ACQ_COUNTERS, WM_ACQ_SECOND_UPDATE};
    EXPECT_EQ(sink.m_messages, expected);
}

TEST(AcqEvent, NumbersAreTheEventTypes) {
    for (AcqMessage n :
         {WM_ACQ_REFRESH_TERMINAL, WM_ACQ_COUNTERS, WM_ACQ_AUTO_UPDATE, WM_ACQ_SECOND_UPDATE}) {
        const CAcqEvent event(n);
        // Each message's event type is QEvent::User plus its number, and AcqMessageOf maps the
        // event back to the message.
        EXPECT_EQ(static_cast<int>(event.type()), QEvent::User + static_cast<int>(n));
        EXPECT_EQ(AcqMessageOf(event), n);
    }
    // User offsets that match no message, and non-user events, map to nothing.
    EXPECT_FALSE(AcqMessageOf(QEvent(static_cast<QEvent::Type>(QEvent::User + 499))));
    EXPECT_FALSE(AcqMessageOf(QEvent(static_cast<QEvent::Type>(QEvent::User + 504))));
    EXPECT_FALSE(AcqMessageOf(QEvent(QEvent::Timer)));
}

TEST(AcqEvent, PostedFromAnotherThreadArriveOnTheFramesThread) {
    CMessageSink sink;
    CFrameEventPoster poster(&sink);
    // Both messages are posted from a worker thread, yet they are handled on the test's thread, in
    // posting order, when posted events are flushed.
    std::thread([&] {
        poster.PostFrameMessage(WM_ACQ_SECOND_UPDATE);
        poster.PostFrameMessage(WM_ACQ_AUTO_UPDATE);
    }).join();
    QCoreApplication::sendPostedEvents(&sink);
    EXPECT_EQ(sink.m_messages, (std::vector<AcqMessage>{WM_ACQ_SECOND_UPDATE, WM_ACQ_AUTO_UPDATE}));
    EXPECT_EQ(sink.m_threads, (std::vector<std::thread::id>(2, std::this_thread::get_id())));
}

TEST(AcqEvent, TextsArrivingFasterThanTheWindowTakesThemAreJoinedNewestKept) {
    CMessageSink sink;
    CFrameEventPoster poster(&sink);
    std::vector<std::wstring> delivered;
    poster.m_onTerminalText = [&](const std::wstring& strText) { delivered.push_back(strText); };
    std::thread([&] {
        // Texts appended before the window takes them are joined into a single delivery.
        poster.AppendTerminalText(L"first\r\n");
        poster.AppendTerminalText(L"second\r\n");
    }).join();
    QCoreApplication::sendPostedEvents(&sink);
    EXPECT_EQ(delivered, std::vector<std::wstring>{L"first\r\nsecond\r\n"}) << "one append";

    // A flood: the window gets the newest part, once.
    std::thread([&] {
        // Twenty thousand appends overflow the pending text. It arrives as one delivery, cut to
        // kMaxPendingText characters and ending with the newest text.
        for (int i = 0; i < 20000; ++i)
            poster.AppendTerminalText(std::to_wstring(i) + L" flooding debug text\r\n");
    }).join();
    QCoreApplication::sendPostedEvents(&sink);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1].size(), CFrameEventPoster::kMaxPendingText);
    EXPECT_TRUE(delivered[1].ends_with(L"19999 flooding debug text\r\n"));

    // Once the pending text has been taken, a new append makes a fresh delivery.
    poster.AppendTerminalText(L"later\r\n");
    QCoreApplication::sendPostedEvents(&sink);
    EXPECT_EQ(delivered.back(), L"later\r\n") << "a new call after the last was taken";
}

} // namespace
