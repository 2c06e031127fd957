// Shutdown: the main window closed during a capture to file, during full-rate
// recording and during a flood of debug text, many times each, every close in
// a fresh process of this program. Prints for each situation the longest
// close, whether any thread outlived it and whether every file it left is
// whole: the recordings checked against the test pattern, the capture file
// walked record by record (complete, or marked incomplete when the close cut
// it short).
//
//   vz_shutdown_bench [--closes 50]
#include "CaptureFile.h"
#include "MainFrame.h"
#include "OperatorActions.h"
#include "PatternCheck.h"
#include "ProgramSession.h"
#include "PropertiesIds.h"
#include "RecordingNames.h"

#include <QAbstractButton>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kSituations[] = {"capture", "recording", "flood"};

// The capture file is whole: complete with nWanted lines, or marked
// incomplete (0) with fewer, its records ending the file exactly.
bool CaptureFileWhole(const fs::path& folder, uint32_t nWanted) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".lines")
            continue;
        const std::optional<CaptureFileSummary> summary = SummariseCaptureFile(entry.path());
        return summary && summary->bWholeRecords &&
               ((summary->nHeaderLines == nWanted && summary->nRecords == nWanted) ||
                (summary->nHeaderLines == 0 && summary->nRecords < nWanted));
    }
    return false;
}

bool RecordingsWhole(const fs::path& folder, long long nDropped) {
    CPatternCheck check;
    for (const fs::path& file : RecordingsInWrittenOrder(folder))
        if (!FeedFile(check, file))
            return false;
    // The dropped count is known only once the simulator has reported it.
    const PatternCheckResult result = check.Result();
    return result.nGoodLines > 0 && result.nDamagedLines == 0 && result.nRepeatedLines == 0 &&
           result.nLostLines <= static_cast<uint64_t>(std::max(nDropped, 0LL));
}

// One close in this process: "<seconds> <threads before> <threads after> <ok|bad>".
int RunChild(const std::string& strSituation, const fs::path& folder, char** argv) {
    std::vector<std::pair<std::string, std::string>> settings = {
        {"TORVSIM_CAPTURE_DIR", folder.string()}};
    if (strSituation == "flood") // every pass of the monitor brings text, without a pause
        for (const char* szFunction : {"TORVGetDeviceState", "TORVGetDebugStream"})
            settings.emplace_back(std::string("TORVSIM_FAIL_") + szFunction, "1");
    int nArgc = 1;
    CProgramSession session(nArgc, argv, settings, folder.string());
    CMainFrame& frame = session.Frame();
    CProgramSession::Run(200);
    const int nThreadsBefore = ThreadCount();

    const bool bRecording = strSituation == "recording";
    OpenAndStart(frame, bRecording ? kFullRate : kPowerUpRate, true, false);
    const uint32_t nCaptureLines = 10000; // 8 s at the power-up rate
    if (strSituation == "capture") {
        SetPanelField(frame, IDC_IMAGE_LINES, std::to_string(nCaptureLines), 0);
        CPropertiesDialog& panel = frame.m_wndPropertiesView.m_wndDialogProperties.m_dlgProperties;
        qobject_cast<QAbstractButton*>(panel.GetDlgItem(IDC_START_WRITING))->click();
    }
    if (bRecording)
        Command(frame, ID_WRITE_FILES);
    CProgramSession::Run(1000);
    const long long nDropped = SimulatorDroppedLines(frame);
    const double dClose = session.Close();
    const int nThreadsAfter = ThreadCount();
    bool bFilesWhole = true;
    if (strSituation == "capture")
        bFilesWhole = CaptureFileWhole(folder, nCaptureLines);
    if (bRecording)
        bFilesWhole = RecordingsWhole(folder, nDropped);
    std::printf("%.4f %d %d %s\n", dClose, nThreadsBefore, nThreadsAfter,
                bFilesWhole ? "ok" : "bad");
    std::fflush(stdout);
    std::_Exit(0); // the session's own ending is not what is measured
}

struct Tally {
    double dLongest = 0;
    int nThreadsLeft = 0;
    int nBadFiles = 0;
    int nFailedRuns = 0;
};

void RunOnce(const char* szSelf, const char* szSituation, Tally& tally) {
    char szTemplate[] = "/tmp/vz_shutdown_XXXXXX";
    const fs::path folder = mkdtemp(szTemplate);
    const std::string strCommand =
        std::string(szSelf) + " --child " + szSituation + " " + folder.string() + " 2>/dev/null";
    double dClose = 0;
    int nBefore = 0;
    int nAfter = 0;
    char szFiles[8] = {};
    FILE* pChild = popen(strCommand.c_str(), "r");
    const bool bRead = pChild != nullptr && std::fscanf(pChild, "%lf %d %d %7s", &dClose, &nBefore,
                                                        &nAfter, szFiles) == 4;
    if (pChild != nullptr)
        pclose(pChild);
    fs::remove_all(folder);
    if (!bRead) {
        ++tally.nFailedRuns;
        return;
    }
    tally.dLongest = std::max(tally.dLongest, dClose);
    tally.nThreadsLeft += nAfter > nBefore;
    tally.nBadFiles += std::strcmp(szFiles, "ok") != 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return RunChild(argv[2], argv[3], argv);
    int nCloses = 50;
    if (argc == 3 && std::strcmp(argv[1], "--closes") == 0)
        nCloses = std::max(1, std::atoi(argv[2]));
    char szSelf[4096] = {};
    if (readlink("/proc/self/exe", szSelf, sizeof(szSelf) - 1) <= 0)
        return 1;
    std::printf("%d closes in each situation, each in a fresh process:\n", nCloses);
    for (const char* szSituation : kSituations) {
        Tally tally;
        for (int i = 0; i < nCloses; ++i)
            RunOnce(szSelf, szSituation, tally);
        std::printf(
            "  during %-9s longest close %.3f s, threads left behind %d, files not whole %d, "
            "runs that failed %d\n",
            szSituation, tally.dLongest, tally.nThreadsLeft, tally.nBadFiles, tally.nFailedRuns);
    }
    return 0;
}
