// record: the device's stream into rolling recording files for a given time,
// through the program's own fetch and recorder, without a window, with the
// journal beside them.
#include "Acquisition.h"
#include "CliCommands.h"
#include "CliJson.h"
#include "DebugTextPump.h"
#include "DeviceSession.h"
#include "DeviceSettings.h"
#include "EscapedText.h"
#include "JournalEvent.h"
#include "PanelRules.h"
#include "PatternReport.h"
#include "RecordFolder.h"
#include "RecordingJournal.h"
#include "RecordingNames.h"
#include "StreamHealthText.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr auto kTick = std::chrono::milliseconds(10); // as the view's timer

// What the core tells a frame: here only the recorder's problems matter.
class CRecorderMessages : public IFrameWindow {
public:
    void PostFrameMessage(AcqMessage) override {}
    void ShowRecorderMessage(const std::wstring& strText) override {
        m_pending.push_back(WideToUtf8(strText));
    }
    // The message said last is the reason the recorder switched itself off.
    void SetWriteFilesCheck(bool bChecked) override {
        m_bStopped = !bChecked;
        if (m_bStopped && !m_pending.empty()) {
            m_strStopReason = m_pending.back();
            m_pending.pop_back();
        }
    }
    void AppendTerminalText(const std::wstring&) override {}
    void SetWaitCursor(bool) override {}

    std::vector<std::string> m_pending; // problems not yet passed on
    bool m_bStopped = false;            // the recorder switched itself off
    std::string m_strStopReason;        // and why
};

// What a run left behind and how it ended.
struct RecordRun {
    double dSeconds = 0;
    std::vector<fs::path> written; // the files it created, in the order written
    RecordedFigures recorded;      // what they hold
    fs::path journal;              // beside the first, when there is one
    std::optional<PatternCheckResult> pattern;
    std::string strStopReason; // the recorder's, when it switched itself off
    bool bWaited = false;      // the recorder waited for a file at some time
    bool bStopped = true;      // TORVStop succeeded
    bool bGone = false;        // the device went away (a pulled cable)
};

std::optional<double> Seconds(const CliCommand& command, std::string& strError) {
    if (!command.Has("--seconds")) {
        strError = "record needs --seconds T";
        return std::nullopt;
    }
    const std::string& strText = command.Option("--seconds");
    const double d = ParseNumber(strText).value_or(0);
    if (!(d > 0) || d > 7 * 24 * 3600) {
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

void PrintSummary(std::ostream& out, const CliCommand& command, const CAcquisition& acq,
                  const RecordRun& run, const fs::path& folder) {
    const CStreamStats& stats = acq.m_streamStats;
    const double dLinesPerSecond = static_cast<double>(stats.Lines()) / run.dSeconds;
    const double dBytesPerSecond = static_cast<double>(stats.Bytes()) / run.dSeconds;
    if (command.bJson) {
        std::vector<std::string> files;
        for (const fs::path& file : run.written)
            files.push_back(JsonString(file.string()));
        CJsonObject json;
        json.Add("seconds", run.dSeconds)
            .Add("lines", stats.Lines())
            .Add("bytes", stats.Bytes())
            .Add("lines_per_second", dLinesPerSecond)
            .Add("bytes_per_second", dBytesPerSecond)
            .Add("odd_lines", stats.OddLines())
            .Add("bytes_written", run.recorded.nBytes)
            .Add("lines_written", run.recorded.nLines)
            .Add("lines_not_recorded", run.recorded.nLinesNotRecorded)
            .AddRaw("files", JsonArray(files))
            .AddRaw("journal", run.journal.empty() ? "null" : JsonString(run.journal.string()));
        if (run.pattern)
            json.Add("pattern", PatternJson(*run.pattern));
        out << json.Text() << "\n";
        return;
    }
    out << "recorded " << SecondsText(run.dSeconds) << ": " << GroupedNumber(stats.Lines())
        << " lines, " << ByteCountText(stats.Bytes()) << " ("
        << RateSectionText({dLinesPerSecond, dBytesPerSecond}) << "), "
        << OddLinesSectionText(stats.OddLines(), stats.LastOddLength()) << "\n";
    out << RecordedSectionText(run.recorded.nBytes, run.recorded.nFiles,
                               run.recorded.nLinesNotRecorded)
        << " (" << GroupedNumber(run.recorded.nLines) << " whole lines) in "
        << EscapedControls(folder.string());
    if (!run.written.empty())
        out << ": " << EscapedControls(run.written.front().filename().string());
    if (run.written.size() > 1)
        out << " to " << EscapedControls(run.written.back().filename().string());
    out << "\n";
    if (!run.journal.empty())
        out << "journal: " << EscapedControls(run.journal.filename().string()) << "\n";
    if (run.pattern)
        out << PatternText(*run.pattern) << "\n";
}

// The device's debug text, each line after "device: ".
void PassDebugText(const std::vector<std::string>& lines, CliIo& io) {
    for (const std::string& strLine : lines)
        io.err << "device: " << EscapedControls(strLine) << "\n";
}

// What the journal's "recording_started" tells beyond the versions: the
// settings as a settings file keeps them, and those the device did not tell.
JsonValue JournalStartFields(const TorvApi& torv, int nPeriodMs) {
    DeviceSettings settings;
    settings.nRenderingTime = nPeriodMs;
    settings.nFetchMode = FETCH_ALL_READY_DATA;
    const std::vector<std::string> unread = ReadDeviceSettings(torv, settings);
    return JournalSettingsFields(settings, unread);
}

// The device's debug text into the journal and on to the error stream.
void PassDebugText(CAcquisition& acq, const std::vector<std::string>& lines, CliIo& io) {
    for (const std::string& strLine : lines)
        acq.Journal(JournalKind::kDebugText, JsonValue::Object().Add("text", strLine));
    PassDebugText(lines, io);
}

// The recorder's problems as they come. While it has not stopped itself it
// waits for a file and tries again at every fetch, as its message says, or
// leaves out lines the disk cannot take in time; the message it stops with is
// the run's reason.
void PassRecorderMessages(CRecorderMessages& messages, CliIo& io, RecordRun& run) {
    run.strStopReason = messages.m_strStopReason;
    for (const std::string& strMessage : messages.m_pending) {
        if (strMessage.rfind("Cannot create recording file ", 0) == 0)
            run.bWaited = true;
        io.err << "vazi-cli: " << EscapedControls(strMessage) << "\n";
    }
    messages.m_pending.clear();
}

int StopSignal(const CliEnvironment& env) {
    return env.pStop != nullptr ? env.pStop->load() : 0;
}

// Whether the device has gone away; the first time it is seen, the journal
// tells it.
bool NoticeDeviceGone(const CDeviceSession& device, CAcquisition& acq, RecordRun& run) {
    if (!run.bGone && device.Gone()) {
        run.bGone = true;
        acq.Journal(JournalKind::kDeviceFailure,
                    JsonValue::Object().Add("message", "Device disconnected."));
    }
    return run.bGone;
}

// Fetches every period, and at once again after a fetch that left data behind,
// as the window's view does, until the time is up, a stop signal, the device
// goes away or the recorder stops itself. The device's debug text and the
// recorder's problems are said on the error stream as they come.
void Capture(const CDeviceSession& device, CAcquisition& acq, CRecorderMessages& messages,
             CDebugTextPump& debugText, double dSeconds, int nPeriodMs, CliIo& io,
             const CliEnvironment& env, RecordRun& run) {
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration<double>(dSeconds);
    auto nextFetch = start + std::chrono::milliseconds(nPeriodMs);
    while (std::chrono::steady_clock::now() < end && !messages.m_bStopped && StopSignal(env) == 0) {
        std::this_thread::sleep_for(kTick);
        PassDebugText(acq, debugText.Take(), io);
        if (NoticeDeviceGone(device, acq, run))
            break;
        const auto now = std::chrono::steady_clock::now();
        if (now >= nextFetch || acq.m_bFetchUnfinished) {
            acq.FetchAllReadyData();
            if (now >= nextFetch)
                nextFetch = now + std::chrono::milliseconds(nPeriodMs);
        }
        PassRecorderMessages(messages, io, run);
    }
    run.dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
                                                    : fs::path(env.strRecordFolder);
    if (!PrepareRecordingFolder(folder, strError))
        return Fail(io, strError);
    const bool bPattern = command.Has("--pattern");

    CDeviceSession device;
    if (!device.Open(env, strError)) {
        if (device.Library() != nullptr)
            PassDebugText(ReadDebugText(*device.Library()), io);
        return Fail(io, strError);
    }
    const TorvApi& torv = device.Api();
    CDebugTextPump debugText(torv);
    const auto fail = [&](const std::string& strReason) {
        debugText.Stop();
        PassDebugText(debugText.Take(), io);
        return Fail(io, strReason);
    };
    if (bPattern && !torv.TORVSetPatternGenerator(1))
        return fail(device.Refused("TORVSetPatternGenerator"));

    CAcquisition acq(torv);
    CRecorderMessages messages;
    acq.m_hFrameWnd = &messages;
    acq.m_journalStartFields = [&torv, nPeriodMs] { return JournalStartFields(torv, *nPeriodMs); };
    acq.m_journalTemperature = [&torv] { return JournalTemperatureFields(torv); };
    g_strAppFolder = (folder / "").string();
    acq.ToggleRecording();
    if (!torv.TORVStart())
        return fail(device.Refused("TORVStart"));
    acq.Journal(JournalKind::kCaptureStarted); // waits for the first file

    RecordRun run;
    Capture(device, acq, messages, debugText, *dSeconds, *nPeriodMs, io, env, run);
    // What the device sent before it stopped still reaches the files; a device
    // that went away took its queue with it.
    if (!run.bGone) {
        run.bStopped = torv.TORVStop();
        if (run.bStopped)
            acq.Journal(JournalKind::kCaptureStopped);
        else
            NoticeDeviceGone(device, acq, run);
    }
    if (!run.bGone) {
        do
            acq.FetchAllReadyData();
        while (acq.m_bFetchUnfinished && !messages.m_bStopped);
    }
    PassDebugText(acq, debugText.Take(), io);
    const int nStopSignal = StopSignal(env);
    const std::string strWhy = run.bGone          ? std::string("device disconnected")
                               : nStopSignal != 0 ? "interrupted by " + StopSignalName(nStopSignal)
                                                  : std::string("time up");
    acq.StopRecording(strWhy.c_str());
    acq.WaitForRecorder();
    acq.m_hFrameWnd = nullptr;
    debugText.Stop();
    PassDebugText(debugText.Take(), io);
    PassRecorderMessages(messages, io, run);

    run.recorded = acq.Recorded();
    for (const std::string& strFile : acq.RecordedFiles())
        run.written.emplace_back(strFile);
    run.journal = acq.RecordedJournal();
    if (bPattern) {
        CPatternCheck check;
        for (const fs::path& file : run.written)
            if (!FeedFile(check, file))
                return Fail(io, "cannot read back " + file.string());
        run.pattern = check.Result();
    }
    PrintSummary(io.out, command, acq, run, folder);
    if (nStopSignal != 0 && !run.bGone)
        io.err << "vazi-cli: " << StopSignalName(nStopSignal) << ": recording ended after "
               << SecondsText(run.dSeconds) << ", its files and journal closed\n";
    if (run.bGone)
        return Fail(io, "device disconnected after " + SecondsText(run.dSeconds));
    if (!run.strStopReason.empty())
        return Fail(io, run.strStopReason);
    if (!run.bStopped)
        return Fail(io, device.Refused("TORVStop"));
    if (acq.m_streamStats.Bytes() == 0)
        return Fail(io,
                    "nothing recorded: the device sent no data in " + SecondsText(run.dSeconds));
    if (run.recorded.nLinesNotRecorded != 0)
        return Fail(io, GroupedNumber(run.recorded.nLinesNotRecorded) +
                            (run.bWaited ? " lines not recorded: recording files could not be "
                                           "created in time (said above)"
                                         : " lines not recorded: the disk was slower than the stream"));
    if (run.pattern && !PatternPassed(*run.pattern))
        return Fail(io, PatternProblem(*run.pattern));
    return EXIT_OK;
}
