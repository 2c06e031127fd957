// Any bytes as a journal, and as one JSON value. Checked after every input:
// every line is an event, a damaged line or the cut last one, and nothing
// else; the events written again read back as the same events; and whatever
// the JSON parser accepts, written and parsed again, is written the same.
#include "JournalReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void Fail(const char* szWhat) {
    std::fprintf(stderr, "invariant broken: %s\n", szWhat);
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
    return 0;
}
