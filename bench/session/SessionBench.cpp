// The whole program at work, as an operator runs it: the main window on the
// offscreen platform with the bundled simulator, set up through the
// "Properties" pane and the ribbon, capturing the test pattern and recording
// it for a given time. Prints the lines and megabytes per second the program
// took, its CPU time per second of wall time (beside what one plain memcpy of
// the same bytes costs, measured in the same run, and the share of it spent
// inside the device library's stream calls), how late the
// event loop ever was, the simulator's dropped lines, the time the window took
// to close, the page cache's peak of written data not yet on the disk and its
// growth, and the check of every recording file against the pattern. The
// recording files stay until the end of the run, as an operator's do, and are
// then deleted unless --keep is given.
//
//   vz_session_bench [--seconds 30] [--rendering-ms 200] [--mode all|image]
//                    [--rate full|tenth|powerup] [--no-record] [--fail 0.1]
//                    [--folder DIR] [--keep] [--disk-mbps N]
//   vz_session_bench --idle [--seconds 30]
//
// --fail makes the simulator fail that share of its data and status calls.
// --disk-mbps makes the recorder's disk take at most N MB/s (a USB stick, a
// network share): the lines it leaves out are counted, and with the
// simulator's dropped lines they must be exactly the lines the files lack.
// --idle measures the program capturing at the power-up rate in image by
// image, 1280 x 800, both panes shown, beside the same window with the device
// closed.
#include "CommandIds.h"
#include "LibraryCallMeter.h"
#include "MainFrame.h"
#include "OperatorActions.h"
#include "PageCacheSampler.h"
#include "ProgramSession.h"
#include "PropertiesIds.h"
#include "RecordFileThrottle.h"
#include "RecordingFollower.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Options {
    int nSeconds = 30;
    int nRenderingMs = 200;
    bool bImageByImage = false;
    SensorTiming timing = kFullRate;
    bool bRecord = true;
    double dFailShare = 0;
    std::string strFolder;
    bool bKeep = false;
    bool bIdle = false;
    double dDiskMBps = 0; // 0: the disk as it is
};

[[noreturn]] void Usage() {
    std::fprintf(stderr,
                 "usage: vz_session_bench [--seconds N] [--rendering-ms N] [--mode all|image]\n"
                 "         [--rate full|tenth|powerup] [--no-record] [--fail SHARE]\n"
                 "         [--folder DIR] [--keep] [--disk-mbps N] | --idle [--seconds N]\n");
    std::exit(2);
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string strArg = argv[i];
        const auto Value = [&]() -> std::string {
            if (i + 1 >= argc)
                Usage();
            return argv[++i];
        };
        if (strArg == "--seconds")
            options.nSeconds = std::stoi(Value());
        else if (strArg == "--rendering-ms")
            options.nRenderingMs = std::stoi(Value());
        else if (strArg == "--mode")
            options.bImageByImage = Value() == "image";
        else if (strArg == "--rate") {
            const std::string strRate = Value();
            options.timing = strRate == "full"    ? kFullRate
                             : strRate == "tenth" ? kTenthRate
                                                  : kPowerUpRate;
        } else if (strArg == "--no-record")
            options.bRecord = false;
        else if (strArg == "--fail")
            options.dFailShare = std::stod(Value());
        else if (strArg == "--folder")
            options.strFolder = Value();
        else if (strArg == "--keep")
            options.bKeep = true;
        else if (strArg == "--idle")
            options.bIdle = true;
        else if (strArg == "--disk-mbps")
            options.dDiskMBps = std::stod(Value());
        else
            Usage();
    }
    return options;
}

std::vector<std::pair<std::string, std::string>> SimulatorSettings(const Options& options) {
    std::vector<std::pair<std::string, std::string>> settings = {{"TORVSIM_SEED", "1"}};
    if (options.dFailShare > 0) {
        for (const char* szFunction : kDataAndStatusFunctions)
            settings.emplace_back(std::string("TORVSIM_FAIL_") + szFunction,
                                  std::to_string(options.dFailShare));
    }
    return settings;
}

// CPU seconds that one plain copy of nBytes takes, between two buffers too
// large for the caches: the least that taking those bytes can cost.
double PlainCopyCpuSeconds(std::size_t nBytes) {
    const std::size_t nBuffer = 256u << 20;
    std::vector<char> source(nBuffer, 1), target(nBuffer, 0);
    const double dStart = ThreadCpuSeconds();
    for (std::size_t nDone = 0; nDone < nBytes; nDone += nBuffer)
        std::memcpy(target.data(), source.data(), std::min(nBuffer, nBytes - nDone));
    const double dSeconds = ThreadCpuSeconds() - dStart;
    return target[nBuffer / 2] == 1 ? dSeconds : 0;
}

// The simulator's queue in MiB as its debug text states it when capture
// starts ("Queue now N bytes", else the least size of its settings line).
double SimulatorQueueMiB(const CMainFrame& frame) {
    const std::wstring strText = DebugText(frame);
    static const std::wregex kGrown(L"Queue now (\\d+) bytes");
    static const std::wregex kLeast(L"at least (\\d+) bytes");
    std::wsmatch match;
    if (std::regex_search(strText, match, kGrown) || std::regex_search(strText, match, kLeast))
        return std::stod(match[1].str()) / (1024.0 * 1024.0);
    return 0;
}

int RunIdle(int argc, char** argv, const Options& options, const fs::path& folder) {
    CProgramSession session(argc, argv, {}, folder.string());
    session.Frame().resize(1280, 800);
    CProgramSession::Run(1000);
    const auto Share = [&](int nSeconds) {
        const double dStart = ProcessCpuSeconds();
        CProgramSession::Run(nSeconds * 1000);
        return (ProcessCpuSeconds() - dStart) / nSeconds;
    };
    const double dClosed = Share(std::max(5, options.nSeconds / 3));
    OpenAndStart(session.Frame(), kPowerUpRate, false, true);
    CProgramSession::Run(2000);
    const double dCapturing = Share(options.nSeconds);
    std::printf("idle: capturing at the power-up rate, image by image, 1280 x 800, both panes:\n"
                "  %.1f %% of a core; the same window with the device closed: %.1f %%\n",
                dCapturing * 100, dClosed * 100);
    std::printf("  lines taken: %u; resident memory %.0f MiB, peak %.0f MiB\n",
                session.Frame().m_nLineCount, ResidentMiB(), PeakResidentMiB());
    return 0;
}

int RunCapture(int argc, char** argv, const Options& options, const fs::path& folder) {
    const int nPixels = 512; // the sensor's power-up width
    const double dLineBytes = options.bImageByImage ? 2.0 * nPixels : 2.0 * (nPixels + 2);
    CProgramSession session(argc, argv, SimulatorSettings(options), folder.string());
    session.Frame().resize(1280, 800);
    CProgramSession::Run(300);
    SetPanelField(session.Frame(), IDC_RENDERING_TIME, std::to_string(options.nRenderingMs), 0);
    OpenAndStart(session.Frame(), options.timing, true, options.bImageByImage);
    CProgramSession::Run(500);
    const double dQueueMiB = SimulatorQueueMiB(session.Frame());

    if (options.dDiskMBps > 0)
        session.Frame().m_recordWriter.SetIo(ThrottledRecordFileIo(options.dDiskMBps * 1e6));
    CRecordingFollower follower(folder, options.bImageByImage ? nPixels : 0);
    CPageCacheSampler pageCache;
    if (options.bRecord)
        Command(session.Frame(), ID_WRITE_FILES);
    CLatenessProbe probe;
    probe.Start();
    // A call timed line by line would cost more than the line.
    std::optional<CLibraryCallMeter> libraryMeter;
    if (!options.bImageByImage)
        libraryMeter.emplace(session.Frame());
    const auto BenchCpuSeconds = [&] { return follower.CpuSeconds() + pageCache.CpuSeconds(); };
    const double dCpuStart = ProcessCpuSeconds() - BenchCpuSeconds();
    const uint32_t nLinesStart = session.Frame().m_nLineCount;
    CProgramSession::Run(options.nSeconds * 1000);
    const double dCpu = ProcessCpuSeconds() - BenchCpuSeconds() - dCpuStart;
    const double dLibraryCpu = libraryMeter ? libraryMeter->CpuSeconds() : 0;
    libraryMeter.reset();
    const double dLines = session.Frame().m_nLineCount - nLinesStart;

    Command(session.Frame(), ID_STOP_CAPTURE);
    const long long nDropped = FinalDroppedLines(session.Frame());
    CProgramSession::Run(1500); // what the queue still holds is taken and recorded
    // Lines framed from the switch on to the switch off: each is in the files
    // or left out, but for the one the switch fell into, whose start came before.
    const uint32_t nLinesWhileRecording = session.Frame().m_nLineCount - nLinesStart;
    if (options.bRecord && Checked(session.Frame(), ID_WRITE_FILES))
        Command(session.Frame(), ID_WRITE_FILES);
    session.Frame().WaitForRecorder();
    const uint64_t nNotRecorded = session.Frame().Recorded().nLinesNotRecorded;
    const double dCloseSeconds = session.Close();
    const PatternCheckResult check = follower.Finish();
    pageCache.Stop();

    const double dPeakMiB = PeakResidentMiB(); // before the reference's buffers
    const double dSeconds = options.nSeconds;
    const double dMBps = dLines * dLineBytes / dSeconds / 1e6;
    const double dReference =
        PlainCopyCpuSeconds(static_cast<std::size_t>(dLines * dLineBytes / dSeconds));
    std::printf("%s, divider %d, integration %d, rendering time %d ms, %s, %d s%s%s:\n",
                options.bImageByImage ? "image by image" : "all ready data",
                options.timing.nDivider, options.timing.nIntegration, options.nRenderingMs,
                options.bRecord ? "recording" : "not recording", options.nSeconds,
                options.dFailShare > 0 ? ", simulator failing calls" : "",
                options.dDiskMBps > 0
                    ? (", disk at " + std::to_string(options.dDiskMBps) + " MB/s").c_str()
                    : "");
    std::printf("  %.0f lines/s, %.1f MB/s\n", dLines / dSeconds, dMBps);
    std::printf("  CPU: %.1f %% of a core (one plain memcpy of the same bytes: %.2f %%)\n",
                dCpu / dSeconds * 100, dReference * 100);
    if (!options.bImageByImage)
        std::printf("    of which inside the device library's stream calls (the simulator making "
                    "the lines, a device's hardware work): %.1f %%; the program's own: %.1f %%\n",
                    dLibraryCpu / dSeconds * 100, (dCpu - dLibraryCpu) / dSeconds * 100);
    std::printf("  event loop late by at most %.0f ms (%d times over 100 ms)\n", probe.WorstMs(),
                probe.LateOver(100));
    std::printf("  simulator dropped lines: %lld\n", nDropped);
    std::printf("  page cache (the whole machine's): Dirty at most %.1f MiB, Cached grew by "
                "%.1f MiB\n",
                pageCache.PeakDirtyMiB(), pageCache.CachedGrowthMiB());
    std::printf("  window closed in %.3f s\n", dCloseSeconds);
    std::printf("  peak resident memory %.0f MiB; the simulator's queue (a device's own library "
                "holds it) is %.0f MiB, resident as far as it is used\n",
                dPeakMiB, dQueueMiB);
    if (options.bRecord)
        std::printf(
            "  recordings: %lld files, %.1f MB, %llu lines checked: %llu lost, %llu repeated, "
            "%llu damaged%s\n",
            follower.Files(), static_cast<double>(check.nSamples) * 2 / 1e6,
            static_cast<unsigned long long>(check.nGoodLines),
            static_cast<unsigned long long>(check.nLostLines),
            static_cast<unsigned long long>(check.nRepeatedLines),
            static_cast<unsigned long long>(check.nDamagedLines),
            follower.Failed() ? ", a file unreadable or ending on half a sample" : "");
    if (options.bRecord) {
        const uint64_t nAccounted = check.nGoodLines + check.nDamagedLines + nNotRecorded;
        const bool bExact = nLinesWhileRecording == nAccounted ||
                            nLinesWhileRecording == nAccounted + 1;
        std::printf("  recorder left out %llu lines (disk too slow); lines taken while recording "
                    "%u = in the files + left out%s\n",
                    static_cast<unsigned long long>(nNotRecorded), nLinesWhileRecording,
                    bExact ? " (+ the one the switch fell into), exactly" : ": NOT, they differ");
    }
    return 0;
}

// The recording files of this run: those in the folder that were not there
// before it.
void RemoveRecordingsSince(const fs::path& folder, const std::set<fs::path>& before) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".dat" && before.count(entry.path()) == 0)
            fs::remove(entry.path(), error);
}

} // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    fs::path folder = options.strFolder;
    bool bOwnFolder = false;
    if (folder.empty()) {
        char szTemplate[] = "/tmp/vz_session_bench_XXXXXX";
        if (mkdtemp(szTemplate) == nullptr)
            return 1;
        folder = szTemplate;
        bOwnFolder = true;
    }
    fs::create_directories(folder);
    std::set<fs::path> before;
    for (const auto& entry : fs::directory_iterator(folder))
        before.insert(entry.path());
    int nArgc = 1; // the program sees no benchmark options
    const int nResult = options.bIdle ? RunIdle(nArgc, argv, options, folder)
                                      : RunCapture(nArgc, argv, options, folder);
    if (!options.bKeep) {
        RemoveRecordingsSince(folder, before);
        if (bOwnFolder)
            fs::remove_all(folder);
    }
    return nResult;
}
