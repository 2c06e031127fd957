#include "JournalReader.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

// The event a line holds, or the reason it holds none.
bool ParseEvent(std::string_view line, JournalEvent& event, std::string& strWhy) {
    std::string strError;
    std::optional<JsonValue> value = ParseJson(line, &strError);
    if (!value) {
        strWhy = "not JSON (" + strError + ")";
        return false;
    }
    if (!value->IsObject()) {
        strWhy = "not a JSON object";
        return false;
    }
    const JsonValue* pTime = value->Find("time");
    const JsonValue* pLine = value->Find("line");
    const JsonValue* pKind = value->Find("event");
    if (pTime == nullptr || pTime->GetType() != JsonValue::Type::String) {
        strWhy = "no \"time\" text";
        return false;
    }
    const std::optional<uint64_t> nLine = pLine != nullptr ? pLine->AsUnsigned() : std::nullopt;
    if (!nLine) {
        strWhy = "no \"line\" count";
        return false;
    }
    if (pKind == nullptr || pKind->GetType() != JsonValue::Type::String || pKind->Text().empty()) {
        strWhy = "no \"event\" kind";
        return false;
    }
    event.strTime = pTime->Text();
    event.nLine = *nLine;
    event.strKind = pKind->Text();
    event.fields = JsonValue::Object();
    for (const JsonMember& member : value->Members())
        if (member.strKey != "time" && member.strKey != "line" && member.strKey != "event")
            event.fields.Add(member.strKey, member.value);
    return true;
}

} // namespace

JournalContents ParseJournal(std::string_view text) {
    JournalContents contents;
    std::size_t nFileLine = 0;
    while (!text.empty()) {
        ++nFileLine;
        const std::size_t nEnd = text.find('\n');
        const bool bLast = nEnd == std::string_view::npos;
        std::string_view line = text.substr(0, nEnd);
        text.remove_prefix(bLast ? text.size() : nEnd + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            continue;
        JournalEvent event;
        std::string strWhy;
        if (ParseEvent(line, event, strWhy)) {
            event.nFileLine = nFileLine;
            contents.events.push_back(std::move(event));
        } else if (bLast) {
            // Cut before its line end: what a crash in the middle of a write leaves.
            contents.bCutShort = true;
        } else {
            contents.damaged.push_back("line " + std::to_string(nFileLine) + ": " + strWhy);
        }
    }
    return contents;
}

bool ReadJournal(const std::filesystem::path& path, JournalContents& contents,
                 std::string& strError) {
    std::error_code error;
    const std::uintmax_t nBytes = std::filesystem::file_size(path, error);
    if (error) {
        strError = "cannot read journal " + path.string() + ": " + error.message();
        return false;
    }
    if (nBytes > JOURNAL_MAX_BYTES) {
        strError = "journal " + path.string() + " is larger than 1 GiB: not read";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<std::size_t>(nBytes), '\0');
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
        strError = "cannot read journal " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    // A file still being written may have grown since: what was read is read.
    contents = ParseJournal(text);
    return true;
}
