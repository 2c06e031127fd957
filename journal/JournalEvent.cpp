#include "JournalEvent.h"

#include <algorithm>

namespace {

// A text as it is when it reads unambiguously, else quoted as in JSON.
std::string ValueText(const JsonValue& value) {
    if (value.GetType() != JsonValue::Type::String)
        return value.Serialize();
    const std::string& s = value.Text();
    const bool bPlain = !s.empty() && s.find_first_of(" \t\r\n\"\\=") == std::string::npos &&
                        std::all_of(s.begin(), s.end(),
                                    [](char c) { return static_cast<unsigned char>(c) >= 0x20; });
    return bPlain ? s : JsonQuote(s);
}

} // namespace

std::filesystem::path JournalPathFor(const std::filesystem::path& firstFile) {
    std::filesystem::path path = firstFile;
    if (path.extension() == ".dat")
        return path.replace_extension(".journal");
    return path += ".journal";
}

std::string JournalEventText(const JournalEvent& event) {
    std::string strText =
        "line " + std::to_string(event.nLine) + "  " + event.strTime + "  " + event.strKind;
    for (const JsonMember& member : event.fields.Members())
        strText += " " + member.strKey + "=" + ValueText(member.value);
    return strText;
}
