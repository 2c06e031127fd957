// Any bytes as a journal, and as one JSON value. Checked after every input:
// every line is an event, a damaged line or the cut last one, and nothing
// else; the events written again read back as the same events; the file read
// a line at a time, and again from each event's line start, reads as the
// text parses; a recording's player follows it with each event in place
// shown once, in order, or counted among those passed over, and its pace
// only from events in place; and whatever the JSON parser accepts, written
// and parsed again, is written the same.
#include "JournalFollower.h"
#include "JournalLineCheck.h"
#include "JournalReader.h"
#include "TempFolder.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const std::string& strWhat) {
    std::fprintf(stderr, "invariant broken: %s\n", strWhat.c_str());
    std::abort();
}

// Lines of anything but blanks (a last '\r' belongs to the line end).
std::size_t NonBlankLines(std::string_view text) {
    std::size_t n = 0;
    while (!text.empty()) {
        const std::size_t nEnd = text.find('\n');
        std::string_view line = text.substr(0, nEnd);
        text.remove_prefix(nEnd == std::string_view::npos ? text.size() : nEnd + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find_first_not_of(" \t") != std::string_view::npos)
            ++n;
    }
    return n;
}

// The event's line as the writer writes it.
std::string EventLine(const JournalEvent& event) {
    JsonValue object = JsonValue::Object();
    object.Add("time", event.strTime).Add("line", event.nLine).Add("event", event.strKind);
    for (const JsonMember& member : event.fields.Members())
        object.Add(member.strKey, member.value);
    return object.Serialize() + "\n";
}

void CheckJournal(std::string_view text) {
    const JournalContents contents = ParseJournal(text);
    const std::size_t nAccounted =
        contents.events.size() + contents.damaged.size() + (contents.bCutShort ? 1 : 0);
    if (nAccounted != NonBlankLines(text))
        Fail("a line neither an event, nor damaged, nor cut short");
    if (contents.bCutShort && !text.empty() && text.back() == '\n')
        Fail("a journal ending in a line end said to be cut short");

    std::string strAgain;
    for (const JournalEvent& event : contents.events)
        strAgain += EventLine(event);
    const JournalContents again = ParseJournal(strAgain);
    if (!again.damaged.empty() || again.bCutShort || again.events.size() != contents.events.size())
        Fail("events written again do not read back whole");
    for (std::size_t i = 0; i < again.events.size(); ++i) {
        const JournalEvent& a = contents.events[i];
        const JournalEvent& b = again.events[i];
        if (a.strTime != b.strTime || a.nLine != b.nLine || a.strKind != b.strKind ||
            a.fields.Serialize() != b.fields.Serialize())
            Fail("an event written again reads back otherwise");
    }
}

// A file of the process's own in a folder made for it, removed at the end.
class CScratchFile {
public:
    std::filesystem::path Path() const { return m_folder.Path() / "a.journal"; }

private:
    CTempFolder m_folder;
};

bool SameEvent(const JournalEvent& a, const JournalEvent& b) {
    return a.strTime == b.strTime && a.nLine == b.nLine && a.strKind == b.strKind &&
           a.nFileLine == b.nFileLine && a.fields.Serialize() == b.fields.Serialize();
}

void CheckReader(const std::filesystem::path& path, const JournalContents& contents) {
    CJournalReader reader;
    std::string strError;
    if (!reader.Open(path, strError))
        Fail("the journal file did not open");
    std::vector<std::pair<uint64_t, std::size_t>> starts;
    std::vector<std::string> damaged;
    std::size_t nEvents = 0;
    bool bCutShort = false;
    JournalEvent event;
    std::string strDamaged;
    for (;;) {
        const uint64_t nOffset = reader.Offset();
        const std::size_t nFileLine = reader.FileLine();
        const CJournalReader::Line line = reader.Next(event, strDamaged);
        if (line == CJournalReader::Line::End)
            break;
        if (line == CJournalReader::Line::Damaged)
            damaged.push_back(strDamaged);
        bCutShort = bCutShort || line == CJournalReader::Line::CutShort;
        if (line != CJournalReader::Line::Event)
            continue;
        if (nEvents >= contents.events.size() || !SameEvent(event, contents.events[nEvents]))
            Fail("an event read a line at a time differs from the text's");
        ++nEvents;
        starts.emplace_back(nOffset, nFileLine);
    }
    if (!reader.Error().empty() || nEvents != contents.events.size() ||
        damaged != contents.damaged || bCutShort != contents.bCutShort)
        Fail("the journal read a line at a time differs from the text's");
    for (std::size_t i = 0; i < starts.size(); ++i) {
        if (!reader.Seek(starts[i].first, starts[i].second, strError) ||
            reader.Next(event, strDamaged) != CJournalReader::Line::Event ||
            !SameEvent(event, contents.events[i]))
            Fail("an event read from its line start differs");
    }
}

// Followed from nFrom lines on, the lines framed moving nStep at a time.
void CheckFollower(const std::filesystem::path& path, const JournalContents& contents,
                   uint64_t nRecordingLines, uint64_t nFrom, uint64_t nStep) {
    CJournalLineCheck check(nRecordingLines);
    std::vector<const JournalEvent*> inPlace;
    std::size_t nOutOfPlace = 0;
    for (const JournalEvent& event : contents.events) {
        if (check.Check(event).empty())
            inPlace.push_back(&event);
        else
            ++nOutOfPlace;
    }
    CJournalFollower follower;
    std::atomic<bool> bCancel = false;
    std::atomic<uint64_t> nRead = 0;
    std::string strError;
    if (!follower.Index(path, nRecordingLines, bCancel, nRead, strError) || !follower.Exists())
        Fail("the journal was not followed: " + strError);
    if (follower.DamagedCount() != contents.damaged.size() ||
        follower.CutShort() != contents.bCutShort)
        Fail("the follower's counts differ from the text's");
    // A pace only from a journal whose events are all in place.
    if (follower.LineRate() &&
        (nOutOfPlace > 0 || inPlace.size() < 2 || !(*follower.LineRate() > 0) ||
         inPlace.back()->nLine <= inPlace.front()->nLine))
        Fail("a pace from a journal that tells none");
    if (!follower.Seek(nFrom, strError))
        Fail("the follower's seek failed: " + strError);
    std::size_t nNext = 0; // the first event in place at nFrom or later
    while (nNext < inPlace.size() && inPlace[nNext]->nLine < nFrom)
        ++nNext;
    // At the end, as often as it still shows something.
    for (uint64_t nFramed = nFrom;; nFramed += nStep) {
        const bool bEnd = nFramed > nRecordingLines;
        const std::vector<std::string> texts = follower.Take(nFramed, bEnd);
        for (const std::string& strText : texts) {
            if (strText.rfind("... ", 0) == 0) { // "... 1,234 events passed over"
                std::string strCount = strText.substr(4, strText.find(' ', 4) - 4);
                std::erase(strCount, ',');
                nNext += std::stoull(strCount);
                continue;
            }
            if (strText.find("  (out of place: ") != std::string::npos)
                continue;
            if (nNext >= inPlace.size() || strText != JournalEventText(*inPlace[nNext]) ||
                (!bEnd && inPlace[nNext]->nLine > nFramed))
                Fail("the follower showed \"" + strText + "\" out of its turn");
            ++nNext;
        }
        if (bEnd && texts.empty())
            break;
    }
    if (nNext != inPlace.size())
        Fail("the follower left events in place unshown and uncounted");
}

void CheckJson(std::string_view text) {
    const std::optional<JsonValue> value = ParseJson(text);
    if (!value)
        return;
    const std::string strOnce = value->Serialize();
    if (strOnce.find('\n') != std::string::npos)
        Fail("a value written on more than one line");
    const std::optional<JsonValue> again = ParseJson(strOnce);
    if (!again || again->Serialize() != strOnce)
        Fail("a value written does not read back the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t nSize) {
    const std::string_view text(reinterpret_cast<const char*>(pData), nSize);
    CheckJournal(text);
    CheckJson(text);
    // The journal file's own: the first bytes choose how it is followed.
    FuzzedDataProvider in(pData, nSize);
    const uint64_t nRecordingLines = in.ConsumeIntegralInRange<uint64_t>(0, 64);
    const uint64_t nFrom = in.ConsumeIntegralInRange<uint64_t>(0, 64);
    const uint64_t nStep = in.ConsumeIntegralInRange<uint64_t>(1, 16);
    static const CScratchFile file;
    std::ofstream(file.Path(), std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
    const JournalContents contents = ParseJournal(text);
    CheckReader(file.Path(), contents);
    CheckFollower(file.Path(), contents, nRecordingLines, nFrom, nStep);
    return 0;
}
