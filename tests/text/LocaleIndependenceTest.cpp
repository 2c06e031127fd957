// What the program writes and reads, under a locale whose decimal point is a
// comma: the window sets the process's locale from the environment, and no
// text, JSON, CSV or reading of a number may follow it.
#include "JsonValue.h"
#include "NumberText.h"
#include "PanelRules.h"
#include "PixelStatsText.h"
#include "SimSettings.h"
#include "StreamHealthText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace {

constexpr char kGerman[] = "de_DE.UTF-8";

class GermanLocale : public ::testing::Test {
protected:
    // Sets both the C locale, which printf, strtod and localeconv follow, and the C++ global
    // locale, which new streams take, so a formatter relying on either would write a comma.
    void SetUp() override {
        // Missing, the locale would make every check here pass unseen.
        ASSERT_NE(std::setlocale(LC_ALL, kGerman), nullptr)
            << "the locale " << kGerman
            << " is not installed: scripts/install-deps generates it (package locales)";
        try {
            // The std::locale constructor throws std::runtime_error for a name it cannot take; the
            // test then fails instead of running with only the C side changed.
            std::locale::global(std::locale(kGerman));
        } catch (const std::runtime_error& error) {
            FAIL() << "C++ cannot take the locale " << kGerman << ": " << error.what();
        }
        // Confirms that the locale in force writes a decimal comma, so each expectation below
        // would catch a leak.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    void TearDown() override {
        // Both locales return to the classic one, so later tests in the same process start from
        // the C locale.
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, "C");
    }
};

} // namespace

TEST_F(GermanLocale, TextsForPeopleKeepTheirOwnPointAndGrouping) {
    // Each expected string uses '.' as the point and ',' for grouping, the reverse of what the
    // German locale writes.
    EXPECT_EQ(RateSectionText({1234567, 12.34e6}), "1,234,567 lines/s, 12.3 MB/s");
    EXPECT_EQ(ByteCountText(16'800'000), "16.8 MB");
    EXPECT_EQ(RecordedSectionText(1'020'000, 1), "Written 1.02 MB in 1 file");
    EXPECT_EQ(FormatTemperature(41.5f), L"41.5");
    EXPECT_EQ(FixedText(26939.234, 2), "26,939.23");
}

TEST_F(GermanLocale, MachineReadableNumbersAreTheCLocalesAndExact) {
    const double dMean = 21165.734567891235;
    EXPECT_EQ(JsonValue(dMean).Serialize(), "21165.734567891235");
    EXPECT_EQ(JsonNumber(1234567), "1234567");

    PixelFigures figures;
    figures.nWidth = 1;
    figures.nLines = 3;
    figures.mean = {dMean};
    figures.stdDev = {0.5};
    figures.min = {21165};
    figures.max = {21167};
    figures.dMeanLevel = dMean;
    const std::string strCsv = FiguresTable(figures, ',');
    // The CSV separates fields with ','. A decimal comma would split the mean into two fields, so
    // the full-digit value with a point must appear as one field.
    EXPECT_NE(strCsv.find("\nMean level (DN),21165.734567891235\n"), std::string::npos) << strCsv;
    EXPECT_NE(strCsv.find("\n0,21165.734567891235,0.5,21165,21167\n"), std::string::npos);
}

TEST_F(GermanLocale, NumbersAreReadAsWritten) {
    EXPECT_EQ(ParseNumber("37.123"), 37.123);
    // ParseNumber refuses the comma even while the locale in force uses it as the decimal point.
    EXPECT_FALSE(ParseNumber("37,123")) << "a decimal comma is no number in a file";
    const std::optional<JsonValue> event = ParseJson(R"({"seconds": 37.123})");
    ASSERT_TRUE(event);
    EXPECT_EQ(event->Find("seconds")->AsDouble(), 37.123);

    std::vector<std::string> problems;
    const SimSettings settings = ParseSimSettings({"TORVSIM_LIGHT=0.5"}, problems);
    // No problems may be reported, and the value must read as one half, not as zero or five.
    EXPECT_EQ(problems, std::vector<std::string>{});
    EXPECT_EQ(settings.dFlatPhotonsPerUs, 0.5);
}
