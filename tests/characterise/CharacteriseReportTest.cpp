#include "CharacteriseReport.h"
#include "FileSizeLimit.h"
#include "ReportFormat.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A linear camera of gain K DN/e- up to a full well, whose variance falls
// past it as the pixels clip; its series analysed as the run analyses it.
GainModeResult Measured(int nGain, double K, int nSteps) {
    constexpr double kDarkLevel = 400, kDarkNoiseE = 8, kLightEPerUs = 60, kWellE = 20000;
    GainModeResult gain;
    gain.nGain = nGain;
    PhotonTransferInput input;
    for (int i = 1; i <= nSteps; ++i) {
        const double dUs = 500.0 * i / nSteps;
        const double dSignalE = kLightEPerUs * dUs;
        const double dShot =
            dSignalE < kWellE ? dSignalE : kWellE * std::max(0.0, 2 - dSignalE / kWellE) / 4;
        PhotonTransferPoint p;
        p.dExposureUs = dUs;
        p.dDarkMean = kDarkLevel + 0.001 * dUs;
        p.dDarkVariance = K * K * kDarkNoiseE * kDarkNoiseE + 1.0 / 12;
        p.dMean = p.dDarkMean + K * std::min(dSignalE, kWellE);
        p.dVariance = p.dDarkVariance + K * K * dShot;
        input.points.push_back(p);
    }
    input.dark = SpatialMoments{kDarkLevel, 4, 1, 100};
    input.half = SpatialMoments{kDarkLevel + K * kWellE / 2, 4 + 100 * K * K, 1, 100};
    gain.points = input.points;
    gain.results = AnalysePhotonTransfer(input);
    return gain;
}

CharacteriseReportInput TwoGains() {
    CharacteriseReportInput input;
    input.settings.gain = GainChoice::Both;
    input.settings.light = LightControl::Register;
    input.gains = {Measured(0, 0.5, 12), Measured(1, 2.0, 15)};
    input.versions = {"1.4.2", "2.0.0.7", "FX3 3.1"};
    input.dTemperatureC = 41.5;
    input.strDate = "2026-12-14 15:30:00";
    input.strProgramVersion = "1.1.0.1";
    return input;
}

std::string Read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The points of an SVG's first polyline: "x,y x,y ...".
std::string FirstPolyline(const std::string& strSvg) {
    const std::size_t nStart = strSvg.find("points=\"", strSvg.find("<polyline")) + 8;
    return strSvg.substr(nStart, strSvg.find('"', nStart) - nStart);
}

std::size_t Count(const std::string& strText, const std::string& strPart) {
    std::size_t n = 0;
    for (std::size_t i = strText.find(strPart); i != std::string::npos;
         i = strText.find(strPart, i + 1))
        ++n;
    return n;
}

// Whether s is one JSON value and nothing more: enough to tell that a
// reader would take the file.
class CJsonCheck {
public:
    explicit CJsonCheck(const std::string& s) : m_s(s) {}
    bool Valid() { return Value() && (Space(), m_i == m_s.size()); }

private:
    void Space() {
        while (m_i < m_s.size() && std::isspace(static_cast<unsigned char>(m_s[m_i])))
            ++m_i;
    }
    bool Take(char c) {
        Space();
        return m_i < m_s.size() && m_s[m_i] == c ? (++m_i, true) : false;
    }
    bool Word(const std::string& w) {
        return m_s.compare(m_i, w.size(), w) == 0 ? (m_i += w.size(), true) : false;
    }
    bool String() {
        if (!Take('"'))
            return false;
        while (m_i < m_s.size() && m_s[m_i] != '"') {
            if (static_cast<unsigned char>(m_s[m_i]) < 0x20)
                return false;
            m_i += m_s[m_i] == '\\' ? 2 : 1;
        }
        return Take('"');
    }
    bool Value() {
        Space();
        if (m_i >= m_s.size())
            return false;
        const char c = m_s[m_i];
        if (c == '{' || c == '[') {
            ++m_i;
            const char end = c == '{' ? '}' : ']';
            if (Take(end))
                return true;
            do
                if ((c == '{' && !(String() && Take(':'))) || !Value())
                    return false;
            while (Take(','));
            return Take(end);
        }
        if (c == '"')
            return String();
        if (Word("true") || Word("false") || Word("null"))
            return true;
        char* pEnd = nullptr;
        std::strtod(m_s.c_str() + m_i, &pEnd);
        const std::size_t nEnd = static_cast<std::size_t>(pEnd - m_s.c_str());
        const bool bNumber = nEnd > m_i && m_s.find_first_of("nNiI", m_i) >= nEnd;
        m_i = nEnd;
        return bNumber;
    }

    const std::string& m_s;
    std::size_t m_i = 0;
};

std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    for (const std::string& strName : Names(folder))
        contents[strName] = Read(folder / strName);
    return contents;
}

class CharacteriseReportTest : public ::testing::Test {
protected:
    CTempFolder m_temp;
    const fs::path m_root = m_temp.Path();
};

} // namespace

TEST_F(CharacteriseReportTest, ATwoGainReportHoldsEveryFigurePointAndPlot) {
    const CharacteriseReportInput input = TwoGains();
    ASSERT_TRUE(input.gains[0].results.bValid && input.gains[1].results.bValid);
    const fs::path folder = m_root / "bench" / "run 1";
    std::string strError;
    ASSERT_TRUE(WriteCharacteriseReport(folder.string(), input, strError)) << strError;

    std::set<std::string> expected = {"report.html", "points.csv", "results.json"};
    for (const char* szGain : {"low", "high"})
        for (const char* szStem : {"photon-transfer", "linearity", "snr"})
            expected.insert(std::string(szStem) + "-" + szGain + ".svg");
    EXPECT_EQ(Names(folder), expected) << "every file, no temporary left";

    const std::string json = Read(folder / "results.json");
    const std::string html = Read(folder / "report.html");
    EXPECT_TRUE(CJsonCheck(json).Valid()) << json;
    for (const GainModeResult& gain : input.gains) {
        const PhotonTransferResults& r = gain.results;
        SCOPED_TRACE(gain.nGain);
        for (const auto& [szKey, d] : {std::pair{"system_gain_dn_per_e", r.dSystemGain},
                                       {"dark_noise_e", r.dDarkNoiseE},
                                       {"dark_noise_dn", r.dDarkNoiseDn},
                                       {"saturation_dn", r.dSaturationDn},
                                       {"saturation_e", r.dSaturationE},
                                       {"dsnu_e", *r.dDsnuE},
                                       {"prnu_percent", *r.dPrnuPercent},
                                       {"dark_current_e_per_s", *r.dDarkCurrentEPerS}}) {
            EXPECT_NE(json.find(std::string("\"") + szKey + "\": " + JsonNumber(d)),
                      std::string::npos)
                << szKey;
        }
        EXPECT_NE(json.find("\"linearity_error_percent\": [" + JsonNumber(r.dLinearityErrorMin) +
                            ", " + JsonNumber(r.dLinearityErrorMax) + "]"),
                  std::string::npos);
        const PhotonTransferPoint& last = gain.points.back();
        EXPECT_NE(json.find("{\"exposure_us\": " + JsonNumber(last.dExposureUs) +
                            ", \"mean_dn\": " + JsonNumber(last.dMean) +
                            ", \"variance_dn2\": " + JsonNumber(last.dVariance) +
                            ", \"dark_mean_dn\": " + JsonNumber(last.dDarkMean) +
                            ", \"dark_variance_dn2\": " + JsonNumber(last.dDarkVariance) + "}"),
                  std::string::npos);
    }
    EXPECT_EQ(Count(json, "\"exposure_us\""), 12u + 15u);
    // As vazi-cli characterise --json: the first gain mode at the top, the
    // high gain's within "high_gain".
    EXPECT_TRUE(json.starts_with("{\n  \"gain\": \"low\",\n  \"valid\": true,\n")) << json;
    EXPECT_NE(
        json.find("\"steps\": 12,\n  \"lines\": 100,\n  \"high_gain\": {\n    \"gain\": \"high\""),
        std::string::npos);
    EXPECT_NE(json.find("\"temperature_c\": 41.5"), std::string::npos);
    EXPECT_NE(json.find("\"light\": \"register:40=00/64\""), std::string::npos);

    // The low gain's figures as the camera above makes them.
    for (const char* szFigure :
         {"<th>System gain K</th><td>0.5000 DN/e- (2.000 e-/DN)</td>",
          "<th>Dark noise</th><td>8.00 e- (4.00 DN)</td>",
          "<th>Saturation</th><td>8750 DN above dark, 17500 e-</td>",
          "<th>Linearity error</th><td>0.000 % to 0.000 %</td>",
          "<th>DSNU</th><td>3.99 e- (2.00 DN)</td>", "<th>PRNU</th><td>0.100 %</td>",
          "<th>Dark current</th><td>2000 e-/s</td>",
          "<th>System gain K</th><td>2.0000 DN/e- (0.500 e-/DN)</td>"})
        EXPECT_NE(html.find(szFigure), std::string::npos) << szFigure;
    for (const char* szPart : {"2026-12-14 15:30:00", "1.4.2", "2.0.0.7", "FX3 3.1", "41.5",
                               "How it is computed", "register 0x40: off 0x00, on 0x64"})
        EXPECT_NE(html.find(szPart), std::string::npos) << szPart;
    for (const std::string& strName : expected)
        if (strName.ends_with(".svg")) {
            EXPECT_EQ(Count(html, "<img src=\"" + strName + "\""), 1u) << strName;
            const std::string svg = Read(folder / strName);
            EXPECT_TRUE(svg.starts_with("<svg ") && svg.ends_with("</svg>\n")) << strName;
            EXPECT_EQ(Count(svg, "<svg"), 1u);
        }

    // The first polyline of each plot is the measured series, a vertex a
    // point; the SNR's stops at saturation (the 9th of high gain's 15 points),
    // past which the variance collapses.
    EXPECT_EQ(Count(FirstPolyline(Read(folder / "photon-transfer-high.svg")), ","), 15u);
    EXPECT_EQ(Count(FirstPolyline(Read(folder / "snr-high.svg")), ","), 9u);

    const std::string csv = Read(folder / "points.csv");
    std::istringstream lines(csv);
    std::string strLine;
    std::getline(lines, strLine);
    EXPECT_EQ(strLine, "gain,exposure_us,mean_dn,variance_dn2,dark_mean_dn,dark_variance_dn2,snr");
    std::map<std::string, int> rows;
    while (std::getline(lines, strLine)) {
        EXPECT_EQ(Count(strLine, ","), 6u) << strLine;
        ++rows[strLine.substr(0, strLine.find(','))];
    }
    EXPECT_EQ(rows, (std::map<std::string, int>{{"high", 15}, {"low", 12}}));
}

TEST_F(CharacteriseReportTest, TextFromTheDeviceIsEscapedAndAFailedSeriesGivesItsReason) {
    CharacteriseReportInput input = TwoGains();
    const std::string strHostile = "<script>alert(\"x\")</script> & 'y'\\";
    input.versions.strFirmware = strHostile;
    input.dTemperatureC.reset();
    input.gains.pop_back();
    input.gains[0].results = {};
    input.gains[0].results.strReason = "no signal above dark: is the light on?";
    std::string strError;
    ASSERT_TRUE(WriteCharacteriseReport(m_root.string(), input, strError)) << strError;

    EXPECT_EQ(Names(m_root),
              (std::set<std::string>{"report.html", "points.csv", "results.json",
                                     "photon-transfer.svg", "linearity.svg", "snr.svg"}));
    const std::string html = Read(m_root / "report.html");
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; &#39;y&#39;\\"),
              std::string::npos);
    EXPECT_NE(html.find("No figures: no signal above dark: is the light on?"), std::string::npos);
    EXPECT_EQ(html.find("DN/e-"), std::string::npos) << "no figures of a failed series";
    EXPECT_NE(html.find("<img src=\"photon-transfer.svg\""), std::string::npos);

    const std::string json = Read(m_root / "results.json");
    EXPECT_TRUE(CJsonCheck(json).Valid()) << json;
    EXPECT_NE(json.find(R"("firmware_version": "<script>alert(\"x\")</script> & 'y'\\")"),
              std::string::npos);
    EXPECT_NE(json.find("\"temperature_c\": null"), std::string::npos);
    EXPECT_NE(json.find("\"valid\": false"), std::string::npos);
    EXPECT_NE(json.find("\"reason\": \"no signal above dark: is the light on?\""),
              std::string::npos);
    EXPECT_EQ(json.find("system_gain_dn_per_e"), std::string::npos);
    EXPECT_EQ(Count(json, "\"exposure_us\""), 12u) << "the points still told";
}

// A series that stops before the well fills: marked so, with no figure
// measured against a saturation it never showed, its points still told.
TEST_F(CharacteriseReportTest, ASeriesShortOfSaturationIsMarkedAndGivesNoFigures) {
    CharacteriseReportInput input = TwoGains();
    input.gains.pop_back();
    GainModeResult& gain = input.gains.front();
    gain.points.resize(6); // up to 250 us, 15,000 of the 20,000 e- well
    PhotonTransferInput shortOfSaturation;
    shortOfSaturation.points = gain.points;
    gain.results = AnalysePhotonTransfer(shortOfSaturation);
    std::string strError;
    ASSERT_TRUE(WriteCharacteriseReport(m_root.string(), input, strError)) << strError;

    const std::string json = Read(m_root / "results.json");
    EXPECT_TRUE(CJsonCheck(json).Valid()) << json;
    EXPECT_NE(json.find("\"valid\": false,\n  \"saturation_reached\": false,\n  \"reason\": "
                        "\"saturation not reached: raise the longest integration time\""),
              std::string::npos)
        << json;
    EXPECT_EQ(json.find("saturation_e"), std::string::npos);
    EXPECT_EQ(Count(json, "\"exposure_us\""), 6u);
    const std::string html = Read(m_root / "report.html");
    EXPECT_NE(html.find("<th>Saturation</th><td>not reached: raise the longest integration "
                        "time</td>"),
              std::string::npos);
    EXPECT_EQ(html.find("DN/e-"), std::string::npos);
    EXPECT_EQ(Count(FirstPolyline(Read(m_root / "snr.svg")), ","), 6u) << "every point measured";
    const std::string linearity = Read(m_root / "linearity.svg");
    EXPECT_EQ(Count(linearity, "<polyline"), 1u) << "the signal; no fitted line, no deviation";
    EXPECT_EQ(linearity.find(">fitted line<"), std::string::npos);
}

TEST_F(CharacteriseReportTest, ANewReportReplacesTheOldOneAndLeavesOtherFilesAlone) {
    CharacteriseReportInput one = TwoGains();
    one.gains.pop_back();
    std::string strError;
    ASSERT_TRUE(WriteCharacteriseReport(m_root.string(), one, strError)) << strError;
    std::ofstream(m_root / "notes.txt") << "lamp at 3 V";
    std::ofstream(m_root / "snr-old.svg") << "<svg/>";

    ASSERT_TRUE(WriteCharacteriseReport(m_root.string(), TwoGains(), strError)) << strError;
    const std::set<std::string> names = Names(m_root);
    EXPECT_TRUE(names.contains("snr-high.svg"));
    for (const char* szStale : {"photon-transfer.svg", "linearity.svg", "snr.svg"})
        EXPECT_FALSE(names.contains(szStale)) << szStale << " belonged to the old report";
    EXPECT_EQ(Read(m_root / "notes.txt"), "lamp at 3 V");
    EXPECT_EQ(Read(m_root / "snr-old.svg"), "<svg/>");
    EXPECT_NE(Read(m_root / "report.html").find("Gain high"), std::string::npos);
}

TEST_F(CharacteriseReportTest, AFolderOrFileThatCannotBeWrittenIsNamedAndNothingIsWritten) {
    std::ofstream(m_root / "plain") << "x";
    fs::create_directories(m_root / "taken" / "results.json");
    struct Case {
        fs::path folder;
        std::string strReason;
    };
    const Case cases[] = {
        {m_root / "plain", (m_root / "plain").string() + " is not a folder"},
        {m_root / "plain" / "run",
         "cannot create folder " + (m_root / "plain" / "run").string() + ": Not a directory"},
        {m_root / "taken", "cannot write " + (m_root / "taken" / "results.json").string() +
                               ": it is a folder, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.string());
        std::string strError;
        EXPECT_FALSE(WriteCharacteriseReport(c.folder.string(), TwoGains(), strError));
        EXPECT_EQ(strError, c.strReason);
        // Asked before a run, the folder that cannot be made is said the same.
        if (c.folder != m_root / "taken") {
            EXPECT_FALSE(CheckReportFolder(c.folder.string(), strError));
            EXPECT_EQ(strError, c.strReason);
        }
    }
    std::string strError;
    EXPECT_TRUE(CheckReportFolder((m_root / "taken" / "new").string(), strError)) << strError;
    EXPECT_TRUE(fs::is_empty(m_root / "taken" / "new"));
    fs::remove(m_root / "taken" / "new");
    EXPECT_EQ(Names(m_root), (std::set<std::string>{"plain", "taken"}));
    EXPECT_EQ(Names(m_root / "taken"), std::set<std::string>{"results.json"});
    EXPECT_EQ(Read(m_root / "plain"), "x");
}

TEST_F(CharacteriseReportTest, AFileThatCannotBeWrittenWhollyLeavesTheOldReportAsItWas) {
    std::string strError;
    ASSERT_TRUE(WriteCharacteriseReport((m_root / "sized").string(), TwoGains(), strError));
    const uintmax_t nPageBytes = fs::file_size(m_root / "sized" / "report.html");
    CharacteriseReportInput old = TwoGains();
    old.gains.pop_back();
    old.strDate = "yesterday";
    ASSERT_TRUE(WriteCharacteriseReport((m_root / "kept").string(), old, strError));
    const auto before = Contents(m_root / "kept");

    {
        // Every file fits but the page, written last.
        const CFileSizeLimit disk(nPageBytes - 1);
        EXPECT_FALSE(WriteCharacteriseReport((m_root / "kept").string(), TwoGains(), strError));
    }
    EXPECT_EQ(strError, "cannot write " + (m_root / "kept" / "report.html").string() + ": " +
                            std::strerror(EFBIG));
    const auto after = Contents(m_root / "kept");
    EXPECT_EQ(Names(m_root / "kept").size(), before.size()) << "no temporary left";
    EXPECT_TRUE(after == before) << "no file replaced";
}
