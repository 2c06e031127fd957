// What the report tells beside the run, gathered once for the window and the
// command line: the device's texts as UTF-8 that loses no byte, its
// temperature, and the date in one form with its zone.
#include "FakeTorv.h"
#include "ProgramVersion.h"
#include "ReportInput.h"

#include <gtest/gtest.h>

#include <regex>

// The wall-clock fields come from gmtime_r and stay the same in every case. Only tm_gmtoff is set
// per case, so the expected text differs only in its suffix and does not depend on the machine's
// own zone.
TEST(ReportInput, TheLocalTimeIsIsoWithItsOffsetFromUtc) {
    const std::time_t time = 1796436249; // 2026-12-05 02:04:09 UTC
    std::tm local{};
    gmtime_r(&time, &local);
    const struct {
        long nOffset;
        const char* szDate;
    } cases[] = {{0, "2026-12-05T02:04:09+00:00"},
                 {3600, "2026-12-05T02:04:09+01:00"},
                 {-(3 * 3600 + 30 * 60), "2026-12-05T02:04:09-03:30"},
                 {5 * 3600 + 45 * 60, "2026-12-05T02:04:09+05:45"}};
    // The offset in seconds becomes sign, hours and remaining minutes. For example, -(3*3600 +
    // 30*60) = -12600 gives -03:30, and 20700 gives +05:45.
    for (const auto& c : cases) {
        local.tm_gmtoff = c.nOffset;
        EXPECT_EQ(IsoLocalTime(local), c.szDate) << c.nOffset;
    }
}

TEST(ReportInput, DeviceTextsKeepEveryByteAndStopAtTheBuffersEnd) {
    // sizeof counts the whole array, past the inner NUL. DeviceText must therefore stop at the
    // first NUL, and the bytes after it never appear in the result.
    const char szLatin1[] = "Ver\xE9 2.3\0junk";
    // A byte that is not valid UTF-8 comes back as a lowercase \x escape instead of being dropped
    // or replaced.
    EXPECT_EQ(DeviceText(szLatin1, sizeof(szLatin1)), "Ver\\xe9 2.3");
    // The 8 bytes of text plus the literal's terminator give 9. The two-byte UTF-8 sequence passes
    // through unchanged.
    EXPECT_EQ(DeviceText("1.4.0 \xC2\xB5", 9), "1.4.0 µ");
    EXPECT_EQ(DeviceText("ABCDEF", 3), "ABC") << "no NUL: never past the buffer";
}

TEST(ReportInput, VersionsTemperatureDateAndProgramComeFromTheDeviceNow) {
    CFakeTorv fake;
    CharacteriseSettings settings;
    settings.nLines = 123;
    // The run is built before any reply is scripted. The settings in the result come from the run
    // itself, which nLines = 123 shows.
    const CCharacteriseRun run(fake.Api(), settings);

    fake.Script("TORVGetVersion", {FakeReply::Text("2.3")});
    fake.Script("TORVGetDriverVersion", {FakeReply::Text("Treiber f\xFCr USB")});
    FakeReply full;
    full.bytes.assign(300, 'x'); // fills the buffer without a NUL
    fake.Script("TORVGetFirmwareVersion", {full});
    fake.Script("TORVGetAtoDChannel0", {FakeReply::Value(2000)});
    CharacteriseReportInput input = GatherReportInput(run, fake.Api());
    EXPECT_EQ(input.settings.nLines, 123);
    EXPECT_EQ(input.versions.strLibrary, "2.3");
    EXPECT_EQ(input.versions.strDriver, "Treiber f\\xfcr USB");
    // The 300 unterminated bytes come back as exactly 256, so the reply is cut at that length and
    // nothing past it is read.
    EXPECT_EQ(input.versions.strFirmware, std::string(256, 'x'));
    ASSERT_TRUE(input.dTemperatureC);
    EXPECT_NEAR(*input.dTemperatureC, 24.37, 0.01);
    EXPECT_EQ(input.strProgramVersion, kProgramVersion);
    EXPECT_TRUE(std::regex_match(input.strDate,
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)")))
        << input.strDate;

    // Every query is refused on the second gathering. Nothing from the first one may carry over:
    // all texts are empty and the temperature is absent.
    for (const char* szFunction : {"TORVGetVersion", "TORVGetDriverVersion",
                                   "TORVGetFirmwareVersion", "TORVGetAtoDChannel0"})
        fake.Script(szFunction, {FakeReply::Fail()});
    input = GatherReportInput(run, fake.Api());
    EXPECT_EQ(input.versions.strLibrary, "");
    EXPECT_EQ(input.versions.strDriver, "");
    EXPECT_EQ(input.versions.strFirmware, "");
    EXPECT_FALSE(input.dTemperatureC) << "refused: not read";
}
