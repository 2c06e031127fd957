// characterise against the bundled simulator's flat scene: the figures
// measured against the sensor's known parameters, printed side by side.
#include "CliTestSupport.h"
#include "SimulatorLibrary.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

struct Sensor {
    const char* szSensor; // TORVSIM_SENSOR
    const char* szLight;  // TORVSIM_LIGHT, photons per pixel per us
    const char* szMaxUs;
    double k, kHigh, dDarkE, dDsnuE, dPrnuPercent, dWellE;
};

// A linear run of 12 steps, 100 lines a capture, at a fixed line rate that a
// sanitized simulator also keeps up with. The sensor has no dark current: the
// simulated sensor warms while it runs, so its dark current, and with it the
// dark noise measured, would grow with how long a loaded machine takes.
CliRun Characterise(const Sensor& sensor, const CliEnvironment& env) {
    const std::string strSensor =
        std::string(sensor.szSensor) + (*sensor.szSensor != '\0' ? "," : "") + "dark_current_e=0";
    RestartDriver({{"TORVSIM_LINE_RATE", "20000"},
                   {"TORVSIM_SCENE", "flat"},
                   {"TORVSIM_SEED", "7"},
                   {"TORVSIM_LIGHT", sensor.szLight},
                   {"TORVSIM_SENSOR", strSensor}});
    Torv().TORVUninitialize(); // the command initialises it itself
    return RunCommand({"--json", "characterise", "--steps", "12", "--lines", "100", "--max-us",
                       sensor.szMaxUs, "--light", "register:40=00/64", "--gain", "both"},
                      env);
}

double Field(const std::string& strJson, const std::string& strName) {
    std::smatch match;
    const std::regex field("\"" + strName + "\": (-?[0-9.e+-]+)");
    return std::regex_search(strJson, match, field) ? std::stod(match[1]) : -1e300;
}

// Prints one comparison and checks it: |measured / truth - 1| <= tolerance.
void Compare(const char* szWhat, double dTruth, double dMeasured, double dLow, double dHigh) {
    const double dRatio = dMeasured / dTruth;
    std::printf("  %-22s truth %10.4g  measured %10.4g  %+6.1f %%\n", szWhat, dTruth, dMeasured,
                (dRatio - 1) * 100);
    EXPECT_GE(dRatio, dLow) << szWhat;
    EXPECT_LE(dRatio, dHigh) << szWhat;
}

class CliCharacterise : public ::testing::Test {
protected:
    void SetUp() override {
        m_env.loadLibrary = [](const std::string&, std::string&) { return &Torv(); };
    }
    CliEnvironment m_env;
};

} // namespace

// K within 3 %, dark noise within 10 %, saturation capacity 88 % to 103 % of
// what the pixels hold (the well, or in high gain the converter's end above
// the dark level of 2,048 DN, whichever comes first), DSNU and PRNU within
// 15 %, in both gain modes for three sensors.
TEST_F(CliCharacterise, FiguresMatchTheSimulatedSensor) {
    const Sensor sensors[] = {
        {"", "100", "3000", 0.5, 2, 6, 10, 1, 125000},
        {"k=0.3,k_high=1.2,dark_e=4,dsnu_e=20,prnu=2,well_e=60000", "50", "2600", 0.3, 1.2, 4, 20,
         2, 60000},
        {"k=1,k_high=3,dark_e=8,dsnu_e=5,prnu=0.5,well_e=40000", "200", "500", 1, 3, 8, 5, 0.5,
         40000},
    };
    for (const Sensor& sensor : sensors) {
        const CliRun run = Characterise(sensor, m_env);
        ASSERT_EQ(run.nStatus, EXIT_OK) << run.strErr;
        const std::size_t nHigh = run.strOut.find("\"high_gain\"");
        ASSERT_NE(nHigh, std::string::npos) << run.strOut;
        for (const int nGain : {0, 1}) {
            const std::string strJson =
                nGain == 0 ? run.strOut.substr(0, nHigh) : run.strOut.substr(nHigh);
            const double K = nGain == 0 ? sensor.k : sensor.kHigh;
            const double dCapacity = std::min(sensor.dWellE, (65535 - 2048) / K);
            std::printf("sensor \"%s\", light %s, gain %s:\n", sensor.szSensor, sensor.szLight,
                        nGain == 0 ? "low" : "high");
            SCOPED_TRACE(std::string(sensor.szSensor) + (nGain == 0 ? " low" : " high"));
            Compare("K, DN/e-", K, Field(strJson, "system_gain_dn_per_e"), 0.97, 1.03);
            Compare("dark noise, e-", sensor.dDarkE, Field(strJson, "dark_noise_e"), 0.90, 1.10);
            Compare("saturation, e-", dCapacity, Field(strJson, "saturation_e"), 0.88, 1.03);
            Compare("DSNU, e-", sensor.dDsnuE, Field(strJson, "dsnu_e"), 0.85, 1.15);
            Compare("PRNU, %", sensor.dPrnuPercent, Field(strJson, "prnu_percent"), 0.85, 1.15);
        }
    }
}

TEST_F(CliCharacterise, WrongSettingsAreRefusedBeforeTheDeviceIsTouched) {
    const struct {
        std::vector<std::string> args;
        const char* szError;
    } cases[] = {
        {{"--steps", "9"}, "vazi-cli: --steps must be a whole number from 10 to 200, not \"9\"\n"},
        {{"--lines", "99"},
         "vazi-cli: --lines must be a whole number from 100 to 100000, not \"99\"\n"},
        {{"--min-us", "500", "--max-us", "400"},
         "vazi-cli: the integration times must rise from at least 1 us: 500 to 400 us\n"},
        {{"--light", "register:40=00"},
         "vazi-cli: --light must be prompt or register:ADDR=OFF/ON (hexadecimal, e.g. "
         "register:40=00/64), not \"register:40=00\"\n"},
        {{"--light", "register:140=00/64"},
         "vazi-cli: --light must be prompt or register:ADDR=OFF/ON (hexadecimal, e.g. "
         "register:40=00/64), not \"register:140=00/64\"\n"},
        {{"--light", "register:40=10/10"},
         "vazi-cli: the light register needs an address and two different values, 00 to FF\n"},
        {{"--gain", "medium"}, "vazi-cli: --gain must be low, high or both, not \"medium\"\n"},
        {{"extra"}, "vazi-cli: characterise takes no operand\n"},
        {{"--min-us", "1", "--max-us", "2"},
         "vazi-cli: the integration times 1 to 2 us give only 2 different steps, at least 10: "
         "widen the range\n"},
    };
    CliEnvironment env;
    env.loadLibrary = [](const std::string&, std::string& strError) -> const TorvApi* {
        strError = "not to be loaded";
        return nullptr;
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"characterise"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = RunCommand(args, env);
        EXPECT_EQ(run.nStatus, EXIT_USAGE) << c.szError;
        EXPECT_EQ(run.strErr, c.szError);
        EXPECT_EQ(run.strOut, "");
    }
}

// A run ended from outside: the operator's answer that never comes, a stop
// signal. (A pulled cable: CliDisconnect.)
TEST_F(CliCharacterise, RunsEndedFromOutsideSayWhy) {
    struct Case {
        int nStopSignal;
        std::vector<std::string> args;
        const char* szErr;
    };
    const Case cases[] = {
        {0,
         {}, // the end of input at once
         "Cover the sensor, then press Enter\nvazi-cli: no answer on the terminal: cancelled, the "
         "device is as it was\n"},
        {SIGINT,
         {"--light", "register:40=00/64"},
         "vazi-cli: cancelled: the device is as it was\n"},
    };
    for (const Case& c : cases) {
        RestartDriver({{"TORVSIM_LINE_RATE", "20000"}, {"TORVSIM_SCENE", "flat"}});
        Torv().TORVUninitialize();
        std::istringstream in("");
        const std::atomic<int> nStop{c.nStopSignal};
        CliEnvironment env = m_env;
        env.pIn = &in;
        env.pStop = &nStop;
        std::vector<std::string> args = {"characterise", "--steps", "10", "--max-us", "100"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = RunCommand(args, env);
        EXPECT_EQ(run.nStatus, EXIT_FAILED) << c.szErr;
        EXPECT_EQ(run.strErr, c.szErr);
        EXPECT_EQ(run.strOut, "");
    }
}

// 500 us fill a quarter of the default sensor's well: the variance still
// rises at the last step. No figure, the points, and a failure; the report
// and --json mark it.
TEST_F(CliCharacterise, ASeriesShortOfSaturationGivesNoFigures) {
    CTempFolder folder;
    const std::string strReport = folder / "report";
    const std::string strError = "vazi-cli: no figures for gain low: saturation not reached: raise "
                                 "the longest integration time\n";
    for (const bool bJson : {false, true}) {
        RestartDriver({{"TORVSIM_LINE_RATE", "20000"}, {"TORVSIM_SCENE", "flat"}});
        Torv().TORVUninitialize();
        std::vector<std::string> args = {"characterise", "--steps",  "10",
                                         "--max-us",     "500",      "--light",
                                         "register:40=00/64", "--report", strReport};
        if (bJson)
            args.insert(args.begin(), "--json");
        const CliRun run = RunCommand(args, m_env);
        EXPECT_EQ(run.nStatus, EXIT_FAILED);
        EXPECT_EQ(run.strErr, strError);
        if (bJson) {
            const QJsonObject json =
                QJsonDocument::fromJson(QByteArray::fromStdString(run.strOut)).object();
            EXPECT_EQ(json["saturation_reached"], QJsonValue(false)) << run.strOut;
            EXPECT_EQ(json["valid"], QJsonValue(false));
            EXPECT_FALSE(json.contains("saturation_e"));
            EXPECT_FALSE(json.contains("system_gain_dn_per_e"));
            EXPECT_EQ(json["points"].toArray().size(), 10);
        } else {
            EXPECT_TRUE(run.strOut.starts_with("gain low:\n  no figures\n  exposure_us ")) << run.strOut;
            for (const char* szFigure : {"DN/e-", "Saturation", "e-"})
                EXPECT_EQ(run.strOut.find(szFigure), std::string::npos) << szFigure;
        }
    }
    std::ifstream json(strReport + "/results.json");
    const std::string strJson((std::istreambuf_iterator<char>(json)), {});
    EXPECT_NE(strJson.find("\"saturation_reached\": false"), std::string::npos) << strJson;
}

// --report: the points as CSV and the figures as JSON in the folder; a folder
// that cannot be made is said before the device is opened.
TEST_F(CliCharacterise, ReportWrittenAndReadable) {
    CTempFolder folder;
    RestartDriver({{"TORVSIM_LINE_RATE", "20000"}, {"TORVSIM_SCENE", "flat"}});
    Torv().TORVUninitialize();
    const std::string strReport = folder / "report";
    const CliRun run = RunCommand({"--json", "characterise", "--steps", "10", "--light",
                                   "register:40=00/64", "--report", strReport},
                                  m_env);
    ASSERT_EQ(run.nStatus, EXIT_OK) << run.strErr;
    std::ifstream json(strReport + "/results.json");
    const std::string strJson((std::istreambuf_iterator<char>(json)), {});
    EXPECT_EQ(run.strOut, strJson) << "--json prints the report's own figures";
    EXPECT_NEAR(Field(strJson, "system_gain_dn_per_e"), 0.5, 0.015) << strJson;
    std::ifstream csv(strReport + "/points.csv");
    std::string strLine;
    std::getline(csv, strLine);
    EXPECT_EQ(strLine, "gain,exposure_us,mean_dn,variance_dn2,dark_mean_dn,dark_variance_dn2,snr");
    int nRows = 0;
    while (std::getline(csv, strLine)) {
        EXPECT_EQ(strLine.rfind("low,", 0), 0u) << strLine;
        ++nRows;
    }
    EXPECT_EQ(static_cast<double>(nRows), Field(strJson, "steps"));
    EXPECT_GE(nRows, 10);
    // The page with the device as the run found it, and its plots.
    std::ifstream page(strReport + "/report.html");
    const std::string strHtml((std::istreambuf_iterator<char>(page)), {});
    for (const char* szPart :
         {"<td>TORV-SIM 1.0.0</td>", "<td>1.6.0-sim</td>", "<img src=\"photon-transfer.svg\"",
          "<img src=\"linearity.svg\"", "<img src=\"snr.svg\""})
        EXPECT_NE(strHtml.find(szPart), std::string::npos) << szPart;
    EXPECT_TRUE(std::regex_search(strHtml, std::regex("<td>[0-9]{4}-[0-9]{2}-[0-9]{2}T"
                                                      "[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2}</td>")));
    EXPECT_TRUE(std::regex_search(strHtml, std::regex("<td>-?[0-9.]+ \u00b0C</td>")))
        << "the sensor's temperature";
    for (const char* szPlot : {"photon-transfer.svg", "linearity.svg", "snr.svg"}) {
        std::ifstream svg(strReport + "/" + szPlot);
        const std::string strSvg((std::istreambuf_iterator<char>(svg)), {});
        EXPECT_TRUE(strSvg.starts_with("<svg ") && strSvg.ends_with("</svg>\n")) << szPlot;
    }

    WriteSamples(folder / "file", {1});
    CliEnvironment env;
    env.loadLibrary = [](const std::string&, std::string& strError) -> const TorvApi* {
        strError = "not to be loaded";
        return nullptr;
    };
    const CliRun blocked = RunCommand({"characterise", "--report", folder / "file"}, env);
    EXPECT_EQ(blocked.nStatus, EXIT_FAILED);
    EXPECT_EQ(blocked.strErr, "vazi-cli: " + (folder / "file") + " is not a folder\n");
}
