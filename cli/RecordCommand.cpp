// record: the device's stream into rolling recording files for a given time,
// through the program's own fetch and recorder, without a window.
#include "Acquisition.h"
#include "CliCommands.h"
#include "CliJson.h"
#include "DeviceSession.h"
#include "PanelRules.h"
#include "PatternReport.h"
#include "RecordingNames.h"
#include "StreamHealthText.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr auto kTick = std::chrono::milliseconds(10); // as the view's timer

// What the core tells a frame: here only the recorder's problems matter.
class CRecorderMessages : public IFrameWindow {
public:
    void PostFrameMessage(AcqMessage) override {}
    void ShowRecorderMessage(const std::wstring& strText) override {
        m_strMessage = WideToUtf8(strText);
    }
    void SetWriteFilesCheck(bool bChecked) override { m_bStopped = !bChecked; }
    void AppendTerminalText(const std::wstring&) override {}
    void SetWaitCursor(bool) override {}

    std::string m_strMessage; // the last problem reported
    bool m_bStopped = false;  // the recorder switched itself off
};

std::optional<double> Seconds(const CliCommand& command, std::string& strError) {
    if (!command.Has("--seconds")) {
        strError = "record needs --seconds T";
        return std::nullopt;
    }
    const std::string& strText = command.Option("--seconds");
    char* pEnd = nullptr;
    const double d = std::strtod(strText.c_str(), &pEnd);
    if (strText.empty() || *pEnd != '\0' || !(d > 0) || d > 7 * 24 * 3600) {
        strError = "--seconds must be a time above 0 (at most a week), not \"" + strText + "\"";
        return std::nullopt;
    }
    return d;
}

std::optional<int> RenderingMs(const CliCommand& command, std::string& strError) {
    if (!command.Has("--rendering-ms"))
        return 200;
    const auto n = ParseDecimal(command.Option("--rendering-ms"));
    if (!n || *n < 20 || *n > 2000) {
        strError =
            "--rendering-ms must be 20 to 2000, not \"" + command.Option("--rendering-ms") + "\"";
        return std::nullopt;
    }
    return RenderingTimeRule(static_cast<int>(*n));
}

std::set<fs::path> RecordingsIn(const fs::path& folder) {
    const std::vector<fs::path> files = RecordingsInWrittenOrder(folder);
    return {files.begin(), files.end()};
}

} // namespace

int RunRecord(const CliCommand& command, CliIo& io, const CliEnvironment& env) {
    std::string strError;
    const auto dSeconds = Seconds(command, strError);
    const auto nPeriodMs = dSeconds ? RenderingMs(command, strError) : std::nullopt;
    if (!nPeriodMs)
        return Fail(io, strError, EXIT_USAGE);
    if (!command.operands.empty())
        return Fail(io, "record takes no operand", EXIT_USAGE);
    const fs::path folder = command.Has("--folder") ? fs::path(command.Option("--folder"))
                                                    : fs::path(env.strProgramFolder);
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return Fail(io, "no folder " + folder.string() + " to record into");
    const bool bPattern = command.Has("--pattern");

    CDeviceSession device;
    if (!device.Open(env, strError))
        return Fail(io, strError);
    const TorvApi& torv = device.Api();
    if (bPattern && !torv.TORVSetPatternGenerator(1))
        return Fail(io, Refused("TORVSetPatternGenerator"));
    const std::set<fs::path> before = RecordingsIn(folder);

    CAcquisition acq(torv);
    CRecorderMessages messages;
    acq.m_hFrameWnd = &messages;
    g_strAppFolder = (folder / "").string();
    acq.ToggleRecording();
    if (!torv.TORVStart())
        return Fail(io, Refused("TORVStart"));

    // Fetches every period, and at once again after a fetch that left data
    // behind, as the window's view does.
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration<double>(*dSeconds);
    auto nextFetch = start + std::chrono::milliseconds(*nPeriodMs);
    while (std::chrono::steady_clock::now() < end && !messages.m_bStopped &&
           !(env.pStop != nullptr && env.pStop->load())) {
        std::this_thread::sleep_for(kTick);
        const auto now = std::chrono::steady_clock::now();
        if (now >= nextFetch || acq.m_bFetchUnfinished) {
            acq.FetchAllReadyData();
            if (now >= nextFetch)
                nextFetch = now + std::chrono::milliseconds(*nPeriodMs);
        }
    }
    const double dCaptured =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool bStopped = torv.TORVStop();
    // What the device sent before it stopped still reaches the files.
    do
        acq.FetchAllReadyData();
    while (acq.m_bFetchUnfinished && !messages.m_bStopped);
    acq.StopRecording();
    acq.m_hFrameWnd = nullptr;

    std::vector<fs::path> written;
    for (const fs::path& file : RecordingsInWrittenOrder(folder))
        if (before.count(file) == 0)
            written.push_back(file);
    std::optional<PatternCheckResult> pattern;
    if (bPattern) {
        CPatternCheck check;
        for (const fs::path& file : written)
            if (!FeedFile(check, file))
                return Fail(io, "cannot read back " + file.string());
        pattern = check.Result();
    }

    const CStreamStats& stats = acq.m_streamStats;
    const double dLinesPerSecond = static_cast<double>(stats.Lines()) / dCaptured;
    const double dBytesPerSecond = static_cast<double>(stats.Bytes()) / dCaptured;
    if (command.bJson) {
        std::vector<std::string> files;
        for (const fs::path& file : written)
            files.push_back(JsonString(file.string()));
        CJsonObject json;
        json.Add("seconds", dCaptured)
            .Add("lines", stats.Lines())
            .Add("bytes", stats.Bytes())
            .Add("lines_per_second", dLinesPerSecond)
            .Add("bytes_per_second", dBytesPerSecond)
            .Add("odd_lines", stats.OddLines())
            .Add("bytes_written", acq.m_nRecordedBytes)
            .AddRaw("files", JsonArray(files));
        if (pattern)
            json.Add("pattern", PatternJson(*pattern));
        io.out << json.Text() << "\n";
    } else {
        io.out << "recorded " << SecondsText(dCaptured) << ": " << GroupedNumber(stats.Lines())
               << " lines, " << ByteCountText(stats.Bytes()) << " ("
               << RateSectionText({dLinesPerSecond, dBytesPerSecond}) << "), "
               << OddLinesSectionText(stats.OddLines(), stats.LastOddLength()) << "\n";
        io.out << RecordedSectionText(acq.m_nRecordedBytes, static_cast<int>(written.size()))
               << " in " << folder.string();
        if (!written.empty())
            io.out << ": " << written.front().filename().string();
        if (written.size() > 1)
            io.out << " to " << written.back().filename().string();
        io.out << "\n";
        if (pattern)
            io.out << PatternText(*pattern) << "\n";
    }
    if (!messages.m_strMessage.empty())
        return Fail(io, messages.m_strMessage);
    if (!bStopped)
        return Fail(io, Refused("TORVStop"));
    if (pattern && !pattern->Clean())
        return Fail(io, "the recording does not hold the test pattern whole");
    return EXIT_OK;
}
