/*
 * Writes the characterisation report into a folder: three SVG plots per gain mode, then
 * points.csv, results.json and report.html. Every file is first written through a CWholeFile and
 * given its name only once all have been written, so a failure while writing leaves the folder's
 * files as they were. Plot names carry a gain suffix only when the run has more than one gain
 * mode. Plots left over from the other layout are removed after the write.
 */
#include "CharacteriseReport.h"

#include "ReportDocuments.h"
#include "ReportPlots.h"

#include "WholeFile.h"

#include <filesystem>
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

// Writes every file beside its name, then gives them their names: a failure
// before the renames leaves the folder as it was.
bool WriteFiles(const fs::path& folder, const std::vector<ReportFile>& files,
                std::string& strError) {
    // One CWholeFile per file, kept until every file is written, since the second pass commits
    // each one's pending write.
    std::vector<CWholeFile> written(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string strPath = (folder / files[i].strName).string();
        std::string strReason;
        if (!written[i].Write(strPath, files[i].strContent, strReason)) {
            strError = "cannot write " + strPath + ": " + strReason;
            return false;
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string strReason;
        if (!written[i].Commit(strReason)) {
            strError = "cannot write " + (folder / files[i].strName).string() + ": " + strReason;
            return false;
        }
    }
    return true;
}

bool MakeFolder(const std::string& strFolder, std::string& strError) {
    const fs::path folder = strFolder;
    std::error_code error;
    // A path that exists but is a file is refused with its own message rather than left to
    // create_directories.
    if (fs::exists(folder, error) && !fs::is_directory(folder, error)) {
        strError = strFolder + " is not a folder";
        return false;
    }
    // An existing folder is not an error here, so writing a second report into the same folder
    // goes ahead.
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
    // A file written there and never given its name.
    CWholeFile probe;
    std::string strReason;
    // Writing under report.html's name without Commit tests the folder as the real report would,
    // and leaves no file there.
    if (!probe.Write((fs::path(strFolder) / "report.html").string(), {}, strReason)) {
        strError = "cannot write into " + strFolder + ": " + strReason;
        return false;
    }
    return true;
}

ReportPlotNames PlotNames(const CharacteriseReportInput& input, const GainModeResult& gain) {
    // With one gain mode the names have no suffix; with two, "-" and GainName are added, as in
    // photon-transfer-low.svg.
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
            // All nine possible plot names are tried (no suffix, -low, -high), and each regular
            // file not among this report's own is removed; other files in the folder stay.
            const std::string strName = PlotName(szStem, szSuffix);
            bool bOurs = false;
            for (const ReportFile& file : files)
                bOurs = bOurs || file.strName == strName;
            std::error_code error;
            // Errors are only collected: a leftover plot that cannot be removed does not fail the
            // report.
            if (!bOurs && fs::is_regular_file(folder / strName, error))
                fs::remove(folder / strName, error);
        }
    return true;
}
