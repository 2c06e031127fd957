// stats on recordings made in the test.
#include "CliTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>

namespace {

// Append puts this pair, M1 then M2, before every line, and each recording ends with one more pair
// after its last line.
constexpr uint16_t M1 = 0xAAAA;
constexpr uint16_t M2 = 0x5555;

// Pixel i of line t (from 0): nLevel plus a fixed pattern nLevel's own, and
// noise of +-nNoise that alternates from line to line and from pixel to pixel
// (so that the line means stay put).
std::vector<uint16_t> Line(int t, int nLevel, int nPattern, int nNoise) {
    std::vector<uint16_t> line(256);
    for (int i = 0; i < 256; ++i)
        line[static_cast<std::size_t>(i)] =
            static_cast<uint16_t>(nLevel + i % nPattern + ((t + i) % 2 == 0 ? nNoise : -nNoise));
    return line;
}

// Markers first and samples after, so the caller must add a closing pair once the last line is in.
void Append(std::vector<uint16_t>& stream, const std::vector<uint16_t>& line) {
    stream.insert(stream.end(), {M1, M2});
    stream.insert(stream.end(), line.begin(), line.end());
}

// Lines 1-10: level 1000, pattern 0 1 2 3, noise +-2. Lines 11-20 the same
// with pixel 10 dead, 30 hot and 50 ten times noisier. Line 21: 100 samples.
// Dark: 10 lines at 100, pattern 0 1, noise +-1.
class StatsRecordings : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<uint16_t> stream;
        for (int t = 0; t < 20; ++t) {
            std::vector<uint16_t> line = Line(t, 1000, 4, 2);
            if (t >= 10) {
                line[10] = 100;
                line[30] += 500;
                // The extra 18 takes the same sign as the pixel's own noise, since (t + 50) has
                // the parity Line uses for pixel 50, making its noise +-20 in place of +-2.
                line[50] = static_cast<uint16_t>(line[50] + ((t + 50) % 2 == 0 ? 18 : -18));
            }
            Append(stream, line);
        }
        Append(stream, std::vector<uint16_t>(100, 7));
        stream.insert(stream.end(), {M1, M2});
        WriteSamples(m_folder / "2026.1.2_3.4.5.dat", stream);

        std::vector<uint16_t> dark;
        for (int t = 0; t < 10; ++t)
            Append(dark, Line(t, 100, 2, 1));
        dark.insert(dark.end(), {M1, M2});
        WriteSamples(m_folder / "dark.dat", dark);
    }

    // args is taken by value so the fixed front can be inserted; a failed run is reported here and
    // its output, if not a JSON object, gives an empty object.
    QJsonObject Json(std::vector<std::string> args) {
        args.insert(args.begin(), {"--json", "stats", m_folder / "2026.1.2_3.4.5.dat"});
        const CliRun run = RunCommand(args);
        EXPECT_EQ(run.nStatus, EXIT_OK) << run.strErr;
        return QJsonDocument::fromJson(QByteArray::fromStdString(run.strOut)).object();
    }

    CTempFolder m_folder;
};

// Each pixel +-2 over 10 lines: variance 40/9. Means 1000 + i % 4: spatial
// variance 64 * 5 / 255. The dark (100 + i % 2, +-1: variance 10/9) has a
// spatial variance of 64 / 255; the signal above it a mean of 901.
TEST_F(StatsRecordings, JsonHoldsThePixelsAndTheFigures) {
    // Each pixel is 2 away from its mean on every one of 10 lines: 10 * 4 = 40, over 10 - 1 = 9.
    const double dTemporal = 40.0 / 9;
    const QJsonObject own = Json({"--count", "10"});
    EXPECT_EQ(own["lines"].toInt(), 10);
    EXPECT_EQ(own["pixels"].toInt(), 256);
    EXPECT_EQ(own["skipped_lines"].toInt(), 0);
    ASSERT_EQ(own["mean"].toArray().size(), 256);
    EXPECT_EQ(own["mean"].toArray()[5].toDouble(), 1001);
    EXPECT_NEAR(own["std"].toArray()[5].toDouble(), std::sqrt(dTemporal), 1e-5);
    EXPECT_EQ(own["min"].toArray()[5].toInt(), 999);
    EXPECT_EQ(own["max"].toArray()[5].toInt(), 1003);
    // fixed_pattern_dn subtracts dTemporal / 10 because a mean over 10 lines still holds a tenth
    // of the temporal variance.
    EXPECT_NEAR(own["temporal_noise_dn"].toDouble(), std::sqrt(dTemporal), 1e-5);
    // A lit recording's spread is the whole fixed pattern, not a DSNU.
    EXPECT_NEAR(own["fixed_pattern_dn"].toDouble(), std::sqrt(64.0 * 5 / 255 - dTemporal / 10),
                1e-5);
    EXPECT_EQ(own["fixed_pattern_dn_without_defects"], own["fixed_pattern_dn"]) << "none found";
    EXPECT_FALSE(own.contains("dsnu_dn"));
    // Zero because every line has the same mean.
    EXPECT_NEAR(own["line_noise_dn"].toDouble(), 0, 1e-9);
    EXPECT_TRUE(own["defects"].toArray().isEmpty());
    // prnu_percent is given only when a dark recording is.
    EXPECT_FALSE(own.contains("prnu_percent")) << "no dark recording";

    const std::string strCsv = m_folder / "pixels.csv";
    const QJsonObject withDark =
        Json({"--count", "10", "--dark", m_folder / "dark.dat", "--csv", strCsv});
    // The dark means 100 and 101 alternate: each is 0.5 from 100.5, so 256 * 0.25 = 64 over 255,
    // less the 10-line mean's share of the dark's 10/9 temporal variance.
    const double dDarkDsnu = std::sqrt(64.0 / 255 - 1.0 / 9);
    EXPECT_EQ(withDark["dark_lines"].toInt(), 10);
    EXPECT_NEAR(withDark["dsnu_dn"].toDouble(), dDarkDsnu, 1e-5) << "the dark recording's";
    // 901 is the lit mean 1001.5 less the dark mean 100.5.
    EXPECT_NEAR(withDark["dsnu_percent"].toDouble(), 100 * dDarkDsnu / 901, 1e-5);
    // The fixed-pattern variances subtracted: (320/255 - T/10) - (64/255 - 1/9).
    EXPECT_NEAR(withDark["prnu_percent"].toDouble(),
                100 * std::sqrt(256.0 / 255 - dTemporal / 10 + 1.0 / 9) / 901, 1e-5);
    // With a dark recording, DSNU and PRNU take the place of the lit-only fixed-pattern figure.
    EXPECT_FALSE(withDark.contains("fixed_pattern_dn"));

    std::ifstream csv(strCsv);
    std::string strHeader, strPixel0;
    std::getline(csv, strHeader);
    std::getline(csv, strPixel0);
    EXPECT_EQ(strHeader, "pixel,mean_dn,std_dn,min_dn,max_dn");
    // Pixel 0: mean 1000, std sqrt(40/9), about 2.108, from 998 to 1002.
    EXPECT_EQ(strPixel0, "0,1000,2.1081851067789197,998,1002");
}

TEST_F(StatsRecordings, DefectsAndLinesOfOtherLengthsFromALaterLine) {
    const QJsonObject json = Json({"--first", "11"});
    EXPECT_EQ(json["lines"].toInt(), 10);
    EXPECT_EQ(json["skipped_lines"].toInt(), 1);
    QJsonArray expected;
    for (const auto& [nPixel, szKind] : {std::pair{10, "dead"}, {30, "hot"}, {50, "noisy"}})
        expected.append(QJsonObject{{"pixel", nPixel}, {"kind", szKind}});
    // Defects come in pixel order, each with its kind.
    EXPECT_EQ(json["defects"].toArray(), expected);

    const CliRun text = RunCommand({"stats", m_folder / "2026.1.2_3.4.5.dat", "--first", "11"});
    EXPECT_EQ(text.nStatus, EXIT_OK);
    EXPECT_NE(text.strOut.find("lines 11 to 21: 10 of 256 pixels (1 of other lengths left out)\n"),
              std::string::npos)
        << text.strOut;
    EXPECT_NE(text.strOut.find("defects: 3 (1 dead, 1 hot, 1 noisy): 10 dead; 30 hot; 50 noisy;\n"),
              std::string::npos);
}

TEST_F(StatsRecordings, FailuresSayWhy) {
    const std::string strRecording = m_folder / "2026.1.2_3.4.5.dat";
    // A dark recording of a single line, for the case that needs at least 2.
    std::vector<uint16_t> oneLine;
    Append(oneLine, Line(0, 100, 2, 1));
    oneLine.insert(oneLine.end(), {M1, M2});
    WriteSamples(m_folder / "dark1.dat", oneLine);
    // As inspect and the window take recordings: a file cut inside a sample is damaged.
    const std::string strOdd = m_folder / "odd.dat";
    std::vector<uint16_t> odd;
    for (int t = 0; t < 3; ++t)
        Append(odd, Line(t, 1000, 4, 2));
    odd.insert(odd.end(), {M1, M2});
    // One stray byte makes the file's length odd, so it ends partway through a sample.
    WriteSamples(strOdd, odd, 1);
    // Option values that are not allowed give EXIT_USAGE; files that cannot be read or written,
    // and lines that do not suffice, give EXIT_FAILED, as --width 512 against --width 300 shows.
    struct Case {
        std::vector<std::string> args;
        int nStatus;
        std::string strErr;
    } const cases[] = {
        {{"stats", m_folder / "gone.dat"},
         EXIT_FAILED,
         "cannot read " + (m_folder / "gone.dat") + ": No such file or directory"},
        {{"stats", strRecording, "--width", "512"},
         EXIT_FAILED,
         "no line of 512 samples among lines 1 to 21"},
        {{"stats", strRecording, "--first", "30"},
         EXIT_FAILED,
         "the recording has 21 lines, line 30 was asked for"},
        {{"stats", strRecording, "--dark", m_folder / "none.dat"},
         EXIT_FAILED,
         "dark recording: cannot read " + (m_folder / "none.dat") + ": No such file or directory"},
        {{"stats", strRecording, "--csv", m_folder / "no/pixels.csv"},
         EXIT_FAILED,
         "cannot write " + (m_folder / "no/pixels.csv") + ": No such file or directory"},
        {{"stats", strRecording, "--count", "1"},
         EXIT_FAILED,
         "lines 1 to 1 hold 1 line of 256 samples: the temporal noise needs at least 2"},
        {{"stats", strRecording, "--dark", m_folder / "dark1.dat"},
         EXIT_FAILED,
         "the dark recording holds 1 line of 256 samples: the temporal noise needs at least 2"},
        {{"stats", strRecording, "--count", "0"},
         EXIT_USAGE,
         "--count must be a whole number from 1 to 1099511627776, not \"0\""},
        {{"stats", strRecording, "--width", "300"},
         EXIT_USAGE,
         "--width must be 256 or 512, not \"300\""},
        {{"stats"}, EXIT_USAGE, "no recording file or folder given"},
        {{"stats", strOdd},
         EXIT_FAILED,
         strOdd + " is damaged: it ends inside a sample (its last byte is not part of the stream)"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCommand(c.args);
        EXPECT_EQ(run.nStatus, c.nStatus) << c.strErr;
        EXPECT_EQ(run.strErr, "vazi-cli: " + c.strErr + "\n");
        EXPECT_TRUE(run.strOut.empty());
    }
    // None of these failing runs leaves a pixels.csv in the test folder.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "pixels.csv"));
}

// 256 pixels over 10 lines: dark 100 DN with offsets of -5, 0, +5 DN, lit
// 1000 DN above it with responses 2 % apart either way, noise +-1 DN; pixel
// 40 hot (3000 DN more in both), pixel 90 dead (its dark level when lit).
TEST(StatsDefects, NonUniformityIsGivenOverAllPixelsAndWithoutTheDefects) {
    CTempFolder folder;
    for (const bool bLit : {false, true}) {
        std::vector<uint16_t> stream;
        for (int t = 0; t < 10; ++t) {
            std::vector<uint16_t> line(256);
            for (int i = 0; i < 256; ++i) {
                // i % 3 - 1 gives dark offsets of -5, 0 and +5 DN, and the parity of t + i gives
                // +-1 of noise.
                double v = 100 + 5 * (i % 3 - 1) + ((t + i) % 2 == 0 ? 1 : -1);
                // Pixel 90 gets no light, so in the lit recording it stays at its dark level.
                if (bLit && i != 90)
                    v += 1000 * (i % 2 == 0 ? 0.98 : 1.02);
                // Pixel 40 is 3000 DN high in both recordings.
                if (i == 40)
                    v += 3000;
                line[static_cast<std::size_t>(i)] = static_cast<uint16_t>(v);
            }
            Append(stream, line);
        }
        stream.insert(stream.end(), {M1, M2});
        WriteSamples(folder / (bLit ? "lit.dat" : "dark.dat"), stream);
    }

    const CliRun json = RunCommand({"--json", "stats", folder / "lit.dat", "--dark", folder / "dark.dat"});
    ASSERT_EQ(json.nStatus, EXIT_OK) << json.strErr;
    const QJsonObject f = QJsonDocument::fromJson(QByteArray::fromStdString(json.strOut)).object();
    // Without the two pixels, the scene's own spreads: 5 sqrt(2/3) DN of
    // offsets, 2 % of response.
    EXPECT_NEAR(f["dsnu_dn_without_defects"].toDouble(), 5 * std::sqrt(2.0 / 3), 0.05);
    EXPECT_NEAR(f["prnu_percent_without_defects"].toDouble(), 2, 0.02);
    // Over all of them, as EMVA 1288 has it: the hot pixel alone spreads
    // the dark by 3000 / sqrt(256).
    EXPECT_GT(f["dsnu_dn"].toDouble(), 0.95 * 3000 / 16);
    EXPECT_GT(f["prnu_percent"].toDouble(), 4);
    QJsonArray dark;
    dark.append(QJsonObject{{"pixel", 40}, {"kind", "hot"}});
    // In the dark, pixel 90 is an ordinary pixel, so only pixel 40 is a defect there.
    EXPECT_EQ(f["dark_defects"].toArray(), dark);
    // In the lit recording both pixel 40 and pixel 90 are defects.
    EXPECT_EQ(f["defects"].toArray().size(), 2);

    // Each figure labelled in the text; without a dark recording no DSNU.
    const CliRun text = RunCommand({"stats", folder / "lit.dat", "--dark", folder / "dark.dat"});
    ASSERT_EQ(text.nStatus, EXIT_OK) << text.strErr;
    for (const std::regex& line :
         {std::regex("\nDSNU of the dark recording: [0-9.]+ DN over all pixels \\([0-9.]+ % of "
                     "the signal above dark\\), 4\\.0[0-9] DN without the defect pixels\n"),
          std::regex("\nPRNU: [0-9.]+ % over all pixels, 2\\.0[0-9]{2} % without the defect "
                     "pixels\n"),
          std::regex("\ndefects: 2 \\(1 dead, 1 hot, 0 noisy\\): 40 hot; 90 dead;\n"),
          std::regex("\ndefects of the dark recording: 1 \\(0 dead, 1 hot, 0 noisy\\): 40 hot;\n")})
        EXPECT_TRUE(std::regex_search(text.strOut, line)) << text.strOut;
    // Without a dark recording, offsets and responses spread together: sqrt(20 * 20 + 50 / 3),
    // about 20.4 DN without the defects, hence the 2x.xx pattern.
    const CliRun lit = RunCommand({"stats", folder / "lit.dat"});
    ASSERT_EQ(lit.nStatus, EXIT_OK) << lit.strErr;
    EXPECT_EQ(lit.strOut.find("DSNU"), std::string::npos) << lit.strOut;
    EXPECT_TRUE(std::regex_search(
        lit.strOut, std::regex("\nfixed-pattern spread \\(no dark recording: offsets and "
                               "responses together\\): [0-9.]+ DN over all pixels, 2[0-9]\\.[0-9]{2} "
                               "DN without the defect pixels\n")))
        << lit.strOut;
}

} // namespace
