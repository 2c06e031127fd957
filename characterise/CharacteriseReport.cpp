#include "CharacteriseReport.h"

#include "ReportDocuments.h"
#include "ReportPlots.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

struct ReportFile {
    std::string strName;
    std::string strContent;
};

constexpr const char* kPlotStems[] = {"photon-transfer", "linearity", "snr"};

std::string PlotName(const char* szStem, const std::string& strSuffix) {
    return std::string(szStem) + strSuffix + ".svg";
}

// The hidden name a file is written under before it takes its own.
fs::path Temporary(const fs::path& folder, const std::string& strName) {
    return folder / ("." + strName + ".tmp");
}

bool WriteTemporary(const fs::path& path, const std::string& strContent, std::string& strError) {
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file)
        file.write(strContent.data(), static_cast<std::streamsize>(strContent.size()));
    if (file)
        file.close();
    if (!file) {
        strError = std::strerror(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}

// Writes every file under its temporary name, then renames them all: a
// failure before the renames leaves the folder as it was.
bool WriteFiles(const fs::path& folder, const std::vector<ReportFile>& files,
                std::string& strError) {
    std::error_code error;
    for (const ReportFile& file : files)
        if (fs::is_directory(folder / file.strName, error)) {
            strError = "cannot write " + (folder / file.strName).string() + ": it is a folder";
            return false;
        }
    const auto RemoveTemporaries = [&] {
        for (const ReportFile& file : files)
            fs::remove(Temporary(folder, file.strName), error);
    };
    for (const ReportFile& file : files) {
        std::string strReason;
        if (!WriteTemporary(Temporary(folder, file.strName), file.strContent, strReason)) {
            strError = "cannot write " + (folder / file.strName).string() + ": " + strReason;
            RemoveTemporaries();
            return false;
        }
    }
    for (const ReportFile& file : files) {
        fs::rename(Temporary(folder, file.strName), folder / file.strName, error);
        if (error) {
            strError = "cannot write " + (folder / file.strName).string() + ": " + error.message();
            RemoveTemporaries();
            return false;
        }
    }
    return true;
}

bool MakeFolder(const std::string& strFolder, std::string& strError) {
    const fs::path folder = strFolder;
    std::error_code error;
    if (fs::exists(folder, error) && !fs::is_directory(folder, error)) {
        strError = strFolder + " is not a folder";
        return false;
    }
    fs::create_directories(folder, error);
    if (error) {
        strError = "cannot create folder " + strFolder + ": " + error.message();
        return false;
    }
    return true;
}

} // namespace

bool CheckReportFolder(const std::string& strFolder, std::string& strError) {
    if (!MakeFolder(strFolder, strError))
        return false;
    const fs::path probe = Temporary(strFolder, "report.html");
    std::string strReason;
    if (!WriteTemporary(probe, {}, strReason)) {
        strError = "cannot write into " + strFolder + ": " + strReason;
        return false;
    }
    std::error_code error;
    fs::remove(probe, error);
    return true;
}

ReportPlotNames PlotNames(const CharacteriseReportInput& input, const GainModeResult& gain) {
    const std::string strSuffix =
        input.gains.size() > 1 ? std::string("-") + GainName(gain) : std::string();
    return {PlotName(kPlotStems[0], strSuffix), PlotName(kPlotStems[1], strSuffix),
            PlotName(kPlotStems[2], strSuffix)};
}

bool WriteCharacteriseReport(const std::string& strFolder, const CharacteriseReportInput& input,
                             std::string& strError) {
    if (!MakeFolder(strFolder, strError))
        return false;
    const fs::path folder = strFolder;

    std::vector<ReportFile> files;
    for (const GainModeResult& gain : input.gains) {
        const ReportPlotNames names = PlotNames(input, gain);
        files.push_back({names.strPhotonTransfer, PhotonTransferSvg(gain)});
        files.push_back({names.strLinearity, LinearitySvg(gain)});
        files.push_back({names.strSnr, SnrSvg(gain)});
    }
    files.push_back({"points.csv", ReportCsv(input)});
    files.push_back({"results.json", ReportJson(input)});
    files.push_back({"report.html", ReportHtml(input)});
    if (!WriteFiles(folder, files, strError))
        return false;

    // Plots of an earlier report with the other number of gain modes would
    // sit beside this one's as if they were its own.
    for (const char* szStem : kPlotStems)
        for (const char* szSuffix : {"", "-low", "-high"}) {
            const std::string strName = PlotName(szStem, szSuffix);
            bool bOurs = false;
            for (const ReportFile& file : files)
                bOurs = bOurs || file.strName == strName;
            std::error_code error;
            if (!bOurs && fs::is_regular_file(folder / strName, error))
                fs::remove(folder / strName, error);
        }
    return true;
}
