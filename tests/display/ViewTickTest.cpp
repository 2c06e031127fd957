// The pacing timer, tick by tick: when it fetches, repaints and posts the
// update messages. Lines come from the fake library's all-ready stream.
#include "Acquisition.h"
#include "ChildViewState.h"
#include "FakeTorv.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A frame that keeps the messages posted to it, in order, and ignores every other call.
class CRecordingFrame : public IFrameWindow {
public:
    void PostFrameMessage(AcqMessage nMessage) override { m_messages.push_back(nMessage); }
    void ShowRecorderMessage(const std::wstring&) override {}
    void SetWriteFilesCheck(bool) override {}
    void AppendTerminalText(const std::wstring&) override {}
    void SetWaitCursor(bool) override {}
    std::vector<AcqMessage> m_messages;
};

struct TickLog {
    std::vector<int> fetchTicks;
    std::vector<int> repaintTicks;
    std::vector<std::pair<int, AcqMessage>> updates; // 502 and 503 only
};

class ViewTickBase : public ::testing::Test {
protected:
    // Ties the view to the acquisition and the acquisition to this recording frame. The later
    // tests clear these pointers to see what a tick does without them.
    void SetUp() override {
        acq.m_hFrameWnd = &frame;
        view.m_pFrame = &acq;
        fake.AppendStream({0xAAAA, 0x5555}); // opens the first line
    }

    // A fetch is seen as a call to either byte-count function, so the count works in both fetch
    // modes.
    int Fetches() const {
        return fake.CallCount("TORVGetTotalCaptureBytes") + fake.CallCount("TORVGetCaptureBytes");
    }

    // Runs ticks 1..nTicks; before each tick in linesBefore one more line
    // becomes complete in the device's stream.
    TickLog Run(int nTicks, const std::set<int>& linesBefore = {}) {
        TickLog log;
        for (int t = 1; t <= nTicks; ++t) {
            if (linesBefore.count(t))
                fake.AppendStream({7, 8, 9, 0xAAAA, 0x5555});
            // Counts are taken before the tick, so that whatever changes after it belongs to that
            // tick alone.
            const int nFetches = Fetches();
            const std::size_t nMessages = frame.m_messages.size();
            if (view.OnTimerTick(ACQ_TIMER_ID))
                log.repaintTicks.push_back(t);
            if (Fetches() != nFetches)
                log.fetchTicks.push_back(t);
            // Counter messages are skipped, so only the update messages are logged, each with its
            // tick.
            for (std::size_t i = nMessages; i < frame.m_messages.size(); ++i)
                if (frame.m_messages[i] != WM_ACQ_COUNTERS)
                    log.updates.emplace_back(t, frame.m_messages[i]);
        }
        return log;
    }

    CFakeTorv fake;
    CAcquisition acq{fake.Api()};
    CRecordingFrame frame;
    CChildViewState view;
};

// Every(50, 400) gives 50, 100, ..., 400.
std::vector<int> Every(int nStep, int nLast) {
    std::vector<int> ticks;
    for (int t = nStep; t <= nLast; t += nStep)
        ticks.push_back(t);
    return ticks;
}

struct FetchCase {
    const char* szName;
    int nRenderingTime; // 0: the view's default
    int bOscilloscope;
    std::set<int> linesBefore;
    int nTicks;
    std::vector<int> fetchTicks;
    std::vector<int> repaintTicks;
};

void PrintTo(const FetchCase& c, std::ostream* os) {
    *os << c.szName;
}

class ViewFetch : public ViewTickBase, public ::testing::WithParamInterface<FetchCase> {};

TEST_P(ViewFetch, FetchesAndRepaintsOnSchedule) {
    const FetchCase& c = GetParam();
    if (c.nRenderingTime != 0)
        view.m_nRenderingTime = c.nRenderingTime;
    acq.m_bOscilloscope = c.bOscilloscope;
    const TickLog log = Run(c.nTicks, c.linesBefore);
    EXPECT_EQ(log.fetchTicks, c.fetchTicks);
    EXPECT_EQ(log.repaintTicks, c.repaintTicks);
}

// One tick is 10 ms: the 200 ms default fetches every 20 ticks, 20 ms every 2 and 600 ms every 60.
// Periods longer than 500 ms add a fetch 50 ticks after each period's fetch, and that fetch's
// lines wait for the period's repaint. At 600 ms, the line added before tick 10 is fetched at 50
// and drawn at 60. A repaint follows only a fetch that brought lines, so tick 40 of the default
// case fetches without drawing. The oscilloscope repaints every period.
INSTANTIATE_TEST_SUITE_P(
    Periods, ViewFetch,
    ::testing::Values(
        FetchCase{"default 200 ms, repaint after new lines only",
                  0,
                  0,
                  {5, 45},
                  60,
                  {20, 40, 60},
                  {20, 60}},
        FetchCase{"20 ms", 20, 0, {1}, 6, {2, 4, 6}, {2}},
        FetchCase{
            "2000 ms, in-between fetches bring nothing", 2000, 0, {}, 200, {50, 100, 150, 200}, {}},
        FetchCase{"2000 ms, lines of an in-between fetch drawn at 200, once",
                  2000,
                  0,
                  {120},
                  400,
                  Every(50, 400),
                  {200}},
        FetchCase{
            "2000 ms, lines of the period's own fetch", 2000, 0, {180}, 200, Every(50, 200), {200}},
        FetchCase{"500 ms, nothing in between", 500, 0, {}, 100, {50, 100}, {}},
        FetchCase{"600 ms, in between 50 ticks after each period's fetch",
                  600,
                  0,
                  {10},
                  120,
                  {50, 60, 110, 120},
                  {60}},
        FetchCase{
            "oscilloscope repaints every period, lines or not", 0, 1, {}, 40, {20, 40}, {20, 40}},
        FetchCase{
            "oscilloscope does not repaint in between", 2000, 1, {10}, 200, Every(50, 200), {200}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

struct UpdateCase {
    int bAutoUpdate;
    int bUpdateEverySecond;
    int nTicks;
    std::vector<std::pair<int, AcqMessage>> updates;
};

class ViewUpdate : public ViewTickBase, public ::testing::WithParamInterface<UpdateCase> {};

// Second updates come every 100 ticks and auto updates every 500. When both fall on tick 500, only
// the auto update is posted, and the count starts again from there.
TEST_P(ViewUpdate, PostsUpdatesEvery100And500Ticks) {
    const UpdateCase& c = GetParam();
    acq.m_bAutoUpdate = c.bAutoUpdate;
    acq.m_bUpdateEverySecond = c.bUpdateEverySecond;
    EXPECT_EQ(Run(c.nTicks).updates, c.updates);
}

constexpr AcqMessage A = WM_ACQ_AUTO_UPDATE;
constexpr AcqMessage S = WM_ACQ_SECOND_UPDATE;

INSTANTIATE_TEST_SUITE_P(
    Flags, ViewUpdate,
    ::testing::Values(
        // In the 500th tick 502 wins over 503; then the count starts again.
        UpdateCase{1,
                   1,
                   1000,
                   {{100, S},
                    {200, S},
                    {300, S},
                    {400, S},
                    {500, A},
                    {600, S},
                    {700, S},
                    {800, S},
                    {900, S},
                    {1000, A}}},
        UpdateCase{0, 1, 500, {{100, S}, {200, S}, {300, S}, {400, S}, {500, S}}},
        UpdateCase{1, 0, 1000, {{500, A}, {1000, A}}}, UpdateCase{0, 0, 1000, {}}));

// Image by image, the queued line is fetched through TORVGetCaptureBytes alone and drawn at the
// first period, tick 20.
TEST_F(ViewTickBase, FetchModeChoosesTheFetch) {
    acq.m_nFetchMode = FETCH_IMAGE_BY_IMAGE;
    fake.QueueLine({1, 2, 3});
    fake.ClearCalls();
    const TickLog log = Run(20);
    EXPECT_EQ(log.repaintTicks, std::vector<int>{20});
    EXPECT_GT(fake.CallCount("TORVGetCaptureBytes"), 0);
    EXPECT_EQ(fake.CallCount("TORVGetTotalCaptureBytes"), 0);
}

// With automatic width only the 300-sample line is odd. A fixed width of 256 or 512 also makes the
// other width odd, so two lines. The stats are reset for each case, so each case counts its own
// three lines.
TEST_F(ViewTickBase, LinesAreCheckedAgainstTheDisplayWidth) {
    struct Case {
        int nDisplaySize;
        uint64_t nOddLines; // of the lines 256, 512, 300 samples long
    };
    for (const Case& c : {Case{DISPLAY_SIZE_AUTO, 1}, Case{DISPLAY_SIZE_256, 2},
                          Case{DISPLAY_SIZE_512, 2}}) {
        SCOPED_TRACE(c.nDisplaySize);
        acq.m_nFetchMode = FETCH_IMAGE_BY_IMAGE;
        acq.m_streamStats.Reset();
        view.m_nDisplaySize = c.nDisplaySize;
        for (int nLength : {256, 512, 300})
            fake.QueueLine(std::vector<uint16_t>(static_cast<std::size_t>(nLength), 1));
        Run(20);
        EXPECT_EQ(acq.m_streamStats.Lines(), 3u);
        EXPECT_EQ(acq.m_streamStats.OddLines(), c.nOddLines);
    }
}

// Without a view frame nothing is fetched, drawn or posted, yet both counters run. The fetch count
// reaches 999 because no fetch resets it, and the update count wraps every 500, so 999 - 500 =
// 499.
TEST_F(ViewTickBase, WithoutFrameOnlyCountsTicks) {
    view.m_pFrame = nullptr;
    acq.m_bAutoUpdate = 1;
    acq.m_bUpdateEverySecond = 1;
    const TickLog log = Run(999);
    EXPECT_TRUE(log.fetchTicks.empty());
    EXPECT_TRUE(log.repaintTicks.empty());
    EXPECT_TRUE(frame.m_messages.empty());
    EXPECT_EQ(view.m_nFetchTicks, 999);
    EXPECT_EQ(view.m_nUpdateTicks, 499);
}

// Without a frame window the acquisition still fetches every 20 ticks and draws the line, but it
// has nowhere to post.
TEST_F(ViewTickBase, WithoutFrameWindowFetchesButPostsNothing) {
    acq.m_hFrameWnd = nullptr;
    acq.m_bUpdateEverySecond = 1;
    const TickLog log = Run(100, {1});
    EXPECT_EQ(log.fetchTicks, Every(20, 100));
    EXPECT_EQ(log.repaintTicks, std::vector<int>{20});
    EXPECT_TRUE(frame.m_messages.empty());
}

// Ticks of other timers return false and move no counter, so the schedule afterwards begins at
// tick 20 as if fresh.
TEST_F(ViewTickBase, OtherTimerIdsChangeNothing) {
    for (int nId : {0, 2, -1, 1000})
        for (int i = 0; i < 30; ++i)
            EXPECT_FALSE(view.OnTimerTick(nId));
    EXPECT_EQ(view.m_nFetchTicks, 0);
    EXPECT_EQ(view.m_nUpdateTicks, 0);
    EXPECT_EQ(Fetches(), 0);
    EXPECT_EQ(Run(20, {1}).fetchTicks, std::vector<int>{20});
}

// The first capture call fails and leaves ready data behind, so the view fetches again at tick 21
// instead of waiting a whole period.
TEST_F(ViewTickBase, FetchThatLeftReadyDataBehindIsFollowedAtTheNextTick) {
    fake.Script("TORVCaptureBuffer", {FakeReply::Fail()});
    const TickLog log = Run(60, {1});
    EXPECT_EQ(log.fetchTicks, (std::vector<int>{20, 21, 40, 60}));
    EXPECT_EQ(log.repaintTicks, std::vector<int>{40}) << "drawn at the next period";
}

// While the in-timer flag is set, each tick only counts. 100 fetch ticks pass with no fetch, and
// the tick leaves the flag as it found it.
TEST_F(ViewTickBase, BusyTicksAreCountedButDoNothing) {
    acq.m_bUpdateEverySecond = 1;
    view.m_bInTimer = 1;
    const TickLog busy = Run(100, {1});
    EXPECT_TRUE(busy.fetchTicks.empty());
    EXPECT_TRUE(busy.updates.empty());
    EXPECT_EQ(view.m_nFetchTicks, 100);
    EXPECT_EQ(view.m_nUpdateTicks, 100);
    EXPECT_EQ(view.m_bInTimer, 1);

    // The first free tick catches up: the fetch is long overdue.
    view.m_bInTimer = 0;
    // The line added before tick 1 is fetched and drawn at once, and the fetch count restarts from
    // 0.
    EXPECT_TRUE(view.OnTimerTick(ACQ_TIMER_ID));
    EXPECT_EQ(view.m_nFetchTicks, 0);
    EXPECT_EQ(view.m_bInTimer, 0);
}

} // namespace
