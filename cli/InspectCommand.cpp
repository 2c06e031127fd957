// inspect: what recording files hold, framed by the acquisition core exactly
// as the program frames the device's stream, and the events of the journals
// beside them.
#include "Acquisition.h"
#include "CliCommands.h"
#include "CliJson.h"
#include "EscapedText.h"
#include "JournalLineCheck.h"
#include "JournalReader.h"
#include "PatternReport.h"
#include "RecordingPlayback.h"
#include "StreamHealthText.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <vector>

namespace {

// Large offers keep the calls few; the fetch takes them in ring-sized pieces.
constexpr int kInspectOfferBytes = 32 << 20;

// Taken from the tally once playback has ended, so the text and JSON reports print the same three
// figures.
struct StreamEnds {
    uint64_t nBefore = 0; // samples before the first marker
    uint64_t nAfter = 0;  // samples after the last marker pair
    bool bMarker = false;
};

// bMarker is false when the tally saw no marker, and the text report then adds "(no marker at
// all)".
StreamEnds FindStreamEnds(const CMarkerTally& tally) {
    return {tally.SamplesBefore(), tally.SamplesAfter(), tally.Markers() > 0};
}

// The journal beside a recording's first file, as read, and the events whose
// lines its recording's files cannot hold.
struct RecordingJournal {
    std::filesystem::path path;
    // Events, damaged lines and the cut-short flag as ReadJournal left them.
    JournalContents contents;
    uint64_t nFirstSample = 0; // where its recording begins in the stream
    // Empty until CheckJournalLines runs after playback.
    std::vector<std::string> outOfPlace;
};

// The journals beside the files, in the stream's order; false with the reason
// when one is there but cannot be read.
bool ReadJournals(const CRecordingStream& stream, std::vector<RecordingJournal>& journals,
                  std::string& strError) {
    // Each file adds half its bytes, since a sample is two bytes: files of 1000 and 2001 bytes
    // make journals start at samples 0 and 500.
    uint64_t nSample = 0;
    for (const RecordingFile& file : stream.Files()) {
        RecordingJournal journal{JournalPathFor(file.path), {}, nSample, {}};
        // Advanced before the existence check, so a file without a journal still moves the start
        // of the journals after it.
        nSample += file.nBytes / 2;
        // With the error_code overload, a failed check counts as no journal instead of throwing.
        std::error_code error;
        if (!std::filesystem::exists(journal.path, error))
            continue;
        // A journal that exists but cannot be read ends the whole read, with ReadJournal's reason
        // in strError.
        if (!ReadJournal(journal.path, journal.contents, strError))
            return false;
        journals.push_back(std::move(journal));
    }
    return true;
}

// A journal's recording runs from its file to the next file with a journal:
// the tally counted the markers before each of these places.
void CheckJournalLines(std::vector<RecordingJournal>& journals, const CMarkerTally& tally) {
    // The tally was built from the journals' first samples in this same order, so the difference
    // of two neighbours is the count of markers inside journal i's recording, e.g. 10 - 3 = 7.
    for (std::size_t i = 0; i < journals.size(); ++i) {
        const uint64_t nMarkers = tally.MarkersBefore(i + 1) - tally.MarkersBefore(i);
        // The check gets one less than the count, floored at zero, so a recording without markers
        // does not wrap to 2^64 - 1.
        CJournalLineCheck check(nMarkers > 0 ? nMarkers - 1 : 0);
        // Each event the check rejects is kept in the check's own words, for both reports and the
        // exit status.
        for (const JournalEvent& event : journals[i].contents.events)
            if (std::string strProblem = check.Check(event); !strProblem.empty())
                journals[i].outOfPlace.push_back(std::move(strProblem));
    }
}

void PrintJournals(std::ostream& out, const std::vector<RecordingJournal>& journals) {
    for (const RecordingJournal& journal : journals) {
        const JournalContents& contents = journal.contents;
        out << "journal " << EscapedControls(journal.path.string()) << ": "
            << GroupedNumber(contents.events.size()) << " events\n";
        for (const JournalEvent& event : contents.events)
            out << "  " << JournalEventText(event) << "\n";
        for (const std::string& strDamaged : contents.damaged)
            out << "  damaged: " << EscapedControls(strDamaged) << "\n";
        for (const std::string& strProblem : journal.outOfPlace)
            out << "  out of place: " << EscapedControls(strProblem) << "\n";
        // Only said, never a failure: RunInspect does not test bCutShort.
        if (contents.bCutShort)
            out << "  cut short: its last line was being written when the program ended\n";
    }
}

// Built as a JsonValue tree and serialized once, so PrintJson takes the text with AddRaw.
std::string JournalsJson(const std::vector<RecordingJournal>& journals) {
    JsonValue array = JsonValue::Array();
    for (const RecordingJournal& journal : journals) {
        JsonValue events = JsonValue::Array();
        for (const JournalEvent& event : journal.contents.events) {
            JsonValue object = JsonValue::Object();
            // The fixed keys come first, then the event's own fields in the order they are stored.
            object.Add("time", event.strTime).Add("line", event.nLine).Add("event", event.strKind);
            for (const JsonMember& member : event.fields.Members())
                object.Add(member.strKey, member.value);
            events.Push(std::move(object));
        }
        JsonValue damaged = JsonValue::Array();
        for (const std::string& strDamaged : journal.contents.damaged)
            damaged.Push(strDamaged);
        JsonValue outOfPlace = JsonValue::Array();
        for (const std::string& strProblem : journal.outOfPlace)
            outOfPlace.Push(strProblem);
        array.Push(JsonValue::Object()
                       .Add("path", journal.path.string())
                       .Add("events", std::move(events))
                       .Add("damaged", std::move(damaged))
                       .Add("out_of_place", std::move(outOfPlace))
                       .Add("cut_short", journal.contents.bCutShort));
    }
    return array.Serialize();
}

// Lengths with lines, as "512": 1234 pairs; the last bin is ">1024".
std::vector<std::pair<std::string, uint64_t>> LengthsSeen(const CStreamStats& stats) {
    // Only bins with a count appear, and bin n stands for length n; e.g. 7 lines of length 512
    // give {"512", 7}.
    std::vector<std::pair<std::string, uint64_t>> seen;
    for (int n = 0; n < STREAM_LENGTH_BINS; ++n)
        if (const uint64_t nCount = stats.Lengths()[static_cast<std::size_t>(n)])
            seen.emplace_back(n == STREAM_LENGTH_BINS - 1 ? ">1024" : std::to_string(n), nCount);
    return seen;
}

void PrintText(std::ostream& out, const CRecordingStream& stream, const CStreamStats& stats,
               const StreamEnds& ends, const std::optional<PatternCheckResult>& pattern,
               const std::vector<RecordingJournal>& journals, double dSeconds) {
    out << "files: " << stream.Files().size() << ", " << ByteCountText(stream.FileBytes()) << " ("
        << GroupedNumber(stream.FileBytes()) << " bytes)\n";
    out << "samples: " << GroupedNumber(stream.TotalBytes() / 2) << "\n";
    out << "lines: " << GroupedNumber(stats.Lines()) << "\n";
    out << "lengths:";
    for (const auto& [strLength, nCount] : LengthsSeen(stats))
        out << " " << strLength << " x " << GroupedNumber(nCount) << ";";
    // An empty stream prints "lengths: none"; otherwise each entry ends with ";" before the
    // newline.
    out << (stats.Lines() == 0 ? " none\n" : "\n");
    out << "before the first marker: " << GroupedNumber(ends.nBefore) << " samples"
        << (ends.bMarker ? "" : " (no marker at all)") << "\n";
    out << "after the last marker: " << GroupedNumber(ends.nAfter) << " samples\n";
    // Empty files stay in the stream; they are only named here.
    for (const RecordingFile& file : stream.Files())
        if (file.nBytes == 0)
            out << "empty: " << EscapedControls(file.path.string()) << "\n";
    for (const auto& path : stream.OddSizedFiles())
        out << "odd size: " << EscapedControls(path.string()) << " (its last byte is left out)\n";
    if (pattern)
        out << PatternText(*pattern) << "\n";
    PrintJournals(out, journals);
    // The floor of 1e-9 s keeps an instant read from dividing by zero; the rate is of file bytes,
    // not samples.
    out << "read in " << SecondsText(dSeconds) << " ("
        << ByteCountText(static_cast<uint64_t>(stream.FileBytes() / std::max(dSeconds, 1e-9)))
        << "/s)\n";
}

// The same figures as PrintText, as one JSON object on one line.
void PrintJson(std::ostream& out, const CRecordingStream& stream, const CStreamStats& stats,
               const StreamEnds& ends, const std::optional<PatternCheckResult>& pattern,
               const std::vector<RecordingJournal>& journals, double dSeconds) {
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
        .AddRaw("journals", JournalsJson(journals))
        .Add("seconds", dSeconds);
    // Present only when --pattern was given.
    if (pattern)
        json.Add("pattern", PatternJson(*pattern));
    out << json.Text() << "\n";
}

} // namespace

// The steps run in this order: open, read journals, play through the acquisition core, check
// journal lines against the tally, print, then decide the exit status. The report comes out before
// any framing, journal or pattern failure, so a failing run still shows its figures.
int RunInspect(const CliCommand& command, CliIo& io) {
    if (command.operands.empty())
        return Fail(io, kNoRecordingGiven, EXIT_USAGE);
    CRecordingStream stream;
    std::string strError;
    if (!stream.Open(command.operands, strError))
        return Fail(io, strError);
    std::vector<RecordingJournal> journals;
    // Journals are read before playback because their first samples seed the tally's places.
    if (!ReadJournals(stream, journals, strError))
        return Fail(io, strError);
    CRecordingPlayback playback(stream, kInspectOfferBytes);
    std::vector<uint64_t> journalPlaces;
    for (const RecordingJournal& journal : journals)
        journalPlaces.push_back(journal.nFirstSample);
    // The tally is replaced before the first fetch, so every marker is counted against the journal
    // places.
    playback.Tally() = CMarkerTally(journalPlaces);
    std::optional<CPatternCheck> check;
    if (command.Has("--pattern")) {
        check.emplace();
        // Every sample block playback hands out is also fed to the pattern check.
        playback.m_onSamples = [&check](const uint16_t* p, std::size_t n) { check->Feed(p, n); };
    }
    CAcquisition acq(playback.Api());
    acq.m_pfnNow = &StillClock; // every fetch takes all it is offered
    const auto start = std::chrono::steady_clock::now();
    // Stops at the stream's end or at the first playback error, whichever comes first.
    while (!playback.AtEnd() && playback.Error().empty())
        acq.FetchAllReadyData();
    // Times only the playback loop, not opening the files or reading the journals.
    const double dSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A read error fails before anything is printed.
    if (!playback.Error().empty())
        return Fail(io, playback.Error());
    const CMarkerTally& tally = playback.Tally();
    CheckJournalLines(journals, tally);

    std::optional<PatternCheckResult> pattern;
    if (check)
        pattern = check->Result();
    if (command.bJson)
        PrintJson(io.out, stream, acq.m_streamStats, FindStreamEnds(tally), pattern, journals,
                  dSeconds);
    else
        PrintText(io.out, stream, acq.m_streamStats, FindStreamEnds(tally), pattern, journals,
                  dSeconds);
    // The one rule the window plays recordings by.
    if (const std::string strFault = RecordingFault(stream, tally, true); !strFault.empty())
        return Fail(io, strFault);
    // Given the core's line and line-sample counts, FramingProblem returns a reason when they do
    // not add up with what playback handed out.
    const std::string strLost =
        playback.FramingProblem(acq.m_streamStats.Lines(), acq.m_streamStats.LineSamples());
    if (!strLost.empty())
        return Fail(io, strLost);
    // A crash leaves a cut last line: said, yet no damage.
    for (const RecordingJournal& journal : journals) {
        // For each journal, damaged lines are checked before out-of-place events, and only the
        // first problem is quoted: three damaged lines give the first and "(and 2 more)".
        for (const auto& [szWhat, problems] : {std::pair{"damaged", &journal.contents.damaged},
                                               std::pair{"out of place", &journal.outOfPlace}})
            if (!problems->empty())
                return Fail(io,
                            std::string(szWhat) + ": journal " + journal.path.string() + " " +
                                problems->front() +
                                (problems->size() > 1
                                     ? " (and " + std::to_string(problems->size() - 1) + " more)"
                                     : ""));
    }
    // A soak script trusts the status: a check that did not pass is a failure.
    if (pattern && !PatternPassed(*pattern))
        return Fail(io, PatternProblem(*pattern));
    // Reached only when framing, journals and any pattern check all passed.
    return EXIT_OK;
}
