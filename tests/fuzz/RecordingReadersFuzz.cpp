// Arbitrary recordings through their readers: vazi-cli's stream (the inspect
// command, framed by the acquisition core's fetch, and lines picked out as the
// exports do), the window's player (its lines and seeks) and the simulator's
// replay. Each input becomes a few
// entries with names of their own (recording names, near misses and any bytes;
// files of any size, folders, links and pipes) in a private folder, named to
// the readers as that folder, as the entries one by one, or mixed with a
// missing path. Checked after every input against the stream the files hold:
// the files a reader takes and their order, the lines each reader cuts and
// their samples, what inspect reports, the framing rule's verdict, the same
// from inspect and the player, and a clear reason when a reader refuses;
// nothing waits on a pipe.
#include "Acquisition.h"
#include "CliCommands.h"
#include "EscapedText.h"
#include "LineCollector.h"
#include "RecordingNames.h"
#include "RecordingPlayer.h"
#include "RecordingReplay.h"
#include "RecordingStream.h"
#include "ReplayFiles.h"
#include "StreamHealthText.h"
#include "TempFolder.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The files of one input together stay below this, so that a run takes a
// fraction of a second yet can reach past the fetch ring (4 MiB).
constexpr std::size_t kMaxInputBytesOnDisk = 9u << 20;

[[noreturn]] void Fail(const std::string& strWhat) {
    std::fprintf(stderr, "invariant broken: %s\n", strWhat.c_str());
    std::abort();
}

// Made once per process under the system's temporary folder, emptied before
// each input and removed at the end.
class CScratchFolder {
public:
    void Empty() const {
        for (const auto& entry : fs::directory_iterator(m_folder.Path()))
            fs::remove_all(entry.path());
    }
    const fs::path& Path() const { return m_folder.Path(); }

private:
    CTempFolder m_folder;
};

// ---- The entries ----------------------------------------------------------

enum class EntryKind { File, Folder, Link, DanglingLink, Pipe };

struct Entry {
    fs::path path;
    EntryKind kind = EntryKind::File;
    std::string strBytes; // a file's, or the file a link points to
};

// Recording names in a few seconds of one day, so that the same second and
// its "_2", "_3" come up; sometimes padded, sometimes spoilt.
std::string RecordingLikeName(FuzzedDataProvider& in) {
    const bool bPad = in.ConsumeBool();
    std::string strName = "2026.12";
    constexpr std::pair<char, int> kFields[] = {{'.', 15}, {'_', 3}, {'.', 2}, {'.', 3}};
    for (const auto& [cBefore, nMax] : kFields) {
        const int n = in.ConsumeIntegralInRange(0, nMax);
        strName += cBefore + std::string(bPad && n < 10 ? "0" : "") + std::to_string(n);
    }
    if (const int nCopy = in.ConsumeIntegralInRange(0, 12); nCopy != 0)
        strName += "_" + std::to_string(nCopy - 1);
    static const char* const kEnds[] = {".dat",  ".dat",  ".dat",  ".DAT", ".dat.tmp",
                                        ".dat ", "..dat", ".dat~", "dat"};
    return strName + kEnds[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kEnds) - 1)];
}

// Any bytes a file name can hold.
std::string OddName(FuzzedDataProvider& in) {
    std::string strName = in.ConsumeRandomLengthString(48);
    std::erase(strName, '/');
    std::erase(strName, '\0');
    if (strName.empty() || strName == "." || strName == "..")
        strName += "x.dat";
    return strName;
}

// A file's bytes, now and then (large files cost time) repeated up to a size
// from 2 KiB to 8 MiB, to reach past the readers' chunks and the fetch's ring.
std::string FileBytes(FuzzedDataProvider& in, std::size_t nBudget) {
    std::string strBytes = in.ConsumeRandomLengthString(4096);
    if (const int nScale = in.ConsumeIntegralInRange(0, 127) - 114;
        nScale > 0 && !strBytes.empty()) {
        const std::size_t nTarget = std::min(std::size_t{1024} << nScale, nBudget);
        while (strBytes.size() < nTarget)
            strBytes += strBytes.substr(0, nTarget - strBytes.size());
    }
    if (in.ConsumeBool() && !strBytes.empty())
        strBytes.pop_back(); // cut inside a sample as often as not
    return strBytes.substr(0, nBudget);
}

void WriteFile(const fs::path& path, const std::string& strBytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(strBytes.data(), static_cast<std::streamsize>(strBytes.size()));
    if (!file)
        Fail("cannot write " + path.string());
}

std::vector<Entry> MakeEntries(FuzzedDataProvider& in, const fs::path& folder) {
    std::vector<Entry> entries;
    std::size_t nBudget = kMaxInputBytesOnDisk;
    const int nEntries = in.ConsumeIntegralInRange(1, 5);
    for (int n = 0; n < nEntries; ++n) {
        Entry entry;
        entry.path =
            folder / (in.ConsumeIntegralInRange(0, 3) != 0 ? RecordingLikeName(in) : OddName(in));
        std::error_code error;
        if (fs::exists(fs::symlink_status(entry.path, error)))
            continue;
        const int nKind = in.ConsumeIntegralInRange(0, 15);
        if (nKind == 12) {
            entry.kind = EntryKind::Pipe; // never written to: an open would wait for ever
            if (::mkfifo(entry.path.c_str(), 0600) != 0)
                Fail("cannot make a pipe");
        } else if (nKind == 15) {
            entry.kind = EntryKind::Folder;
            fs::create_directory(entry.path);
        } else if (nKind == 14) {
            entry.kind = EntryKind::DanglingLink;
            fs::create_symlink(folder / "gone" / "nowhere", entry.path); // no name has a '/'
        } else if (nKind == 13 && !entries.empty() && entries.back().kind == EntryKind::File) {
            entry.kind = EntryKind::Link;
            entry.strBytes = entries.back().strBytes;
            fs::create_symlink(entries.back().path.filename(), entry.path);
        } else {
            entry.strBytes = FileBytes(in, nBudget);
            nBudget -= entry.strBytes.size();
            WriteFile(entry.path, entry.strBytes);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// How the readers are given the entries: the folder, each entry by its name,
// the folder and then its first entry again, or a missing path among them.
std::vector<std::string> MakeOperands(FuzzedDataProvider& in, const fs::path& folder,
                                      const std::vector<Entry>& entries) {
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return {folder.string()};
    case 1: {
        std::vector<std::string> operands;
        for (const Entry& entry : entries)
            operands.push_back(entry.path.string());
        return operands;
    }
    case 2:
        return {folder.string(), entries.front().path.string()};
    default:
        return {folder.string(), (folder / "missing.dat").string()};
    }
}

// ---- What the readers should make of them --------------------------------

// The files the operands stand for, in order, or nothing when one of them
// cannot be read as a recording file (missing, a folder, a dangling link, a
// pipe) or a folder holds no recording.
std::optional<std::vector<const Entry*>> ExpectedFiles(const std::vector<std::string>& operands,
                                                       const fs::path& folder,
                                                       const std::vector<Entry>& entries) {
    std::map<std::string, const Entry*> byPath;
    for (const Entry& entry : entries)
        byPath[entry.path.string()] = &entry;
    std::vector<const Entry*> files;
    for (const std::string& strOperand : operands) {
        if (strOperand == folder.string()) {
            std::vector<std::pair<RecordingNameKey, const Entry*>> recordings;
            for (const Entry& entry : entries)
                if (const auto key = ParseRecordingName(entry.path.filename().string()))
                    recordings.emplace_back(*key, &entry);
            if (recordings.empty())
                return std::nullopt;
            std::sort(recordings.begin(), recordings.end(), [](const auto& a, const auto& b) {
                return a.first != b.first ? a.first < b.first : a.second->path < b.second->path;
            });
            for (const auto& [key, pEntry] : recordings)
                files.push_back(pEntry);
        } else if (const auto found = byPath.find(strOperand); found != byPath.end()) {
            files.push_back(found->second);
        } else {
            return std::nullopt;
        }
    }
    for (const Entry* pEntry : files)
        if (pEntry->kind != EntryKind::File && pEntry->kind != EntryKind::Link)
            return std::nullopt;
    return files;
}

// The stream: each file's whole samples, a stray last byte left out (the
// samples are little-endian, as is the machine).
std::vector<uint16_t> StreamOf(const std::vector<const Entry*>& files) {
    std::vector<uint16_t> stream;
    for (const Entry* pEntry : files) {
        const std::size_t nFrom = stream.size();
        stream.resize(nFrom + pEntry->strBytes.size() / 2);
        if (stream.size() > nFrom)
            std::memcpy(stream.data() + nFrom, pEntry->strBytes.data(),
                        2 * (stream.size() - nFrom));
    }
    return stream;
}

// Where each marker pair begins; pairs cannot overlap, 0xAAAA not being 0x5555.
// Left out of the coverage the fuzzer steers by: it is the reference, not the
// code under test, and it passes over every sample.
__attribute__((no_sanitize("coverage"))) std::vector<std::size_t>
MarkerPositions(const std::vector<uint16_t>& stream) {
    std::vector<std::size_t> markers;
    const uint16_t* p = stream.data();
    for (std::size_t i = 0; i + 1 < stream.size(); ++i)
        if (p[i] == LINE_MARKER_FIRST && p[i + 1] == LINE_MARKER_SECOND)
            markers.push_back(i++);
    return markers;
}

struct Span {
    std::size_t nStart = 0;
    std::size_t nLength = 0;
};

// The lines between consecutive markers; with bTail, also the rest after the
// last marker (the replay's last line).
std::vector<Span> LinesOf(const std::vector<std::size_t>& markers, std::size_t nSamples,
                          bool bTail) {
    std::vector<Span> lines;
    for (std::size_t n = 0; n < markers.size(); ++n) {
        const std::size_t nStart = markers[n] + 2;
        if (n + 1 < markers.size())
            lines.push_back({nStart, markers[n + 1] - nStart});
        else if (bTail)
            lines.push_back({nStart, nSamples - nStart});
    }
    return lines;
}

// What the framing rule makes of the files, and the words its reason holds.
enum class Verdict { Whole, OddSize, NoSamples, NoMarker, TooLong, NoWholeLine };

const char* VerdictWords(Verdict verdict) {
    switch (verdict) {
    case Verdict::Whole:
        return "";
    case Verdict::OddSize:
        return " is damaged: it ends inside a sample";
    case Verdict::NoSamples:
        return " holds no samples";
    case Verdict::NoMarker:
        return " is no recording: it holds no line marker";
    case Verdict::TooLong:
        return " samples without a line marker ";
    case Verdict::NoWholeLine:
        return " holds no whole line";
    }
    return "";
}

// The rule, written out again: whole samples, then some, then a marker, then
// no stretch without one longer than a line can be, then two markers at least.
Verdict RuleVerdict(const std::vector<const Entry*>& files, const std::vector<uint16_t>& stream,
                    const std::vector<std::size_t>& markers) {
    if (std::any_of(files.begin(), files.end(),
                    [](const Entry* p) { return p->strBytes.size() % 2 != 0; }))
        return Verdict::OddSize;
    if (stream.empty())
        return Verdict::NoSamples;
    if (markers.empty())
        return Verdict::NoMarker;
    std::size_t nFrom = 0; // where the stretch before the next marker begins
    for (const std::size_t nMarker : markers) {
        if (nMarker - nFrom > LONGEST_LINE_SAMPLES)
            return Verdict::TooLong;
        nFrom = nMarker + 2;
    }
    if (stream.size() - nFrom > LONGEST_LINE_SAMPLES)
        return Verdict::TooLong;
    return markers.size() < 2 ? Verdict::NoWholeLine : Verdict::Whole;
}

// A reason of the rule's, not of a file that cannot be read, a journal or the
// pattern check.
bool IsRuleReason(const std::string& strReason) {
    for (const Verdict verdict : {Verdict::OddSize, Verdict::NoSamples, Verdict::NoMarker,
                                  Verdict::TooLong, Verdict::NoWholeLine})
        if (strReason.find(VerdictWords(verdict)) != std::string::npos)
            return true;
    return false;
}

bool SameSamples(const std::vector<uint16_t>& stream, const Span& line, const uint16_t* p,
                 std::size_t nKept) {
    return std::equal(p, p + nKept, stream.begin() + static_cast<std::ptrdiff_t>(line.nStart));
}

// ---- vazi-cli -------------------------------------------------------------

std::string LineOf(const std::string& strText, const std::string& strStart) {
    const std::size_t n = strText.find("\n" + strStart);
    if (n == std::string::npos)
        Fail("inspect printed no \"" + strStart + "\" line");
    return strText.substr(n + 1, strText.find('\n', n + 1) - n - 1);
}

// Inspect's reason when it fails by the rule or cannot read the files, else
// empty: what the player must say too.
std::string CheckInspect(bool bPattern, const std::vector<std::string>& operands,
                         const std::optional<std::vector<const Entry*>>& files,
                         const std::vector<uint16_t>& stream,
                         const std::vector<std::size_t>& markers) {
    CliCommand command;
    command.strName = "inspect";
    command.operands = operands;
    if (bPattern)
        command.options["--pattern"] = "";
    std::ostringstream out, err;
    CliIo io{out, err};
    const int nStatus = RunInspect(command, io);
    const std::string strPrefix = "vazi-cli: ";
    std::string strReason = err.str();
    if (!strReason.empty() && (strReason.rfind(strPrefix, 0) != 0 || strReason.back() != '\n'))
        Fail("inspect's reason is not one line of its own: " + strReason);
    if (!strReason.empty())
        strReason = strReason.substr(strPrefix.size(), strReason.size() - strPrefix.size() - 1);
    if (!files) {
        if (nStatus != EXIT_FAILED || strReason.empty())
            Fail("inspect took files that cannot be read as a recording");
        return strReason;
    }
    if (strReason.rfind("the fetch framed ", 0) == 0)
        Fail("the core lost a line the rule allows: " + strReason);
    const Verdict verdict = RuleVerdict(*files, stream, markers);
    if (verdict != Verdict::Whole) {
        if (nStatus != EXIT_FAILED || strReason.find(VerdictWords(verdict)) == std::string::npos)
            Fail(std::string("inspect's reason where the rule says") + VerdictWords(verdict) +
                 ": " + strReason);
    } else if (nStatus != EXIT_OK && !(bPattern && nStatus == EXIT_FAILED)) {
        // With the pattern checked, a stream that is not the pattern fails too.
        Fail("inspect's status: " + std::to_string(nStatus) + " " + strReason);
    }
    const std::string strText = "\n" + out.str();
    const uint64_t nLines = markers.empty() ? 0 : markers.size() - 1;
    const uint64_t nBefore = markers.empty() ? stream.size() : markers.front();
    const uint64_t nAfter = markers.empty() ? 0 : stream.size() - markers.back() - 2;
    if (LineOf(strText, "samples: ") != "samples: " + GroupedNumber(stream.size()))
        Fail("inspect's samples:\n" + out.str());
    // A line longer than the rule allows may have been lost by the core.
    if (verdict != Verdict::TooLong &&
        LineOf(strText, "lines: ") != "lines: " + GroupedNumber(nLines))
        Fail("inspect's lines:\n" + out.str());
    if (LineOf(strText, "before the first marker: ")
                .rfind("before the first marker: " + GroupedNumber(nBefore) + " samples", 0) != 0 ||
        LineOf(strText, "after the last marker: ") !=
            "after the last marker: " + GroupedNumber(nAfter) + " samples")
        Fail("inspect's stream ends:\n" + out.str());
    return verdict == Verdict::Whole ? "" : strReason;
}

// The lines an export asks for, as the store holds them when each is framed;
// a refusal only where the rule finds fault, and for a fault from the first
// samples on, always.
void CheckCollectedLines(FuzzedDataProvider& in, const std::vector<std::string>& operands,
                         const std::vector<const Entry*>& files,
                         const std::vector<uint16_t>& stream,
                         const std::vector<std::size_t>& markers) {
    const std::vector<Span> lines = LinesOf(markers, stream.size(), false);
    const uint64_t nFirst = in.ConsumeIntegralInRange<uint64_t>(1, lines.size() + 2);
    const uint64_t nCount = in.ConsumeIntegralInRange<uint64_t>(1, 8);
    CRecordingStream recording;
    std::string strError;
    if (!recording.Open(operands, strError))
        Fail("the stream did not open a second time: " + strError);
    const Verdict verdict = RuleVerdict(files, stream, markers);
    uint64_t nNext = nFirst;
    const auto onLine = [&](const StoredLine& line) {
        if (line.nNumber != nNext || nNext > lines.size())
            Fail("collected line " + std::to_string(line.nNumber) + " where " +
                 std::to_string(nNext) + " was due");
        const Span& expected = lines[nNext - 1];
        if (static_cast<std::size_t>(line.nLength) != expected.nLength ||
            static_cast<std::size_t>(line.nStored) !=
                std::min<std::size_t>(expected.nLength, LINE_SLOT_SAMPLES) ||
            !SameSamples(stream, expected, line.pSamples, static_cast<std::size_t>(line.nStored)))
            Fail("collected line " + std::to_string(nNext) + " differs from the stream");
        ++nNext;
    };
    const auto nFramed = CollectLines(recording, nFirst, nCount, onLine, strError);
    if (!nFramed) {
        if (verdict == Verdict::Whole || !IsRuleReason(strError))
            Fail("the lines were not collected: " + strError);
        return;
    }
    if (verdict != Verdict::Whole && verdict != Verdict::TooLong)
        Fail(std::string("lines collected where the rule says") + VerdictWords(verdict));
    const uint64_t nLast = nFirst + nCount - 1;
    if (*nFramed != std::min<uint64_t>(lines.size(), nLast) ||
        nNext != std::max(nFirst, std::min<uint64_t>(lines.size(), nLast) + 1))
        Fail("collected lines end in the wrong place");
}

// ---- The simulator's replay ----------------------------------------------

std::string Joined(const std::vector<std::string>& operands) {
    std::string strValue;
    for (const std::string& strOperand : operands)
        strValue += (strValue.empty() ? "" : ":") + strOperand;
    return strValue;
}

void CheckReplay(FuzzedDataProvider& in, const std::vector<std::string>& operands,
                 const std::optional<std::vector<const Entry*>>& files,
                 const std::vector<uint16_t>& stream, const std::vector<std::size_t>& markers) {
    std::string strProblem;
    const std::vector<std::string> resolved = ResolveReplayFiles(Joined(operands), strProblem);
    if (resolved.empty() != !strProblem.empty())
        Fail("replay files without a problem said, or the other way round");
    // A ':' in a name splits it, as the setting's list is written.
    const bool bPlainNames =
        std::none_of(operands.begin(), operands.end(),
                     [](const std::string& s) { return s.find(':') != std::string::npos; });
    const bool bSameFiles =
        files && bPlainNames &&
        std::equal(resolved.begin(), resolved.end(), files->begin(), files->end(),
                   [](const std::string& s, const Entry* p) { return s == p->path.string(); });
    if (files && bPlainNames && !bSameFiles)
        Fail("the replay takes other files than vazi-cli");

    // Chunks of any size, yet no more than some thousand reads of a large recording.
    const std::size_t nChunk =
        std::max(in.ConsumeIntegralInRange<std::size_t>(1, 4096), 2 * stream.size() / 1024);
    CRecordingReplay replay(resolved, nChunk);
    const std::vector<Span> lines =
        bSameFiles ? LinesOf(markers, stream.size(), true) : std::vector<Span>{};
    std::vector<uint16_t> samples(kMaxLinePixels);
    uint64_t nLines = 0, nCut = 0, nEmpty = 0;
    int nSamples = -1;
    const uint64_t nBound = kMaxInputBytesOnDisk / 4 + 2; // a line takes its marker
    while (replay.NextLine(samples.data(), nSamples)) {
        if (nSamples < 0 || nSamples > kMaxLinePixels || ++nLines > nBound)
            Fail("the replay's lines run wild");
        if (!bSameFiles)
            continue;
        if (nLines > lines.size())
            Fail("the replay gave more lines than the recording holds");
        const Span& expected = lines[nLines - 1];
        nCut += expected.nLength > std::size_t{kMaxLinePixels};
        nEmpty += expected.nLength == 0;
        if (static_cast<std::size_t>(nSamples) !=
                std::min<std::size_t>(expected.nLength, kMaxLinePixels) ||
            !SameSamples(stream, expected, samples.data(), static_cast<std::size_t>(nSamples)))
            Fail("replayed line " + std::to_string(nLines) + " differs from the recording");
    }
    if (replay.NextLine(samples.data(), nSamples) || replay.LinesRead() != nLines)
        Fail("the replay went on after its end");
    if (!bSameFiles)
        return;
    if (nLines != lines.size() || replay.LinesCut() != nCut || replay.EmptyLines() != nEmpty)
        Fail("the replay's line counts");
    const std::vector<std::string> notices = replay.TakeNotices();
    for (const Entry* pEntry : *files) {
        const std::string strNotice =
            pEntry->path.string() + " has an odd number of bytes: its last byte dropped";
        if ((pEntry->strBytes.size() % 2 != 0) !=
            (std::find(notices.begin(), notices.end(), strNotice) != notices.end()))
            Fail("the replay's notice of an odd size: " + pEntry->path.string());
    }
}

} // namespace

// ---- the window's player ----------------------------------------------------

// The player refuses what inspect refuses, with the same reason, and takes
// the rest with its lines between markers; a seek to any line shows that line
// as the newest at once, and playing on reaches the last.
void CheckPlayer(FuzzedDataProvider& in, const std::vector<std::string>& operands,
                 const std::string& strInspectReason, const std::vector<uint16_t>& stream,
                 const std::vector<std::size_t>& markers) {
    CRecordingPlayer player;
    std::string strError;
    if (!player.Open(operands, strError)) {
        // The window shows the reason with its control characters escaped, as inspect does.
        if (strError.empty() || EscapedControls(strError) != strInspectReason)
            Fail("the player refused with \"" + strError + "\" where inspect said \"" +
                 strInspectReason + "\"");
        return;
    }
    if (!strInspectReason.empty())
        Fail("the player took what inspect refused: " + strInspectReason);
    const std::vector<Span> lines = LinesOf(markers, stream.size(), false);
    if (player.Lines() != lines.size())
        Fail("the player took " + std::to_string(player.Lines()) + " lines where the stream has " +
             std::to_string(lines.size()));
    const uint64_t nLine = in.ConsumeIntegralInRange<uint64_t>(1, lines.size());
    if (!player.SeekToLine(nLine, strError))
        Fail("the player's seek failed: " + strError);
    CAcquisition acq(player.Api());
    acq.m_pfnNow = &StillClock;
    while (player.Filling())
        acq.FetchAllReadyData();
    const Span& expected = lines[nLine - 1];
    const int nNewest = (acq.m_nLineIndex + LINE_STORE_SLOTS - 1) % LINE_STORE_SLOTS;
    if (!player.Error().empty() || player.Position() != nLine || acq.m_nLineCount == 0 ||
        static_cast<std::size_t>(g_nLineLength[nNewest]) != expected.nLength ||
        !SameSamples(stream, expected, g_wLineStore[nNewest],
                     std::min<std::size_t>(expected.nLength, LINE_SLOT_SAMPLES)))
        Fail("the line shown after a seek to line " + std::to_string(nLine) +
             " is not the stream's");
    player.SetSpeed(PLAYBACK_AS_FAST_AS_POSSIBLE);
    player.Play();
    while (!player.AtEnd() && player.Error().empty())
        acq.FetchAllReadyData();
    if (player.Position() != lines.size())
        Fail("playing on ended at line " + std::to_string(player.Position()));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    static const CScratchFolder folder;
    folder.Empty();
    FuzzedDataProvider in(pData, nSize);
    const std::vector<Entry> entries = MakeEntries(in, folder.Path());
    if (entries.empty())
        return 0;
    const std::vector<std::string> operands = MakeOperands(in, folder.Path(), entries);
    const auto files = ExpectedFiles(operands, folder.Path(), entries);
    const std::vector<uint16_t> stream = files ? StreamOf(*files) : std::vector<uint16_t>{};
    const std::vector<std::size_t> markers = MarkerPositions(stream);

    const std::string strInspectReason =
        CheckInspect(in.ConsumeBool(), operands, files, stream, markers);
    if (files)
        CheckCollectedLines(in, operands, *files, stream, markers);
    CheckReplay(in, operands, files, stream, markers);
    CheckPlayer(in, operands, strInspectReason, stream, markers);
    return 0;
}
