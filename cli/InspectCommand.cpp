// inspect: what recording files hold, framed by the acquisition core exactly
// as the program frames the device's stream.
#include "Acquisition.h"
#include "CliCommands.h"
#include "CliJson.h"
#include "LineMarker.h"
#include "PatternReport.h"
#include "RecordingPlayback.h"
#include "StreamHealthText.h"

#include <chrono>
#include <optional>
#include <ostream>

namespace {

// Large offers keep the calls few; the fetch takes them in ring-sized pieces.
constexpr int kInspectOfferBytes = 32 << 20;

struct StreamEnds {
    uint64_t nBefore = 0; // samples before the first marker
    uint64_t nAfter = 0;  // samples after the last marker pair
    bool bMarker = false;
};

// With lines, the core's framing tells the ends: it waits on the last marker
// with the rest of the stream after it, and everything else is lines. With
// none, the stream is scanned once more for its one marker, if any.
std::optional<StreamEnds> FindStreamEnds(const CAcquisition& acq, const CliCommand& command,
                                         uint64_t nSamples, std::string& strError) {
    StreamEnds ends;
    const CStreamStats& stats = acq.m_streamStats;
    if (stats.Lines() > 0) {
        const auto nPending = static_cast<uint64_t>(RingPos(acq.m_nWritePos - acq.m_nReadPos));
        ends.bMarker = true;
        ends.nAfter = nPending - 2;
        ends.nBefore = nSamples - nPending - stats.LineSamples() - 2 * stats.Lines();
        return ends;
    }
    CRecordingStream stream;
    if (!stream.Open(command.operands, strError))
        return std::nullopt;
    std::vector<uint16_t> chunk(1 << 20);
    std::optional<uint64_t> marker; // where its 0xAAAA lies
    uint64_t nPos = 0;
    uint16_t wPrevious = 0;
    while (stream.RemainingBytes() > 0 && !marker) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<uint64_t>(chunk.size(), stream.RemainingBytes() / 2));
        if (!stream.Read(chunk.data(), 2 * n, strError))
            return std::nullopt;
        if (nPos > 0 && wPrevious == LINE_MARKER_FIRST && chunk[0] == LINE_MARKER_SECOND)
            marker = nPos - 1; // the pair across two reads
        else if (const int k = n < 2 ? -1 : FindLineMarker(chunk.data(), static_cast<int>(n - 1));
                 k >= 0)
            marker = nPos + static_cast<uint64_t>(k);
        wPrevious = chunk[n - 1];
        nPos += n;
    }
    ends.bMarker = marker.has_value();
    ends.nBefore = marker.value_or(nSamples);
    ends.nAfter = marker ? nSamples - *marker - 2 : 0;
    return ends;
}

// Lengths with lines, as "512": 1234 pairs; the last bin is ">1024".
std::vector<std::pair<std::string, uint64_t>> LengthsSeen(const CStreamStats& stats) {
    std::vector<std::pair<std::string, uint64_t>> seen;
    for (int n = 0; n < STREAM_LENGTH_BINS; ++n)
        if (const uint64_t nCount = stats.Lengths()[static_cast<std::size_t>(n)])
            seen.emplace_back(n == STREAM_LENGTH_BINS - 1 ? ">1024" : std::to_string(n), nCount);
    return seen;
}

void PrintText(std::ostream& out, const CRecordingStream& stream, const CStreamStats& stats,
               const StreamEnds& ends, const std::optional<PatternCheckResult>& pattern,
               double dSeconds) {
    out << "files: " << stream.Files().size() << ", " << ByteCountText(stream.FileBytes()) << " ("
        << GroupedNumber(stream.FileBytes()) << " bytes)\n";
    out << "samples: " << GroupedNumber(stream.TotalBytes() / 2) << "\n";
    out << "lines: " << GroupedNumber(stats.Lines()) << "\n";
    out << "lengths:";
    for (const auto& [strLength, nCount] : LengthsSeen(stats))
        out << " " << strLength << " x " << GroupedNumber(nCount) << ";";
    out << (stats.Lines() == 0 ? " none\n" : "\n");
    out << "before the first marker: " << GroupedNumber(ends.nBefore) << " samples"
        << (ends.bMarker ? "" : " (no marker at all)") << "\n";
    out << "after the last marker: " << GroupedNumber(ends.nAfter) << " samples\n";
    for (const auto& path : stream.OddSizedFiles())
        out << "odd size: " << path.string() << " (its last byte is left out)\n";
    if (pattern)
        out << PatternText(*pattern) << "\n";
    out << "read in " << SecondsText(dSeconds) << " ("
        << ByteCountText(static_cast<uint64_t>(stream.FileBytes() / std::max(dSeconds, 1e-9)))
        << "/s)\n";
}

void PrintJson(std::ostream& out, const CRecordingStream& stream, const CStreamStats& stats,
               const StreamEnds& ends, const std::optional<PatternCheckResult>& pattern,
               double dSeconds) {
    std::vector<std::string> files;
    for (const RecordingFile& file : stream.Files())
        files.push_back(CJsonObject()
                            .Add("path", file.path.string())
                            .Add("bytes", file.nBytes)
                            .Add("odd_size", file.nBytes % 2 != 0)
                            .Text());
    CJsonObject lengths;
    for (const auto& [strLength, nCount] : LengthsSeen(stats))
        lengths.Add(strLength, nCount);
    CJsonObject json;
    json.AddRaw("files", JsonArray(files))
        .Add("bytes", stream.FileBytes())
        .Add("samples", stream.TotalBytes() / 2)
        .Add("lines", stats.Lines())
        .Add("lengths", lengths)
        .Add("samples_before_first_marker", ends.nBefore)
        .Add("samples_after_last_marker", ends.nAfter)
        .Add("marker_found", ends.bMarker)
        .Add("seconds", dSeconds);
    if (pattern)
        json.Add("pattern", PatternJson(*pattern));
    out << json.Text() << "\n";
}

} // namespace

int RunInspect(const CliCommand& command, CliIo& io) {
    if (command.operands.empty())
        return Fail(io, kNoRecordingGiven, EXIT_USAGE);
    CRecordingStream stream;
    std::string strError;
    if (!stream.Open(command.operands, strError))
        return Fail(io, strError);
    CRecordingPlayback playback(stream, kInspectOfferBytes);
    std::optional<CPatternCheck> check;
    if (command.Has("--pattern")) {
        check.emplace();
        playback.m_onSamples = [&check](const uint16_t* p, std::size_t n) { check->Feed(p, n); };
    }
    CAcquisition acq(playback.Api());
    acq.m_pfnNow = &StillClock; // every fetch takes all it is offered
    const auto start = std::chrono::steady_clock::now();
    while (!playback.AtEnd() && playback.Error().empty())
        acq.FetchAllReadyData();
    const double dSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!playback.Error().empty())
        return Fail(io, playback.Error());
    const auto ends = FindStreamEnds(acq, command, stream.TotalBytes() / 2, strError);
    if (!ends)
        return Fail(io, strError);

    std::optional<PatternCheckResult> pattern;
    if (check)
        pattern = check->Result();
    if (command.bJson)
        PrintJson(io.out, stream, acq.m_streamStats, *ends, pattern, dSeconds);
    else
        PrintText(io.out, stream, acq.m_streamStats, *ends, pattern, dSeconds);
    const auto odd = stream.OddSizedFiles();
    if (!odd.empty())
        return Fail(io, "damaged: " + odd.front().string() +
                            " ends inside a sample (its last byte is not part of the stream)");
    // A soak script trusts the status: a check that did not pass is a failure.
    if (pattern && !PatternPassed(*pattern))
        return Fail(io, PatternProblem(*pattern));
    return EXIT_OK;
}
