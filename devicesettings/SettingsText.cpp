// The settings file's text: an INI file with a format version, the named
// settings under [Device] and [Display], extra registers under [Registers].
// Reading is all or nothing: every fault is refused with its line or key.
#include "SettingsFields.h"

#include <charconv>
#include <map>
#include <optional>
#include <set>

namespace {

// Sections accepted by Tokenise; [File] holds only the version, which ParseSettingsText checks
// apart from the table.
constexpr const char* kSections[] = {"File", "Device", "Display", "Registers"};

// One key = value line, kept with its line number and section for messages.
struct Entry {
    int nLine;
    std::string strSection;
    std::string strKey;
    std::string strValue;
};

// A carriage return is stripped only at the end, so CRLF line ends read the same as LF.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::string LinePrefix(int nLine) {
    return "line " + std::to_string(nLine) + ": ";
}

bool IsKnownSection(std::string_view name) {
    for (const char* szSection : kSections)
        if (name == szSection)
            return true;
    return false;
}

// Splits the text into entries; the first fault found is kept in strError, but
// the scan goes on so that a later file's version is still seen.
std::vector<Entry> Tokenise(std::string_view text, std::string& strError) {
    std::vector<Entry> entries;
    std::set<std::string, std::less<>> seenSections;
    std::string strSection;
    int nLine = 0;
    // nLine is captured by reference, so each fault carries the line being scanned.
    const auto Fault = [&](const std::string& strText) {
        if (strError.empty())
            strError = LinePrefix(nLine) + strText;
    };
    while (!text.empty()) {
        // Lines are counted from 1, blank and comment lines included, so messages point at the
        // line an editor shows.
        ++nLine;
        const size_t nEnd = text.find('\n');
        std::string_view line = text.substr(0, nEnd);
        // A last line without a newline is still read; a final newline ends the loop without an
        // empty extra line.
        text.remove_prefix(nEnd == std::string_view::npos ? text.size() : nEnd + 1);
        bool bControl = false;
        // Tab and carriage return are allowed; any other byte below 0x20, and DEL, mark the line
        // as not text.
        for (const char c : line)
            bControl |=
                (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r') || c == 0x7F;
        if (bControl) {
            Fault("not a line of text (the file is damaged)");
            continue;
        }
        line = Trim(line);
        // A comment must start the line; a ';' after a value stays part of the value.
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']') {
                Fault("'" + std::string(line) + "' is no [section]");
                continue;
            }
            // The section switches even when it is unknown or repeated, so the lines after it are
            // still collected under that name.
            strSection = Trim(line.substr(1, line.size() - 2));
            if (!IsKnownSection(strSection))
                Fault("unknown section [" + strSection + "]");
            else if (!seenSections.insert(strSection).second)
                Fault("section [" + strSection + "] is given twice");
            continue;
        }
        // The first '=' splits, so a value may itself contain '='; an empty value is kept as empty
        // text.
        const size_t nEquals = line.find('=');
        if (nEquals == std::string_view::npos || Trim(line.substr(0, nEquals)).empty()) {
            Fault("'" + std::string(line) + "' is neither a [section] nor key = value");
            continue;
        }
        const std::string strKey(Trim(line.substr(0, nEquals)));
        if (strSection.empty()) {
            Fault("'" + strKey + "' comes before any [section]");
            continue;
        }
        // Entries keep file order; repeated keys are left for ParseSettingsText to refuse.
        entries.push_back({nLine, strSection, strKey, std::string(Trim(line.substr(nEquals + 1)))});
    }
    return entries;
}

// The version decides first: a later format may break every other rule.
bool CheckVersion(const std::vector<Entry>& entries, const std::string& strSyntaxError,
                  std::string& strError) {
    // Only the first version entry counts; a second one is refused later as given twice.
    const Entry* pVersion = nullptr;
    for (const Entry& entry : entries)
        if (entry.strSection == "File" && entry.strKey == "version" && pVersion == nullptr)
            pVersion = &entry;
    int nVersion = 0;
    bool bNumber = false;
    if (pVersion != nullptr) {
        const std::string& s = pVersion->strValue;
        const auto [pEnd, ec] = std::from_chars(s.data(), s.data() + s.size(), nVersion);
        // The whole text must be the number: "2x" or "+2" is not a number.
        bNumber = !s.empty() && ec == std::errc() && pEnd == s.data() + s.size();
    }
    // Checked before the syntax error, so a file of a later format whose lines this version cannot
    // tokenise is reported as later, not as damaged.
    if (bNumber && nVersion > SETTINGS_FORMAT_VERSION) {
        strError = "the file is settings format " + std::to_string(nVersion) +
                   ", from a later version of the program; this one reads format " +
                   std::to_string(SETTINGS_FORMAT_VERSION) + " and older";
        return false;
    }
    if (!strSyntaxError.empty()) {
        strError = strSyntaxError;
        return false;
    }
    if (pVersion == nullptr) {
        strError = "the key 'version' is missing from [File]: not a settings file";
        return false;
    }
    // A version of 0, a negative or a non-number is reported against the version line itself.
    if (!bNumber || nVersion < 1) {
        strError = LinePrefix(pVersion->nLine) + "version must be a number from 1 to " +
                   std::to_string(SETTINGS_FORMAT_VERSION) + ", not '" + pVersion->strValue + "'";
        return false;
    }
    return true;
}

bool ReadRegister(const Entry& entry, std::vector<RegisterSetting>& registers,
                  std::map<int, int>& seen, std::string& strError) {
    // Both are parsed first; the checks run address, status block, value, then duplicate, and the
    // first that fails sets the message.
    const std::optional<uint8_t> nAddress = ParseRegisterByte(entry.strKey);
    const std::optional<uint8_t> nValue = ParseRegisterByte(entry.strValue);
    if (!nAddress) {
        strError = LinePrefix(entry.nLine) + "register address '" + entry.strKey +
                   "' is no hexadecimal number from 0x30 to 0xFF";
    } else if (*nAddress < SETTINGS_REGISTER_FIRST) {
        strError = LinePrefix(entry.nLine) + "register " + FormatHexByte(*nAddress) +
                   " is in the status block 0x00 to 0x2F: set it by its name";
    } else if (!nValue) {
        strError = LinePrefix(entry.nLine) + "register " + FormatHexByte(*nAddress) + ": value '" +
                   entry.strValue + "' is no hexadecimal number from 0x00 to 0xFF";
    } else if (const auto [it, bNew] = seen.emplace(*nAddress, entry.nLine); !bNew) {
        strError = LinePrefix(entry.nLine) + "register " + FormatHexByte(*nAddress) +
                   " is given twice (first on line " + std::to_string(it->second) + ")";
    } else {
        registers.push_back({*nAddress, *nValue});
        return true;
    }
    return false;
}

// Section and key must both match, so a key under the wrong section counts as unknown.
const SettingField* FieldOf(const Entry& entry) {
    for (const SettingField& field : SettingFields())
        if (entry.strSection == field.szSection && entry.strKey == field.szKey)
            return &field;
    return nullptr;
}

} // namespace

bool ParseSettingsText(std::string_view text, DeviceSettings& settings, std::string& strError) {
    if (text.empty()) {
        strError = "the file is empty";
        return false;
    }
    // An editor's UTF-8 mark says nothing the text does not; UTF-16 is another text.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    else if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
        strError = "the file is UTF-16 text (it begins with a UTF-16 byte-order mark): save it "
                   "as UTF-8";
        return false;
    }
    std::string strSyntaxError;
    const std::vector<Entry> entries = Tokenise(text, strSyntaxError);
    if (!CheckVersion(entries, strSyntaxError, strError))
        return false;

    // Parsed into a local, so settings is left unchanged on any refusal.
    DeviceSettings parsed;
    // The map key holds both section and key, so one key name may appear under two sections; the
    // version is counted here too.
    std::map<std::string, int> seenKeys; // "Section/key" -> line
    std::map<int, int> seenRegisters;
    for (const Entry& entry : entries) {
        // [Registers] entries bypass the key map; their duplicates are checked by address instead.
        if (entry.strSection == "Registers") {
            if (!ReadRegister(entry, parsed.registers, seenRegisters, strError))
                return false;
            continue;
        }
        const auto [it, bNew] =
            seenKeys.emplace(entry.strSection + "/" + entry.strKey, entry.nLine);
        if (!bNew) {
            strError = LinePrefix(entry.nLine) + "'" + entry.strKey +
                       "' is given twice (first on line " + std::to_string(it->second) + ")";
            return false;
        }
        if (entry.strSection == "File" && entry.strKey == "version")
            continue;
        const SettingField* pField = FieldOf(entry);
        if (pField == nullptr) {
            strError = LinePrefix(entry.nLine) + "unknown key '" + entry.strKey + "' in [" +
                       entry.strSection + "]";
            return false;
        }
        const std::optional<int64_t> nValue = ParseFieldValue(*pField, entry.strValue);
        if (!nValue) {
            strError = LinePrefix(entry.nLine) + entry.strKey + " must be " +
                       FieldValueRule(*pField) + ", not '" + entry.strValue + "'";
            return false;
        }
        // The value stored is already checked: within nMin to nMax on a step, or a valid choice
        // index.
        pField->pfnPut(parsed, *nValue);
    }
    // Every field of the table must be present; [Registers] may be missing or empty, since nothing
    // checks for it.
    for (const SettingField& field : SettingFields()) {
        if (!seenKeys.contains(std::string(field.szSection) + "/" + field.szKey)) {
            strError = "the key '" + std::string(field.szKey) + "' is missing from [" +
                       field.szSection + "]";
            return false;
        }
    }
    settings = std::move(parsed);
    return true;
}

// Opens a section whenever the table's section changes, starting from "File" so the first field
// opens [Device]; this relies on the table keeping each section's fields together, since the
// parser refuses a section given twice.
std::string SettingsToText(const DeviceSettings& settings) {
    std::string strText =
        "; Device settings: the sensor's modes and values, the display, extra registers.\n"
        "; Extra registers go under [Registers] as address = value, both hexadecimal,\n"
        "; addresses 0x30 to 0xFF; they are written after the values, before the timing.\n"
        "[File]\nversion = " +
        std::to_string(SETTINGS_FORMAT_VERSION) + "\n";
    const char* szSection = "File";
    for (const SettingField& field : SettingFields()) {
        if (std::string_view(szSection) != field.szSection) {
            szSection = field.szSection;
            strText += std::string("\n[") + szSection + "]\n";
        }
        strText += std::string(field.szKey) + " = " +
                   FormatFieldValue(field, field.pfnGet(settings)) + "\n";
    }
    // [Registers] is written even when empty, and ParseSettingsText reads that back as no
    // registers.
    strText += "\n[Registers]\n";
    for (const RegisterSetting& reg : settings.registers)
        strText += FormatHexByte(reg.nAddress) + " = " + FormatHexByte(reg.nValue) + "\n";
    return strText;
}

// Choices become their name strings and numbers become JSON numbers; registers become address and
// value pairs of hex strings.
JsonValue SettingsAsJsonObject(const DeviceSettings& settings) {
    JsonValue object = JsonValue::Object();
    for (const SettingField& field : SettingFields()) {
        const int64_t nValue = field.pfnGet(settings);
        object.Add(field.szKey, field.names.empty() ? JsonValue(nValue)
                                                    : JsonValue(FormatFieldValue(field, nValue)));
    }
    JsonValue registers = JsonValue::Array();
    for (const RegisterSetting& reg : settings.registers)
        registers.Push(JsonValue::Object()
                           .Add("address", FormatHexByte(reg.nAddress))
                           .Add("value", FormatHexByte(reg.nValue)));
    object.Add("registers", std::move(registers));
    return object;
}
