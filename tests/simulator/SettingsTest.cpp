// The TORVSIM_ settings: what each accepts and what it reports.
#include "SimSettings.h"

#include <gtest/gtest.h>

namespace {

// Turns a TorvFn into its slot in failProbability.
std::size_t Index(TorvFn fn) {
    return static_cast<std::size_t>(fn);
}

// An entry without the TORVSIM_ prefix, such as HOME, is passed over without a problem.
TEST(SimSettings, ValidEntriesAreTaken) {
    std::vector<std::string> problems;
    const SimSettings settings = ParseSimSettings(
        {"HOME=/root", "TORVSIM_LINE_RATE=2500.5", "TORVSIM_QUEUE_BYTES=8M",
         "TORVSIM_FAIL_TORVCapture=0.25", "TORVSIM_SEED=42", "TORVSIM_CAPTURE_DIR=/tmp/x"},
        problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(settings.pacing, LinePacing::FixedRate);
    EXPECT_DOUBLE_EQ(settings.dFixedLinesPerSecond, 2500.5);
    // "8M" is 8 << 20 bytes, so the suffix counts in units of 1024 * 1024.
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
    // problems collects across calls, so this checks all three calls above it as well.
    EXPECT_TRUE(problems.empty());
}

TEST(SimSettings, UnplugTakesSecondsOrACallToThePullAndOptionallyBack) {
    std::vector<std::string> problems;
    // A single number S pulls the cable S seconds after the first open, with no replug.
    const SimSettings pulled = ParseSimSettings({"TORVSIM_UNPLUG=2.5"}, problems);
    ASSERT_TRUE(pulled.unplugSeconds);
    EXPECT_DOUBLE_EQ(*pulled.unplugSeconds, 2.5);
    EXPECT_FALSE(pulled.replugSeconds);
    EXPECT_NE(DescribeSettings(pulled).find("cable pulled 2.5 s after the first open for good"),
              std::string::npos);

    // S:T adds a replug T seconds after the pull.
    const SimSettings back = ParseSimSettings({"TORVSIM_UNPLUG=0:0.25"}, problems);
    ASSERT_TRUE(back.unplugSeconds && back.replugSeconds);
    EXPECT_DOUBLE_EQ(*back.unplugSeconds, 0);
    EXPECT_DOUBLE_EQ(*back.replugSeconds, 0.25);
    EXPECT_NE(
        DescribeSettings(back).find("cable pulled 0 s after the first open, back 0.25 s later"),
        std::string::npos);

    // FUNCTION#N:T pulls at the Nth call of that function instead of at a time, and still replugs
    // T seconds later.
    const SimSettings atCall =
        ParseSimSettings({"TORVSIM_UNPLUG=TORVCaptureBuffer#20:1"}, problems);
    ASSERT_TRUE(atCall.unplugAtCall && atCall.replugSeconds);
    EXPECT_FALSE(atCall.unplugSeconds);
    EXPECT_EQ(atCall.unplugAtCall->fn, TorvFn::TORVCaptureBuffer);
    EXPECT_EQ(atCall.unplugAtCall->nCall, 20u);
    EXPECT_DOUBLE_EQ(*atCall.replugSeconds, 1);
    EXPECT_NE(DescribeSettings(atCall).find(
                  "cable pulled at call 20 of TORVCaptureBuffer, back 1 s later"),
              std::string::npos);
    EXPECT_TRUE(problems.empty());

    // A call of the library's, counted from 1; the two that read and end the
    // settings are not counted.
    for (const char* szValue : {"TORVNone#1", "TORVOpen#0", "TORVOpen#", "TORVOpen#2x", "#2",
                                "TORVOpen#1:", "TORVInitialize#1", "TORVUninitialize#1"}) {
        SCOPED_TRACE(szValue);
        const SimSettings refused =
            ParseSimSettings({std::string("TORVSIM_UNPLUG=") + szValue}, problems);
        // A refused value sets none of the three parts.
        EXPECT_FALSE(refused.unplugAtCall || refused.unplugSeconds || refused.replugSeconds);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find("use S or S:T, seconds from 0 to 1e6, or FUNCTION#N"),
                  std::string::npos)
            << problems[0];
        // Cleared because each parse appends to problems.
        problems.clear();
    }
}

TEST(SimSettings, SceneLightAndSensorAreTakenAndDescribed) {
    std::vector<std::string> problems;
    const SimSettings settings = ParseSimSettings(
        {"TORVSIM_SCENE=flat", "TORVSIM_LIGHT=250.5",
         "TORVSIM_SENSOR=k=0.3,k_high=1.2,dark_e=4,dsnu_e=0,prnu=2.5,well_e=80000,qe=1,"
         "dark_current_e=0"},
        problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(settings.scene, SceneKind::Flat);
    EXPECT_DOUBLE_EQ(settings.dFlatPhotonsPerUs, 250.5);
    // The aggregate's field order matches the key order k, k_high, dark_e, dsnu_e, prnu, well_e,
    // qe, dark_current_e.
    const SensorParameters expected{0.3, 1.2, 4, 0, 2.5, 80000, 1, 0};
    EXPECT_EQ(settings.sensor, expected);
    EXPECT_NE(DescribeSettings(settings).find(
                  "flat scene of 250.5 photons per pixel per us, sensor k=0.3,k_high=1.2,dark_e=4,"
                  "dsnu_e=0,prnu=2.5,well_e=80000,qe=1,dark_current_e=0"),
              std::string::npos);
    EXPECT_EQ(ParseSimSettings({"TORVSIM_SCENE=conveyor"}, problems).scene, SceneKind::Conveyor);
    EXPECT_TRUE(problems.empty());
}

// An unknown key, a qe above 1 and an empty well_e each give one problem, in the order written,
// while k=0.3 and dark_e=5 are still taken.
TEST(SimSettings, ASensorPairThatCannotBeUsedKeepsItsDefaultAndNotTheOthers) {
    std::vector<std::string> problems;
    const SimSettings settings =
        ParseSimSettings({"TORVSIM_SENSOR=k=0.3,gamma=2,qe=1.5,well_e=,dark_e=5"}, problems);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0],
              "TORVSIM_SENSOR gamma=2 ignored: the keys are k, k_high, dark_e, dsnu_e, "
              "prnu, well_e, qe, dark_current_e");
    EXPECT_EQ(problems[1], "TORVSIM_SENSOR qe=1.5 ignored: qe takes a number from 0 to 1");
    EXPECT_EQ(problems[2],
              "TORVSIM_SENSOR well_e= ignored: well_e takes a number above 0 to 1e+09");
    SensorParameters expected;
    expected.dGainLow = 0.3;
    expected.dDarkNoiseE = 5;
    EXPECT_EQ(settings.sensor, expected);
}

// With no rate, and at 1212 lines/s, the 64 MiB floor holds; 390625 lines/s at 1028 bytes a line
// gives 401,562,500 bytes, between the bounds; 1e8 lines/s is held to the 512 MiB ceiling.
TEST(SimSettings, QueueSizeIsASecondOfTheLongestLinesWithinItsBounds) {
    SimSettings settings;
    EXPECT_EQ(WantedQueueBytes(settings, 0), 64u << 20) << "lines as fast as the host takes";
    EXPECT_EQ(WantedQueueBytes(settings, 1212), 64u << 20);
    EXPECT_EQ(WantedQueueBytes(settings, 390625), 390625u * 1028u);
    EXPECT_EQ(WantedQueueBytes(settings, 1e8), 512u << 20);
    settings.nQueueBytes = 4096;
    // Only with bQueueBytesGiven does nQueueBytes override the computed size.
    settings.bQueueBytesGiven = true;
    EXPECT_EQ(WantedQueueBytes(settings, 390625), 4096u) << "the setting wins";
}

TEST(SimSettings, MistakesAreReportedAndLeaveTheDefault) {
    const char* mistakes[] = {
        "TORVSIM_LINE_RATE=fast",  "TORVSIM_LINE_RATE=0",       "TORVSIM_LINE_RATE=-5",
        "TORVSIM_QUEUE_BYTES=1K",  "TORVSIM_QUEUE_BYTES=1G",    "TORVSIM_QUEUE_BYTES=12MB",
        "TORVSIM_QUEUE_BYTES=",    "TORVSIM_FAIL_TORVOpen=2",   "TORVSIM_FAIL_TORVOpen=x",
        "TORVSIM_FAIL_Open=1",     "TORVSIM_SEED=-1",           "TORVSIM_COLOUR=red",
        "TORVSIM_UNPLUG=soon",     "TORVSIM_UNPLUG=-1",         "TORVSIM_UNPLUG=1:",
        "TORVSIM_UNPLUG=1:2:3",    "TORVSIM_UNPLUG=:2",         "TORVSIM_UNPLUG=2e6",
        "TORVSIM_UNPLUG=nan",      "TORVSIM_UNPLUG=1:inf",      "TORVSIM_SCENE=sky",
        "TORVSIM_SCENE=",          "TORVSIM_LIGHT=-1",          "TORVSIM_LIGHT=bright",
        "TORVSIM_LIGHT=2e9",       "TORVSIM_SENSOR=k=0",        "TORVSIM_SENSOR=k=-1",
        "TORVSIM_SENSOR=prnu=101", "TORVSIM_SENSOR=dark_e=nan", "TORVSIM_SENSOR=k",
        "TORVSIM_SENSOR=K=1",      "TORVSIM_SENSOR=",
    };
    // Every mistake gives exactly one problem and leaves every setting at its default.
    for (const char* szEntry : mistakes) {
        SCOPED_TRACE(szEntry);
        std::vector<std::string> problems;
        const SimSettings settings = ParseSimSettings({szEntry}, problems);
        ASSERT_EQ(problems.size(), 1u);
        // rfind(prefix, 0) == 0 is a starts-with check: the problem must begin with the entry's
        // name, the text before its first '='.
        EXPECT_EQ(
            problems[0].rfind(std::string(szEntry).substr(0, std::string(szEntry).find('=')), 0),
            0u)
            << problems[0];
        EXPECT_EQ(settings.pacing, LinePacing::DeviceTiming);
        EXPECT_EQ(settings.nQueueBytes, kDefaultQueueBytes);
        EXPECT_DOUBLE_EQ(settings.failProbability[Index(TorvFn::TORVOpen)], 0.0);
        EXPECT_FALSE(settings.unplugSeconds || settings.unplugAtCall || settings.replugSeconds);
        EXPECT_EQ(settings.scene, SceneKind::Conveyor);
        EXPECT_DOUBLE_EQ(settings.dFlatPhotonsPerUs, kDefaultFlatPhotonsPerUs);
        EXPECT_EQ(settings.sensor, SensorParameters());
    }
}

} // namespace
