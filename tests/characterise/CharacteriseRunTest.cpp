#include "CharacteriseRun.h"
#include "FakeTorv.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;
using Clock = CCharacteriseRun::Clock;

constexpr int kWidth = 8;

CharacteriseSettings Small() {
    CharacteriseSettings s;
    s.nSteps = 10;
    s.nMinUs = 100;
    s.nMaxUs = 1000;
    s.nLines = 100;
    s.light = LightControl::Register;
    s.fetchPeriod = 50ms;
    s.noLinesTimeout = 2s;
    return s;
}

// The device as it was: 825 us, gain high, bench light at 50 %.
struct RunFixture : ::testing::Test {
    RunFixture() {
        fake.SetDefault("TORVGetExposureTime", FakeReply::Value(825));
        fake.m_registers[0x01] = 0x10;
        fake.m_registers[0x40] = 0x32;
        fake.m_onCall = [this](const std::string& strCall) {
            const std::string strSet = "TORVSetExposureTime(";
            if (strCall.rfind(strSet, 0) == 0)
                nLastUs = std::stoi(strCall.substr(strSet.size()));
        };
    }

    // Ticks until the run settles into capturing, then hands it a step's
    // lines: with the bench light on 1 DN per microsecond above 1000, A and
    // B differing by +-2 * noise(integration time) in turn; dark, 1000.
    void TakeStep(CCharacteriseRun& run, int (*noise)(int) = nullptr) {
        for (int i = 0; i < 100 && run.State() == RunState::Running; ++i) {
            const int nBefore = run.Progress().nStep;
            now += 10ms;
            run.OnTick(now);
            const bool bLit = fake.m_registers[0x40] == 0x64;
            const int nUs = bLit ? nLastUs : 0;
            const int nNoise = noise != nullptr && bLit ? noise(nUs) : 0;
            const int nLines = run.Settings().nLines;
            for (int n = 0; n < 2 * nLines; ++n) {
                const int nSign = (n % 2 == 0) == (n < nLines) ? 1 : -1;
                const std::vector<uint16_t> line(
                    kWidth, static_cast<uint16_t>(1000 + nUs + nSign * nNoise));
                run.OnLine(line.data(), kWidth);
            }
            if (run.Progress().nStep != nBefore)
                return;
        }
    }

    CFakeTorv fake;
    int nLastUs = 0;
    Clock::time_point now = Clock::time_point{} + 1h;
};

std::vector<std::string> Without(std::vector<std::string> calls, const std::string& strPrefix) {
    calls.erase(std::remove_if(calls.begin(), calls.end(),
                               [&](const std::string& s) { return s.rfind(strPrefix, 0) == 0; }),
                calls.end());
    return calls;
}

} // namespace

TEST(CharacteriseSettingsTest, SeriesAndLimits) {
    CharacteriseSettings s = Small();
    EXPECT_EQ(IntegrationTimes(s),
              (std::vector<int>{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}));
    s.bLogarithmic = true;
    s.nMinUs = 10;
    const std::vector<int> log = IntegrationTimes(s);
    EXPECT_EQ(log.front(), 10);
    EXPECT_EQ(log.back(), 1000);
    EXPECT_NEAR(double(log[5]) / log[4], double(log[9]) / log[8], 0.02) << "equal ratios";
    EXPECT_EQ(CheckSettings(Small()), "");
    for (const auto change : std::vector<void (*)(CharacteriseSettings&)>{
             [](CharacteriseSettings& c) { c.nSteps = 9; },
             [](CharacteriseSettings& c) { c.nSteps = 201; },
             [](CharacteriseSettings& c) { c.nLines = 99; },
             [](CharacteriseSettings& c) { c.nMaxUs = c.nMinUs; },
             [](CharacteriseSettings& c) { c.nLightOn = c.nLightOff; },
             [](CharacteriseSettings& c) { c.nLightAddress = 0x100; }}) {
        CharacteriseSettings c = Small();
        change(c);
        EXPECT_NE(CheckSettings(c), "");
    }
}

// The calls in order: what is restored read first, then gain, light and
// each time; lines before the settle time has passed are not taken.
TEST_F(RunFixture, CallsInOrderAndLinesOfTheOldTimeIgnored) {
    CCharacteriseRun run(fake.Api(), Small());
    ASSERT_TRUE(run.Start(now));
    EXPECT_EQ(fake.Calls(),
              (std::vector<std::string>{
                  "TORVGetExposureTime()", "TORVGetRegisters(1, 1)", "TORVGetRegisters(1, 64)",
                  "TORVSetGain(0)", "TORVSetRegisters(1, 64, 100)", "TORVSetExposureTime(100)"}));
    // Settle: two fetch periods and four line periods of the longer time.
    const std::vector<uint16_t> old(kWidth, 7);
    run.OnTick(now + 100ms + 399us);
    for (int n = 0; n < 200; ++n)
        run.OnLine(old.data(), kWidth);
    EXPECT_EQ(run.Progress().nStep, 0) << "lines while settling count";
    run.OnTick(now + 100ms + 400us);
    const std::vector<uint16_t> line(kWidth, 500);
    for (int n = 0; n < 200; ++n)
        run.OnLine(line.data(), kWidth);
    EXPECT_EQ(run.Progress().nStep, 1);
    EXPECT_EQ(run.Progress().nSteps, 20);

    fake.ClearCalls();
    now += 1s;
    while (run.Active())
        TakeStep(run);
    ASSERT_EQ(run.State(), RunState::Finished) << run.Reason();
    std::vector<std::string> expected;
    for (int us = 200; us <= 1000; us += 100)
        expected.push_back("TORVSetExposureTime(" + std::to_string(us) + ")");
    expected.push_back("TORVSetRegisters(1, 64, 0)"); // dark series
    for (int us = 100; us <= 1000; us += 100)
        expected.push_back("TORVSetExposureTime(" + std::to_string(us) + ")");
    // Restored.
    expected.push_back("TORVSetExposureTime(825)");
    expected.push_back("TORVSetGain(1)");
    expected.push_back("TORVSetRegisters(1, 64, 50)");
    EXPECT_EQ(fake.Calls(), expected);
    ASSERT_EQ(run.Results().size(), 1u);
    EXPECT_EQ(run.Results()[0].points.size(), 10u);
}

// A tick past the settle time whose fetch left ready lines behind (cut short
// by its time budget on a loaded machine, or failed) does not end the settle:
// the lines of the old time still to come are not taken. Fetches that never
// catch up hold it for kMaxDeferredTicks ticks at most.
TEST_F(RunFixture, TheSettleEndsOnlyOnceAFetchHasCaughtUp) {
    CCharacteriseRun run(fake.Api(), Small());
    ASSERT_TRUE(run.Start(now));
    const auto Feed = [&run](uint16_t nValue) {
        const std::vector<uint16_t> line(kWidth, nValue);
        for (int n = 0; n < 200; ++n)
            run.OnLine(line.data(), kWidth);
    };
    run.OnTick(now + 1s, false);
    Feed(7); // the rest of the backlog, made at the old time
    EXPECT_EQ(run.Progress().nStep, 0) << "lines of the old time taken";
    run.OnTick(now + 1s, true);
    Feed(500);
    EXPECT_EQ(run.Progress().nStep, 1);

    run.OnTick(now + 2s); // the next time is set
    for (int i = 0; i < kMaxDeferredTicks; ++i)
        run.OnTick(now + 3s, false);
    Feed(7);
    EXPECT_EQ(run.Progress().nStep, 1);
    run.OnTick(now + 3s, false);
    Feed(600);
    EXPECT_EQ(run.Progress().nStep, 2) << "not held for ever";
}

// Each way a run ends early names its reason and restores the device.
TEST_F(RunFixture, AFailedOrCancelledRunRestoresTheDevice) {
    struct Case {
        const char* szName;
        void (*act)(RunFixture&, CCharacteriseRun&);
        RunState state;
        const char* szReason;
    };
    const Case cases[] = {
        {"refused time",
         [](RunFixture& f, CCharacteriseRun& run) {
             f.fake.Script("TORVSetExposureTime", {FakeReply::Fail()}); // 200 us
             f.TakeStep(run);
             f.TakeStep(run);
         },
         RunState::Failed, "the device library refused TORVSetExposureTime"},
        {"refused light", // switching it off for the dark series
         [](RunFixture& f, CCharacteriseRun& run) {
             f.fake.Script("TORVSetRegisters", {FakeReply::Fail()});
             for (int i = 0; i < 12 && run.Active(); ++i)
                 f.TakeStep(run);
         },
         RunState::Failed, "the device library refused TORVSetRegisters"},
        {"other width",
         [](RunFixture& f, CCharacteriseRun& run) {
             f.TakeStep(run);
             run.OnTick(f.now += 1s);
             run.OnTick(f.now += 1s);
             const std::vector<uint16_t> line(kWidth + 1, 0);
             run.OnLine(line.data(), kWidth + 1);
         },
         RunState::Failed, "a line of 9 samples arrived among lines of 8"},
        {"no lines",
         [](RunFixture& f, CCharacteriseRun& run) {
             f.now += 1s;
             run.OnTick(f.now); // capturing from here
             run.OnTick(f.now + 2s);
             EXPECT_EQ(run.State(), RunState::Running) << "not yet";
             run.OnTick(f.now + 2001ms);
         },
         RunState::Failed, "no lines arrived for 2 s"},
        {"cancel",
         [](RunFixture& f, CCharacteriseRun& run) {
             f.TakeStep(run);
             run.Cancel();
         },
         RunState::Cancelled, "cancelled"},
    };
    for (const Case& c : cases) {
        fake.Reset();
        fake.SetDefault("TORVGetExposureTime", FakeReply::Value(825));
        fake.m_registers[0x01] = 0x10;
        fake.m_registers[0x40] = 0x32;
        CCharacteriseRun run(fake.Api(), Small());
        ASSERT_TRUE(run.Start(now)) << c.szName;
        EXPECT_EQ(fake.m_registers[0x40], 0x64);
        c.act(*this, run);
        EXPECT_EQ(run.State(), c.state) << c.szName;
        EXPECT_EQ(run.Reason(), c.szReason) << c.szName;
        const std::vector<std::string> calls = fake.Calls();
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
                  (std::vector<std::string>{"TORVSetExposureTime(825)", "TORVSetGain(1)",
                                            "TORVSetRegisters(1, 64, 50)"}))
            << c.szName;
        fake.ClearCalls();
        run.OnTick(now + 1h);
        run.Cancel();
        EXPECT_TRUE(fake.Calls().empty()) << c.szName << ": nothing after the end";
    }
}

// With the operator as the light: asked at each change, light then dark for
// each gain.
TEST_F(RunFixture, TheOperatorIsAskedOncePerChange) {
    CharacteriseSettings s = Small();
    s.light = LightControl::Prompt;
    s.gain = GainChoice::Both;
    CCharacteriseRun run(fake.Api(), s);
    ASSERT_TRUE(run.Start(now));
    std::vector<std::string> prompts;
    while (run.Active()) {
        if (run.State() == RunState::Prompt) {
            prompts.push_back(run.Prompt());
            const std::size_t nCalls = fake.Calls().size();
            run.OnTick(now += 10s);
            EXPECT_EQ(fake.Calls().size(), nCalls) << "nothing while waiting";
            run.Continue(now);
        }
        TakeStep(run);
    }
    EXPECT_EQ(run.State(), RunState::Finished);
    EXPECT_EQ(prompts, (std::vector<std::string>{"Cover the sensor", "Uncover the sensor",
                                                 "Cover the sensor"}));
    const std::vector<std::string> gains = Without(Without(fake.Calls(), "TORVSetExp"), "TORVGet");
    EXPECT_EQ(gains,
              (std::vector<std::string>{"TORVSetGain(0)", "TORVSetGain(1)", "TORVSetGain(1)"}));
    ASSERT_EQ(run.Results().size(), 2u);
    EXPECT_EQ(run.Results()[1].nGain, 1);
    EXPECT_EQ(fake.m_registers[0x40], 0x32) << "the light register untouched";
}

// Where the variance peaks between two coarse steps, finer steps 2 % of the
// peak's time apart fill both gaps before the dark series takes every time.
TEST_F(RunFixture, FinerStepsAroundTheVariancePeak) {
    CCharacteriseRun run(fake.Api(), Small());
    ASSERT_TRUE(run.Start(now));
    const auto peakAt500 = [](int nUs) { return std::max(1, 200 - std::abs(nUs - 500) / 2); };
    while (run.Active())
        TakeStep(run, peakAt500);
    ASSERT_EQ(run.State(), RunState::Finished) << run.Reason();
    std::vector<int> set;
    for (const std::string& strCall : fake.Calls())
        if (strCall.rfind("TORVSetExposureTime(", 0) == 0)
            set.push_back(std::stoi(strCall.substr(20)));
    set.pop_back(); // the restored time
    std::vector<int> expected = IntegrationTimes(Small());
    std::vector<int> all = expected;
    for (int us = 410; us <= 590; us += 10)
        if (us != 500) {
            expected.push_back(us);
            all.push_back(us);
        }
    std::sort(all.begin(), all.end());
    expected.insert(expected.end(), all.begin(), all.end());
    EXPECT_EQ(set, expected);
    ASSERT_EQ(run.Results().size(), 1u);
    EXPECT_EQ(run.Results()[0].points.size(), all.size());
    EXPECT_TRUE(run.Results()[0].results.bValid) << run.Results()[0].results.strReason;
    EXPECT_EQ(run.Results()[0].results.nSaturationPoint, 13u) << "500 us";
    EXPECT_EQ(run.Progress().nSteps, static_cast<int>(2 * all.size()));
}
