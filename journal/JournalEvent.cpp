#include "JournalEvent.h"

namespace {

// A text as it is when it reads unambiguously, else quoted as in JSON: no
// control character of a file reaches a terminal raw.
std::string Shown(const std::string& s) {
    const bool bPlain = !s.empty() && s.find_first_of(" \t\r\n\"\\=") == std::string::npos &&
                        EscapedControls(s) == s;
    return bPlain ? s : JsonQuote(s);
}

std::string ValueText(const JsonValue& value) {
    return value.GetType() == JsonValue::Type::String ? Shown(value.Text()) : value.Serialize();
}

} // namespace

std::filesystem::path JournalPathFor(const std::filesystem::path& firstFile) {
    std::filesystem::path path = firstFile;
    if (path.extension() == ".dat")
        return path.replace_extension(".journal");
    return path += ".journal";
}

std::string JournalEventText(const JournalEvent& event) {
    std::string strText = "line " + std::to_string(event.nLine) + "  " + Shown(event.strTime) +
                          "  " + Shown(event.strKind);
    for (const JsonMember& member : event.fields.Members())
        strText += " " + Shown(member.strKey) + "=" + ValueText(member.value);
    return strText;
}
