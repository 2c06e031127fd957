// The device monitor thread against the scripted fake library: what it follows,
// the capture to file with its texts, and how it ends.
#include "AcquisitionFixture.h"
#include "ProgressPanel.h"

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <future>
#include <pthread.h>

namespace {

using namespace std::chrono_literals;

// Polls pred until it holds or five seconds have passed.
template <typename Pred> bool WaitUntil(Pred pred) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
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
        std::lock_guard lock(m_mutex);
        m_texts.push_back(strText);
    }
    std::vector<std::wstring> Texts() const {
        std::lock_guard lock(m_mutex);
        return m_texts;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::wstring> m_texts;
};

// Holds the library inside TORVCaptureToFile until released.
class CCaptureGate {
public:
    void Install(CFakeTorv& fake) {
        fake.m_onCall = [this](const std::string& strCall) {
            if (strCall.rfind("TORVCaptureToFile(", 0) != 0)
                return;
            std::unique_lock lock(m_mutex);
            m_bEntered = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_bReleased; });
        };
    }
    bool WaitEntered() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 5s, [this] { return m_bEntered; });
    }
    void Release() {
        std::lock_guard lock(m_mutex);
        m_bReleased = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bEntered = false;
    bool m_bReleased = false;
};

class DeviceMonitorTest : public AcquisitionTest {
protected:
    ~DeviceMonitorTest() override {
        m_acq.StopMonitorThread();
        m_fake.m_onCall = nullptr;
        g_pProgressPanel = nullptr;
    }

    // What the frame's StartWriting does.
    void StartWriting(int nLines) {
        g_pProgressPanel = &m_panel;
        m_panel.SetProgressText(L"0 %");
        m_acq.m_nCaptureToFileLines = nLines;
    }

    CProgressRecorder m_panel;
};

} // namespace

TEST_F(DeviceMonitorTest, FollowsStateDebugTextAndStreamValue) {
    m_fake.Script("TORVGetDeviceState", {FakeReply::Value(3)});
    m_fake.Script("TORVGetDebugInformation",
                  {FakeReply::Text("line one"), FakeReply::Text(""), FakeReply::Text("two")});
    m_fake.Script("TORVGetDebugStream", {FakeReply::Value(77), FakeReply::Value(0)});
    m_fake.m_bLogMonitorPolling = true;
    m_acq.StartMonitorThread();
    ASSERT_TRUE(WaitUntil([&] { return m_frame.MonitorEvents().size() == 2; }));
    ASSERT_TRUE(WaitUntil([&] { return m_fake.CallCount("TORVGetDebugStream") >= 3; }));
    m_acq.StopMonitorThread();

    EXPECT_EQ(m_frame.MonitorEvents(),
              (std::vector<std::wstring>{L"text:line one\r\n", L"text:two\r\n"}))
        << "an empty text adds nothing";
    EXPECT_EQ(m_acq.m_nDeviceState, 3) << "a failed state call keeps the last state";
    EXPECT_EQ(m_acq.m_dwDebugStream, 77u) << "a zero value keeps the last one";
    EXPECT_EQ(m_acq.m_bMonitorStopped, 1);
}

TEST_F(DeviceMonitorTest, CaptureToFileShowsItsStartPercentagesAndResult) {
    for (const auto& [nResult, szResult] : {std::pair{1, L"Done."}, std::pair{0, L"Failed."}}) {
        SCOPED_TRACE(nResult);
        m_fake.Reset();
        CProgressRecorder panel;
        FakeReply reply = FakeReply::Value(nResult);
        reply.percents = {10, 55, 100};
        m_fake.Script("TORVCaptureToFile", {reply});
        m_acq.StartMonitorThread();
        g_pProgressPanel = &panel;
        panel.SetProgressText(L"0 %");
        m_acq.m_nCaptureToFileLines = 50;
        ASSERT_TRUE(WaitUntil([&] { return m_acq.m_nCaptureToFileLines == 0; }));
        m_acq.StopMonitorThread();

        EXPECT_EQ(panel.Texts(),
                  (std::vector<std::wstring>{L"0 %", L"10 %", L"55 %", L"100 %", szResult}));
        EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{"TORVCaptureToFile(50)"});
        EXPECT_EQ(g_pProgressPanel.load(), nullptr);
    }
    EXPECT_EQ(m_frame.MonitorEvents(),
              (std::vector<std::wstring>{L"wait:1", L"wait:0", L"wait:1", L"wait:0"}));
}

TEST_F(DeviceMonitorTest, FetchesWaitWhileACaptureRunsAndASecondRequestIsNotCarriedOut) {
    CCaptureGate gate;
    gate.Install(m_fake);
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
    const auto start = std::chrono::steady_clock::now();
    m_acq.StopMonitorThread();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(m_acq.m_bMonitorStopped, 1);
    EXPECT_EQ(m_acq.m_bMonitorStopRequest, 0);
    EXPECT_FALSE(m_acq.m_monitorThread.joinable());
}

TEST_F(DeviceMonitorTest, ClosingDuringACaptureWaitsForIt) {
    CCaptureGate gate;
    gate.Install(m_fake);
    m_acq.StartMonitorThread();
    StartWriting(20);
    ASSERT_TRUE(gate.WaitEntered());
    auto stopped = std::async(std::launch::async, [&] { m_acq.StopMonitorThread(); });
    EXPECT_EQ(stopped.wait_for(200ms), std::future_status::timeout);
    gate.Release();
    EXPECT_EQ(stopped.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(m_panel.Texts().back(), L"Done.");
}

TEST_F(DeviceMonitorTest, ClosingWaitsForACaptureWithinTheGraceAndCutsALongerOneShort) {
    m_acq.StartMonitorThread();
    StartWriting(20);
    ASSERT_TRUE(WaitUntil([&] { return m_acq.m_nCaptureToFileLines == 0; }));
    m_acq.StopMonitorThreadForClosing(5s);
    EXPECT_EQ(m_fake.CallCount("TORVClose"), 0) << "no capture was running";

    // A capture the library ends only when the device is closed.
    CCaptureGate gate;
    gate.Install(m_fake);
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
    m_acq.StopMonitorThreadForClosing(100ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms) << "the grace is given";
    EXPECT_EQ(m_fake.CallCount("TORVClose"), 1);
    EXPECT_TRUE(m_acq.m_bMonitorStopped);
    EXPECT_FALSE(m_acq.m_monitorThread.joinable());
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
