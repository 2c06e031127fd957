// The characterisation report: a folder with report.html and its SVG plots,
// the points as points.csv and the figures as results.json. Written the same
// by the window and the command line.
#pragma once

#include "CharacteriseRun.h"

#include <optional>
#include <string>
#include <vector>

struct DeviceVersions {
    std::string strLibrary;
    std::string strDriver;
    std::string strFirmware;
};

struct CharacteriseReportInput {
    CharacteriseSettings settings;
    std::vector<GainModeResult> gains; // in the order measured
    DeviceVersions versions;
    std::optional<double> dTemperatureC;
    std::string strDate; // as the caller tells it
    std::string strProgramVersion;
};

// The plot files of one gain mode: "photon-transfer.svg", "linearity.svg"
// and "snr.svg", with "-low" or "-high" before ".svg" when the report has
// two gain modes.
struct ReportPlotNames {
    std::string strPhotonTransfer;
    std::string strLinearity;
    std::string strSnr;
};
ReportPlotNames PlotNames(const CharacteriseReportInput& input, const GainModeResult& gain);

// Makes strFolder (and its parents) when missing and checks that files can
// be made in it, leaving none: for a caller that asks before a long run.
bool CheckReportFolder(const std::string& strFolder, std::string& strError);

// Makes strFolder (and its parents) when missing and writes the report's
// files into it, replacing earlier ones; nothing else in it is touched. On
// failure returns false with a one-line reason naming the file or folder in
// strError, and leaves no file half-written.
bool WriteCharacteriseReport(const std::string& strFolder, const CharacteriseReportInput& input,
                             std::string& strError);
