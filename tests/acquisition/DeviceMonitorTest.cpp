// The device monitor thread against the scripted fake library: what it follows,
// the capture to file with its texts, and how it ends.
#include "AcquisitionFixture.h"
#include "CallGate.h"
#include "EventWait.h"
#include "ProgressPanel.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <future>
#include <memory>
#include <pthread.h>

namespace {

using namespace std::chrono_literals;

// Polls pred until it holds; the limit only guards against a hang.
template <typename Pred> bool WaitUntil(Pred pred) {
    const auto deadline = std::chrono::steady_clock::now() + kEventWait;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class CProgressRecorder : public IProgressPanel {
public:
    void SetProgressText(const std::wstring& strText) override {
        // A slow "0 %" lets a capture that is ending get ahead of the click.
        for (int i = 0; i < m_nYieldsAtStart && strText == L"0 %"; ++i)
            std::this_thread::yield();
        std::lock_guard lock(m_mutex);
        m_texts.push_back(strText);
    }
    std::vector<std::wstring> Texts() const {
        std::lock_guard lock(m_mutex);
        return m_texts;
    }

    int m_nYieldsAtStart = 0;

private:
    mutable std::mutex m_mutex;
    std::vector<std::wstring> m_texts;
};

class DeviceMonitorTest : public AcquisitionTest {
protected:
    ~DeviceMonitorTest() override {
        m_acq.StopMonitorThread();
        m_fake.m_onCall = nullptr;
        g_pProgressPanel = nullptr;
    }

    // What the frame's StartWriting does.
    void StartWriting(int nLines) { m_acq.ArmCaptureToFile(nLines, &m_panel); }

    CProgressRecorder m_panel;
};

} // namespace

TEST_F(DeviceMonitorTest, FollowsStateDebugTextAndStreamValue) {
    m_fake.Script("TORVGetDeviceState", {FakeReply::Value(3)});
    FakeReply succeedsWritingNothing;
    succeedsWritingNothing.fill = false;
    m_fake.Script("TORVGetDebugInformation", {FakeReply::Text("line one"), succeedsWritingNothing,
                                              FakeReply::Text(""), FakeReply::Text("two")});
    m_fake.Script("TORVGetDebugStream", {FakeReply::Value(77), FakeReply::Value(0)});
    m_fake.m_bLogMonitorPolling = true;
    m_acq.StartMonitorThread();
    ASSERT_TRUE(WaitUntil([&] { return m_frame.MonitorEvents().size() == 2; }));
    ASSERT_TRUE(WaitUntil([&] { return m_fake.CallCount("TORVGetDebugStream") >= 3; }));
    m_acq.StopMonitorThread();

    EXPECT_EQ(m_frame.MonitorEvents(),
              (std::vector<std::wstring>{L"text:line one\r\n", L"text:two\r\n"}))
        << "an empty text, or none written, adds nothing";
    EXPECT_EQ(m_acq.m_nDeviceState, 3) << "a failed state call keeps the last state";
    EXPECT_EQ(m_acq.m_dwDebugStream, 77u) << "a zero value keeps the last one";
    EXPECT_EQ(m_acq.m_bMonitorStopped, 1);
}

// Only 1 is success: the library's other results, 0 or not, are failures.
TEST_F(DeviceMonitorTest, CaptureToFileShowsItsStartPercentagesAndResult) {
    const std::pair<int, const wchar_t*> cases[] = {
        {1, L"Done."}, {0, L"Failed."}, {2, L"Failed."}, {-1, L"Failed."}};
    for (const auto& [nResult, szResult] : cases) {
        SCOPED_TRACE(nResult);
        m_fake.Reset();
        CProgressRecorder panel;
        FakeReply reply = FakeReply::Value(nResult);
        reply.percents = {10, 55, 100};
        m_fake.Script("TORVCaptureToFile", {reply});
        m_acq.StartMonitorThread();
        m_acq.ArmCaptureToFile(50, &panel);
        ASSERT_TRUE(WaitUntil([&] { return m_acq.m_nCaptureToFileLines == 0; }));
        m_acq.StopMonitorThread();

        EXPECT_EQ(panel.Texts(),
                  (std::vector<std::wstring>{L"0 %", L"10 %", L"55 %", L"100 %", szResult}));
        EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{"TORVCaptureToFile(50)"});
        EXPECT_EQ(g_pProgressPanel.load(), nullptr);
    }
    std::vector<std::wstring> cursors;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        cursors.insert(cursors.end(), {L"wait:1", L"wait:0"});
    EXPECT_EQ(m_frame.MonitorEvents(), cursors);
}

TEST_F(DeviceMonitorTest, FetchesWaitWhileACaptureRunsAndASecondRequestIsNotCarriedOut) {
    CCallGate gate(m_fake, "TORVCaptureToFile(");
    m_fake.AppendStream(StreamOf({Ramp(8)}));
    m_acq.StartMonitorThread();
    StartWriting(50);
    ASSERT_TRUE(gate.WaitEntered());

    EXPECT_FALSE(m_acq.FetchAllReadyData());
    EXPECT_FALSE(m_acq.FetchImageByImage());
    StartWriting(70); // "Start Writing" again while the first runs
    EXPECT_EQ(m_acq.m_nCaptureToFileLines, 70);
    gate.Release();
    ASSERT_TRUE(WaitUntil([&] { return m_acq.m_nCaptureToFileLines == 0; }));

    EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{"TORVCaptureToFile(50)"})
        << "nothing else reached the library meanwhile";
    EXPECT_EQ(m_panel.Texts(), (std::vector<std::wstring>{L"0 %", L"0 %", L"Done."}));
    EXPECT_TRUE(m_acq.FetchAllReadyData()) << "fetching goes on after the capture";
}

TEST_F(DeviceMonitorTest, StopEndsTheThreadWhileTheLibraryKeepsTalking) {
    m_fake.SetDefault("TORVGetDebugInformation", FakeReply::Text("busy"));
    m_acq.StartMonitorThread();
    ASSERT_TRUE(WaitUntil([&] { return m_frame.MonitorEvents().size() > 10; }));
    // The thread ends of itself, not left behind inside the library however
    // long the wait for it lasts.
    testing::internal::CaptureStderr();
    m_acq.StopMonitorThread(kEventWait);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(m_acq.m_bMonitorStopped, 1);
    EXPECT_EQ(m_acq.m_bMonitorStopRequest, 0);
    EXPECT_FALSE(m_acq.m_monitorThread.joinable());
}

TEST_F(DeviceMonitorTest, ClosingDuringACaptureWaitsForIt) {
    CCallGate gate(m_fake, "TORVCaptureToFile(");
    m_acq.StartMonitorThread();
    StartWriting(20);
    ASSERT_TRUE(gate.WaitEntered());
    // A grace longer than any pause of a loaded machine: the close waits.
    auto stopped = std::async(std::launch::async, [&] { m_acq.StopMonitorThread(kEventWait); });
    EXPECT_EQ(stopped.wait_for(200ms), std::future_status::timeout);
    gate.Release();
    EXPECT_EQ(stopped.wait_for(kEventWait), std::future_status::ready);
    EXPECT_EQ(m_panel.Texts().back(), L"Done.");
}

TEST_F(DeviceMonitorTest, ClosingWaitsForACaptureWithinTheGraceAndCutsALongerOneShort) {
    m_acq.StartMonitorThread();
    StartWriting(20);
    ASSERT_TRUE(WaitUntil([&] { return m_acq.m_nCaptureToFileLines == 0; }));
    m_acq.StopMonitorThread(kEventWait);
    EXPECT_EQ(m_fake.CallCount("TORVClose"), 0) << "no capture was running";

    // A capture the library ends only when the device is closed.
    CCallGate gate(m_fake, "TORVCaptureToFile(");
    const auto onCapture = m_fake.m_onCall;
    m_fake.m_onCall = [&](const std::string& strCall) {
        if (strCall == "TORVClose()")
            gate.Release();
        onCapture(strCall);
    };
    m_acq.StartMonitorThread();
    StartWriting(10000);
    ASSERT_TRUE(gate.WaitEntered());
    const auto start = std::chrono::steady_clock::now();
    m_acq.StopMonitorThread(100ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms) << "the grace is given";
    EXPECT_EQ(m_fake.CallCount("TORVClose"), 1);
    EXPECT_FALSE(m_acq.m_monitorThread.joinable());
    // Ended within the second grace, or left to end by itself on a loaded machine.
    EXPECT_TRUE(WaitUntil([&] { return m_acq.m_bMonitorStopped != 0; }));
    EXPECT_EQ(m_acq.m_nCaptureToFileLines, 0);
}

TEST_F(DeviceMonitorTest, LibraryThatAnswersAtOnceDoesNotKeepACoreBusy) {
    m_fake.m_bLogMonitorPolling = true;
    m_acq.StartMonitorThread();
    clockid_t clock{};
    ASSERT_EQ(pthread_getcpuclockid(m_acq.m_monitorThread.native_handle(), &clock), 0);
    const auto CpuSeconds = [&] {
        timespec t{};
        clock_gettime(clock, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    const double fStart = CpuSeconds();
    std::this_thread::sleep_for(1s);
    const double fUsed = CpuSeconds() - fStart;
    EXPECT_LT(fUsed, 0.25) << "CPU seconds of the monitor thread in one second";
    EXPECT_GT(m_fake.CallCount("TORVGetDebugStream"), 0) << "still polling";
    m_acq.StopMonitorThread();
}

namespace {
std::atomic<int> g_nIdlePauses{0};
void CountIdlePause(CMonitorState&) {
    ++g_nIdlePauses;
}
} // namespace

// Counted, not timed: every pass ends with one stream call, and only the
// passes that brought no text may pause.
TEST_F(DeviceMonitorTest, OnlyAPassThatFoundNothingPauses) {
    constexpr int kTextPasses = 200;
    m_fake.Script("TORVGetDebugInformation",
                  std::vector<FakeReply>(kTextPasses, FakeReply::Text("flood")));
    m_fake.m_bLogMonitorPolling = true;
    g_nIdlePauses = 0;
    m_acq.m_pMonitor->m_pfnIdlePause = &CountIdlePause;
    m_acq.StartMonitorThread();
    ASSERT_TRUE(WaitUntil([&] { return m_fake.CallCount("TORVGetDebugStream") >= 300; }));
    m_acq.StopMonitorThread();
    EXPECT_EQ(g_nIdlePauses, m_fake.CallCount("TORVGetDebugStream") - kTextPasses);
}

// "Start Writing" clicked again the moment the library has begun a capture,
// so that the click races the capture's end, thousands of times: every capture
// shows its percentage and its result on the panel, and the last click's
// "0 %" is followed by a result. The two threads hand over by yielding, which
// a machine busy with other work slows a thousandfold: the rounds stop early
// there rather than hold the test run for minutes.
TEST_F(DeviceMonitorTest, StartWritingRacingTheEndOfACaptureNeverLosesThePanel) {
    constexpr int kRounds = 500;
    const auto stopBy = std::chrono::steady_clock::now() + 20s;
    FakeReply reply = FakeReply::Value(1);
    reply.percents = {50};
    m_fake.SetDefault("TORVCaptureToFile", reply);
    std::atomic<int> nBegun{0};
    m_fake.m_onCall = [&](const std::string& strCall) {
        if (strCall.rfind("TORVCaptureToFile(", 0) == 0)
            ++nBegun;
    };
    m_panel.m_nYieldsAtStart = 100;
    m_acq.m_pMonitor->m_pfnIdlePause = [](CMonitorState&) { std::this_thread::yield(); };
    m_acq.StartMonitorThread();
    int nRounds = 0;
    for (; nRounds < kRounds && std::chrono::steady_clock::now() < stopBy; ++nRounds) {
        const int nBefore = nBegun;
        StartWriting(1);
        while (nBegun == nBefore)
            std::this_thread::yield();
        StartWriting(1);
        while (m_acq.m_nCaptureToFileLines != 0)
            std::this_thread::yield();
    }
    m_acq.StopMonitorThread();

    const std::vector<std::wstring> texts = m_panel.Texts();
    const int nCaptures = m_fake.CallCount("TORVCaptureToFile");
    EXPECT_GE(nCaptures, nRounds);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), L"50 %"), nCaptures)
        << "a capture ran without its panel";
    EXPECT_EQ(std::count(texts.begin(), texts.end(), L"Done."), nCaptures);
    EXPECT_EQ(texts.back(), L"Done.") << "the last click has its result";
    EXPECT_EQ(g_pProgressPanel.load(), nullptr);
}

// A device pulled out in the middle of a call: the library does not return.
// The stop gives up after its grace, and the thread, once the call returns
// after the acquisition is gone, reaches neither the frame nor the library.
TEST_F(DeviceMonitorTest, AStopLeavesAThreadStuckInTheLibraryBehind) {
    std::mutex mutex;
    std::condition_variable changed;
    bool bEntered = false, bReleased = false;
    m_fake.SetDefault("TORVGetDebugInformation", FakeReply::Text("late"));
    m_fake.m_bLogMonitorPolling = true;
    m_fake.m_onCall = [&](const std::string& strCall) {
        if (strCall.rfind("TORVGetDebugInformation(", 0) != 0)
            return;
        std::unique_lock lock(mutex);
        bEntered = true;
        changed.notify_all();
        changed.wait(lock, [&] { return bReleased; });
    };
    auto pAcq = std::make_unique<CAcquisition>(m_fake.Api());
    CRecordingFrame frame;
    pAcq->m_hFrameWnd = &frame;
    CProgressRecorder panel;
    pAcq->StartMonitorThread();
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, kEventWait, [&] { return bEntered; }));
    }
    pAcq->ArmCaptureToFile(10, &panel); // never taken: the thread is stuck
    const std::weak_ptr<CMonitorState> state = pAcq->m_pMonitor;

    testing::internal::CaptureStderr();
    pAcq->StopMonitorThread(50ms);
    const std::string strError = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(pAcq->m_monitorThread.joinable());
    EXPECT_NE(strError.find("still inside a device library call"), std::string::npos) << strError;
    EXPECT_EQ(g_pProgressPanel.load(), nullptr);
    pAcq.reset();
    m_fake.ClearCalls();
    {
        std::lock_guard lock(mutex);
        bReleased = true;
        changed.notify_all();
    }
    ASSERT_TRUE(WaitUntil([&] { return state.expired(); })) << "the thread ended";
    EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{}) << "nothing called after the stuck call";
    EXPECT_EQ(frame.MonitorEvents(), std::vector<std::wstring>{}) << "its text reached the frame";
    EXPECT_EQ(panel.Texts(), std::vector<std::wstring>{L"0 %"});
}
