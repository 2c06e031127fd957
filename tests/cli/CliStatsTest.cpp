// stats on recordings made in the test.
#include "CliTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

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

    QJsonObject Json(std::vector<std::string> args) {
        args.insert(args.begin(), {"--json", "stats", m_folder / "2026.1.2_3.4.5.dat"});
        const CliRun run = RunCommand(args);
        EXPECT_EQ(run.nStatus, EXIT_OK) << run.strErr;
        return QJsonDocument::fromJson(QByteArray::fromStdString(run.strOut)).object();
    }

    CTempFolder m_folder;
};

// Each pixel +-2 over 10 lines: variance 40/9. Means 1000 + i % 4: spatial
// variance 64 * 5 / 255. Above the dark (100 + i % 2, +-1: variance 10/9),
// the signal is 900 900 902 902 ...: mean 901, spatial variance 256 / 255.
TEST_F(StatsRecordings, JsonHoldsThePixelsAndTheFigures) {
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
    EXPECT_NEAR(own["temporal_noise_dn"].toDouble(), std::sqrt(dTemporal), 1e-5);
    EXPECT_NEAR(own["dsnu_dn"].toDouble(), std::sqrt(64.0 * 5 / 255 - dTemporal / 10), 1e-5);
    EXPECT_NEAR(own["line_noise_dn"].toDouble(), 0, 1e-9);
    EXPECT_TRUE(own["defects"].toArray().isEmpty());
    EXPECT_FALSE(own.contains("prnu_percent")) << "no dark recording";

    const std::string strCsv = m_folder / "pixels.csv";
    const QJsonObject withDark =
        Json({"--count", "10", "--dark", m_folder / "dark.dat", "--csv", strCsv});
    const double dDarkDsnu = std::sqrt(64.0 / 255 - 1.0 / 9);
    EXPECT_EQ(withDark["dark_lines"].toInt(), 10);
    EXPECT_NEAR(withDark["dsnu_dn"].toDouble(), dDarkDsnu, 1e-5) << "the dark recording's";
    EXPECT_NEAR(withDark["dsnu_percent"].toDouble(), 100 * dDarkDsnu / 901, 1e-5);
    EXPECT_NEAR(withDark["prnu_percent"].toDouble(),
                100 * std::sqrt(256.0 / 255 - dTemporal / 10 - 1.0 / 9) / 901, 1e-5);

    std::ifstream csv(strCsv);
    std::string strHeader, strPixel0;
    std::getline(csv, strHeader);
    std::getline(csv, strPixel0);
    EXPECT_EQ(strHeader, "pixel,mean,std,min,max");
    EXPECT_EQ(strPixel0, "0,1000.000,2.108,998,1002");
}

TEST_F(StatsRecordings, DefectsAndLinesOfOtherLengthsFromALaterLine) {
    const QJsonObject json = Json({"--first", "11"});
    EXPECT_EQ(json["lines"].toInt(), 10);
    EXPECT_EQ(json["skipped_lines"].toInt(), 1);
    QJsonArray expected;
    for (const auto& [nPixel, szKind] : {std::pair{10, "dead"}, {30, "hot"}, {50, "noisy"}})
        expected.append(QJsonObject{{"pixel", nPixel}, {"kind", szKind}});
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
    // As inspect and the window take recordings: a file cut inside a sample is damaged.
    const std::string strOdd = m_folder / "odd.dat";
    std::vector<uint16_t> odd;
    for (int t = 0; t < 3; ++t)
        Append(odd, Line(t, 1000, 4, 2));
    odd.insert(odd.end(), {M1, M2});
    WriteSamples(strOdd, odd, 1);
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
         "cannot write " + (m_folder / "no/pixels.csv")},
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
    EXPECT_FALSE(std::filesystem::exists(m_folder / "pixels.csv"));
}

} // namespace
