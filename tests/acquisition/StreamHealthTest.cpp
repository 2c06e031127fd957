/*
 * Checks how CStreamHealth raises and ends its space, odd-line and no-data warnings from one
 * summary a second, and how the status bar and message pane word the figures. The Raised helper
 * feeds seconds in order and turns each call to OnSecond into a letter, so each case is compared
 * as one string. A single CStreamHealth keeps state between calls, so the order of seconds decides
 * the result.
 */
#include "StreamHealth.h"
#include "DeviceStateText.h"
#include "StreamHealthText.h"

#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Decimal megabyte, the unit the texts use: 16777216 bytes reads as "16.8 MB".
constexpr double kMB = 1e6;

// One second of a stream of nLinesPerSecond 512-sample lines, nOdd of them odd.
struct StreamSecond {
    uint64_t nLines = 0;
    uint64_t nOdd = 0;
    bool bCapturing = true;
    // Left empty, as in notRecording below, it clears a raised space warning.
    std::optional<uint64_t> nFree;
};

// Feeds the seconds in order; returns, for each, which warnings it raised as
// "S" (space), "O" (odd lines), "N" (no data) or "-", and with bEnds an "E"
// where the warning shown ends.
std::string Raised(CStreamHealth& health, const std::vector<StreamSecond>& seconds,
                   bool bEnds = false) {
    std::string log;
    // One HealthSecond is reused, so nLines and nOddLines grow as running totals while the rate is
    // set afresh each second.
    HealthSecond second;
    for (const StreamSecond& s : seconds) {
        second.rate.dLinesPerSecond = static_cast<double>(s.nLines);
        // 1028 bytes a line, the same figure the space cases below are built on.
        second.rate.dBytesPerSecond = static_cast<double>(s.nLines) * 1028;
        second.nLines += s.nLines;
        second.nOddLines += s.nOdd;
        second.bCapturing = s.bCapturing;
        second.nFree = s.nFree;
        const HealthWarnings raised = health.OnSecond(second);
        log += raised.bSpace ? "S" : "";
        log += raised.bOddLines ? "O" : "";
        log += raised.bNoData ? "N" : "";
        log += bEnds && health.WarningEnded() ? "E" : "";
        // A second that raised or ended nothing gets "- ", so each second takes one
        // space-separated token.
        log += raised.Any() || (bEnds && health.WarningEnded()) ? " " : "- ";
    }
    return log;
}

} // namespace

TEST(StreamHealth, EachWarningIsRaisedOnceUntilItsConditionClears) {
    const StreamSecond clean{1000, 0, true, std::nullopt};
    const StreamSecond odd{1000, 3, true, std::nullopt};
    const StreamSecond nothing{0, 0, true, std::nullopt};
    const StreamSecond idle{0, 0, false, std::nullopt};
    // 30 × 1028 × 1000 = 30,840,000 bytes, which is 30 seconds of space at the clean rate.
    // kTwoMinutes is 120 seconds of space.
    constexpr uint64_t kHalfMinute = 30 * 1028 * 1000; // at 1000 lines a second
    constexpr uint64_t kTwoMinutes = 4 * kHalfMinute;
    const StreamSecond shortSpace{1000, 0, true, kHalfMinute};
    const StreamSecond longSpace{1000, 0, true, kTwoMinutes};
    // No lines means a rate of 0, and then SecondsOfSpace has no value, so the space warning is
    // not raised.
    const StreamSecond pausedShortSpace{0, 0, true, kHalfMinute};
    const StreamSecond notRecording{1000, 0, true, std::nullopt};

    struct Case {
        const char* szWhat;
        std::vector<StreamSecond> seconds;
        const char* szRaised;
    };
    // Odd lines raise a warning only after a clean second. No data is raised on the second empty
    // second in a row. Each warning is raised once until its condition clears.
    const Case cases[] = {
        {"odd lines from the start are no change", {odd, odd, clean}, "- - - "},
        {"odd after clean, once while they go on", {clean, odd, odd, odd}, "- O - - "},
        {"a clean second clears it", {clean, odd, clean, odd, clean, clean, odd}, "- O - O - - O "},
        {"no data: after two seconds, once",
         {clean, nothing, nothing, nothing, nothing},
         "- - N - - "},
        {"data clears it", {nothing, nothing, clean, nothing, nothing}, "- N - - N "},
        {"not capturing: no data is expected", {idle, idle, idle, nothing}, "- - - - "},
        {"space short, once", {longSpace, shortSpace, shortSpace}, "- S - "},
        {"a pause tells nothing", {shortSpace, pausedShortSpace, shortSpace}, "S - - "},
        {"room again clears it", {shortSpace, longSpace, shortSpace}, "S - S "},
        {"recording off clears it", {shortSpace, notRecording, shortSpace}, "S - S "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        CStreamHealth health;
        EXPECT_EQ(Raised(health, c.seconds), c.szRaised);
    }
}

// The message pane gives a warning back when its condition clears, and one
// whose condition stays after HEALTH_WARNING_SECONDS.
TEST(StreamHealth, AWarningEndsWhenItsConditionClearsOrAfterAWhile) {
    const StreamSecond clean{1000, 0, true, std::nullopt};
    const StreamSecond odd{1000, 3, true, std::nullopt};
    const StreamSecond nothing{0, 0, true, std::nullopt};
    const StreamSecond idle{0, 0, false, std::nullopt};
    // Idle seconds bring no lines, so they are not the clean second that would clear odd lines.
    // The warning then ends only by time, on the tenth second after it was raised.
    const std::vector<StreamSecond> nineIdle(9, idle);
    struct Case {
        const char* szWhat;
        std::vector<StreamSecond> seconds;
        const char* szRaised;
    };
    const Case cases[] = {
        {"data again", {clean, nothing, nothing, nothing, clean, clean}, "- - N - E - "},
        {"capture stopped", {nothing, nothing, idle, idle}, "- N E - "},
        {"a clean second", {clean, odd, odd, clean, clean}, "- O - E - "},
        {"nothing raised, nothing ends", {clean, clean, idle}, "- - - "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        CStreamHealth health;
        EXPECT_EQ(Raised(health, c.seconds, true), c.szRaised);
    }

    // Odd lines, then nothing more to clear them: ten seconds on screen.
    CStreamHealth health;
    EXPECT_EQ(Raised(health, {clean, odd}, true), "- O ");
    EXPECT_EQ(Raised(health, nineIdle, true), "- - - - - - - - - ");
    // After nine seconds the warning is still shown.
    EXPECT_TRUE(health.Raised().bOddLines);
    EXPECT_EQ(Raised(health, {idle, idle}, true), "E - ");
}

// Elapsed time adds up from dSeconds. Two early ticks of 0.98 already count as two seconds, while
// three ticks of 0.5 (1.5 s) do not and the fourth (2.0 s) does.
TEST(StreamHealth, NoDataCountsTheSecondsThatPassedAndResetStartsOver) {
    CStreamHealth health;
    HealthSecond second;
    second.bCapturing = true;
    second.dSeconds = 0.98; // the timer fired a little early
    EXPECT_FALSE(health.OnSecond(second).bNoData);
    EXPECT_TRUE(health.OnSecond(second).bNoData);
    EXPECT_TRUE(health.Raised().bNoData);
    // Reset drops the raised warning and the time counted so far.
    health.Reset();
    EXPECT_FALSE(health.Raised().bNoData);
    second.dSeconds = 0.5;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(health.OnSecond(second).bNoData) << i;
    EXPECT_TRUE(health.OnSecond(second).bNoData);
}

TEST(StreamHealth, FreeSpaceOfAFolder) {
    // The process id keeps the folder name apart from other runs.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vz_free_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    struct statvfs fs {};
    ASSERT_EQ(statvfs(folder.c_str(), &fs), 0);
    const auto nFree = FreeSpaceBytes(folder.string() + "/");
    ASSERT_TRUE(nFree.has_value());
    // The free space can be no more than the file system's total size, f_blocks × f_frsize.
    EXPECT_LE(*nFree, static_cast<uint64_t>(fs.f_blocks) * fs.f_frsize);
    std::filesystem::remove(folder);

    EXPECT_FALSE(FreeSpaceBytes(folder.string() + "/").has_value()) << "a missing folder";
    // 48,000,000 bytes at 1.2 MB/s lasts 40 s. With a rate of 0 there is no figure.
    EXPECT_EQ(SecondsOfSpace(48 * 1000 * 1000, 1.2 * kMB), 40.0);
    EXPECT_FALSE(SecondsOfSpace(48 * 1000 * 1000, 0).has_value()) << "nothing arriving";
}

TEST(StreamHealthText, FiguresReadAsTheStatusBarShowsThem) {
    struct Case {
        std::string strText;
        const char* szExpected;
    };
    const Case cases[] = {
        {GroupedNumber(0), "0"},
        {GroupedNumber(1000), "1,000"},
        {GroupedNumber(390625), "390,625"},
        {GroupedNumber(12345678901), "12,345,678,901"},
        {ByteCountText(999), "999 B"},
        {ByteCountText(1000), "1.00 kB"},
        {ByteCountText(16777216), "16.8 MB"},
        {ByteCountText(999960), "1.00 MB"},
        {ByteCountText(123456789012), "123 GB"},
        {DurationText(44.6), "44 s"},
        {DurationText(59.9), "59 s"},
        {DurationText(125), "2 min 05 s"},
        {DurationText(3 * 3600 + 7 * 60 + 20), "3 h 07 min"},
        {RateSectionText({390625, 390625 * 1028.0}), "390,625 lines/s, 401.6 MB/s"},
        {RateSectionText({}), "0 lines/s, 0.0 MB/s"},
        {OddLinesSectionText(0, 0), "Odd lines: 0"},
        {OddLinesSectionText(1234, 300), "Odd lines: 1,234 (last 300 samples)"},
        {RecordedSectionText(1230000000, 74), "Written 1.23 GB in 74 files"},
        {RecordedSectionText(0, 1), "Written 0 B in 1 file"},
        {RecordedSectionText(16777216, 1, 1234567),
         "Written 16.8 MB in 1 file, 1,234,567 lines not recorded"},
        {FreeSpaceSectionText(52300000000, 401.6 * kMB), "Free 52.3 GB, lasts 2 min 10 s"},
        {FreeSpaceSectionText(52300000000, 0), "Free 52.3 GB"},
        {FreeSpaceSectionText(std::nullopt, kMB), "Free space unknown"},
        {RecordingWaitsSectionText("Permission denied"), "Recording waits: Permission denied"},
        {DeviceStateText(-1), "Unknown"},
        {DeviceStateText(0), "Not initialised"},
        {DeviceStateText(1), "Closed"},
        {DeviceStateText(2), "Open"},
        {DeviceStateText(3), "Capturing"},
        {DeviceStateText(4), "Writing to file"},
        {DeviceStateText(5), "Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.strText, c.szExpected);
}

TEST(StreamHealthText, WarningsAreJoinedAfterTheTime) {
    std::tm now{};
    now.tm_hour = 9;
    now.tm_min = 5;
    now.tm_sec = 7;
    HealthSecond second;
    second.rate.dBytesPerSecond = 1.2 * kMB;
    second.nFree = 48 * 1000 * 1000;
    // No warning gives an empty message.
    EXPECT_EQ(WarningMessage({}, now, second, 300), "");
    // Warnings follow the time as HH:MM:SS in the order space, odd lines, no data, joined by "; ".
    // The 40 s comes from 48 MB at 1.2 MB/s.
    EXPECT_EQ(WarningMessage({true, true, false}, now, second, 300),
              "09:05:07 Disk full in 40 s at the present rate; "
              "Odd lines after a clean stretch (last 300 samples)");
    EXPECT_EQ(WarningMessage({false, false, true}, now, second, 0),
              "09:05:07 No data for 2 s while capturing");
}
