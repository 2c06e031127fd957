// The TORVSIM_ settings: what each accepts and what it reports.
#include "SimSettings.h"

#include <gtest/gtest.h>

namespace {

std::size_t Index(TorvFn fn) {
    return static_cast<std::size_t>(fn);
}

TEST(SimSettings, ValidEntriesAreTaken) {
    std::vector<std::string> problems;
    const SimSettings settings = ParseSimSettings(
        {"HOME=/root", "TORVSIM_LINE_RATE=2500.5", "TORVSIM_QUEUE_BYTES=8M",
         "TORVSIM_FAIL_TORVCapture=0.25", "TORVSIM_SEED=42", "TORVSIM_CAPTURE_DIR=/tmp/x"},
        problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(settings.pacing, LinePacing::FixedRate);
    EXPECT_DOUBLE_EQ(settings.dFixedLinesPerSecond, 2500.5);
    EXPECT_EQ(settings.nQueueBytes, 8u << 20);
    EXPECT_DOUBLE_EQ(settings.failProbability[Index(TorvFn::TORVCapture)], 0.25);
    EXPECT_DOUBLE_EQ(settings.failProbability[Index(TorvFn::TORVCaptureBuffer)], 0.0);
    EXPECT_TRUE(settings.bSeedGiven);
    EXPECT_EQ(settings.nSeed, 42u);
    EXPECT_EQ(settings.strCaptureFolder, "/tmp/x");

    EXPECT_EQ(ParseSimSettings({"TORVSIM_LINE_RATE=host"}, problems).pacing,
              LinePacing::AsFastAsHostTakes);
    EXPECT_EQ(ParseSimSettings({"TORVSIM_LINE_RATE=device"}, problems).pacing,
              LinePacing::DeviceTiming);
    EXPECT_EQ(ParseSimSettings({"TORVSIM_QUEUE_BYTES=4096"}, problems).nQueueBytes, 4096u);
    EXPECT_TRUE(problems.empty());
}

TEST(SimSettings, UnplugTakesSecondsToThePullAndOptionallyBack) {
    std::vector<std::string> problems;
    const SimSettings pulled = ParseSimSettings({"TORVSIM_UNPLUG=2.5"}, problems);
    ASSERT_TRUE(pulled.unplugSeconds);
    EXPECT_DOUBLE_EQ(*pulled.unplugSeconds, 2.5);
    EXPECT_FALSE(pulled.replugSeconds);
    EXPECT_NE(DescribeSettings(pulled).find("cable pulled 2.5 s after the first open for good"),
              std::string::npos);

    const SimSettings back = ParseSimSettings({"TORVSIM_UNPLUG=0:0.25"}, problems);
    ASSERT_TRUE(back.unplugSeconds && back.replugSeconds);
    EXPECT_DOUBLE_EQ(*back.unplugSeconds, 0);
    EXPECT_DOUBLE_EQ(*back.replugSeconds, 0.25);
    EXPECT_NE(DescribeSettings(back).find("cable pulled 0 s after the first open, back 0.25 s later"),
              std::string::npos);
    EXPECT_TRUE(problems.empty());
}

TEST(SimSettings, QueueSizeIsASecondOfTheLongestLinesWithinItsBounds) {
    SimSettings settings;
    EXPECT_EQ(WantedQueueBytes(settings, 0), 64u << 20) << "lines as fast as the host takes";
    EXPECT_EQ(WantedQueueBytes(settings, 1212), 64u << 20);
    EXPECT_EQ(WantedQueueBytes(settings, 390625), 390625u * 1028u);
    EXPECT_EQ(WantedQueueBytes(settings, 1e8), 512u << 20);
    settings.nQueueBytes = 4096;
    settings.bQueueBytesGiven = true;
    EXPECT_EQ(WantedQueueBytes(settings, 390625), 4096u) << "the setting wins";
}

TEST(SimSettings, MistakesAreReportedAndLeaveTheDefault) {
    const char* mistakes[] = {
        "TORVSIM_LINE_RATE=fast", "TORVSIM_LINE_RATE=0",     "TORVSIM_LINE_RATE=-5",
        "TORVSIM_QUEUE_BYTES=1K", "TORVSIM_QUEUE_BYTES=1G",  "TORVSIM_QUEUE_BYTES=12MB",
        "TORVSIM_QUEUE_BYTES=",   "TORVSIM_FAIL_TORVOpen=2", "TORVSIM_FAIL_TORVOpen=x",
        "TORVSIM_FAIL_Open=1",    "TORVSIM_SEED=-1",         "TORVSIM_COLOUR=red",
        "TORVSIM_UNPLUG=soon",    "TORVSIM_UNPLUG=-1",       "TORVSIM_UNPLUG=1:",
        "TORVSIM_UNPLUG=1:2:3",   "TORVSIM_UNPLUG=:2",       "TORVSIM_UNPLUG=2e6",
        "TORVSIM_UNPLUG=nan",     "TORVSIM_UNPLUG=1:inf",
    };
    for (const char* szEntry : mistakes) {
        SCOPED_TRACE(szEntry);
        std::vector<std::string> problems;
        const SimSettings settings = ParseSimSettings({szEntry}, problems);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(
            problems[0].rfind(std::string(szEntry).substr(0, std::string(szEntry).find('=')), 0),
            0u)
            << problems[0];
        EXPECT_EQ(settings.pacing, LinePacing::DeviceTiming);
        EXPECT_EQ(settings.nQueueBytes, kDefaultQueueBytes);
        EXPECT_DOUBLE_EQ(settings.failProbability[Index(TorvFn::TORVOpen)], 0.0);
        EXPECT_FALSE(settings.unplugSeconds || settings.replugSeconds);
    }
}

} // namespace
