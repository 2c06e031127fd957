/*
 * Builds, writes and parses the journal's JSON values. A number keeps its literal text: Serialize
 * copies that text unchanged, and the As readers parse it again, accepting it only when the whole
 * text is read. An object is a vector of members in the order they were added, so Add and Find are
 * linear and a repeated key stays in the object. ParseJson checks the nesting depth first, then
 * hands text with invalid UTF-8 replaced to nlohmann's ordered_json. FromParsed then copies the
 * parsed tree into JsonValue in file order, and any failure becomes a short reason with the byte
 * where it happened.
 */
#include "JsonValue.h"
#include "NumberText.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace {

// Non-numbers and partly read literals give nothing. For uint64_t, "12.5" stops at the dot, "-1"
// is refused at the sign and "18446744073709551616" is out of range, so each returns empty.
template <typename T> std::optional<T> WholeNumber(const JsonValue& value) {
    if (value.GetType() != JsonValue::Type::Number)
        return std::nullopt;
    const std::string& s = value.Text();
    T n{};
    const auto [pEnd, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || pEnd != s.data() + s.size())
        return std::nullopt;
    return n;
}

// Encodes one code point as 1 to 4 UTF-8 bytes; nCode must not exceed 0x10FFFF. For example, 0xE9
// is below 0x800, so it becomes 0xC0|3 = 0xC3 followed by 0x80|0x29 = 0xA9.
void AppendUtf8(std::string& out, unsigned nCode) {
    if (nCode < 0x80) {
        out += static_cast<char>(nCode);
    } else if (nCode < 0x800) {
        out += static_cast<char>(0xC0 | (nCode >> 6));
        out += static_cast<char>(0x80 | (nCode & 0x3F));
    } else if (nCode < 0x10000) {
        out += static_cast<char>(0xE0 | (nCode >> 12));
        out += static_cast<char>(0x80 | ((nCode >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (nCode & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (nCode >> 18));
        out += static_cast<char>(0x80 | ((nCode >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((nCode >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (nCode & 0x3F));
    }
}

} // namespace

JsonValue::JsonValue(bool b) : m_type(Type::Bool), m_bValue(b) {}
// Integers are kept as decimal text, so a 64-bit value such as 18446744073709551615 is written and
// read back exactly.
JsonValue::JsonValue(int n) : m_type(Type::Number), m_strText(std::to_string(n)) {}
JsonValue::JsonValue(int64_t n) : m_type(Type::Number), m_strText(std::to_string(n)) {}
JsonValue::JsonValue(uint64_t n) : m_type(Type::Number), m_strText(std::to_string(n)) {}
JsonValue::JsonValue(const char* sz) : m_type(Type::String), m_strText(sz) {}
JsonValue::JsonValue(std::string str) : m_type(Type::String), m_strText(std::move(str)) {}

// m_type stays Null when ShortestNumber returns empty text, so the value then serialises as null.
JsonValue::JsonValue(double d) : m_strText(ShortestNumber(d)) {
    if (!m_strText.empty())
        m_type = Type::Number;
}

// Each wchar_t is taken as a whole code point. Surrogate values 0xD800 to 0xDFFF and anything past
// 0x10FFFF are written as U+FFFD, so AppendUtf8 never gets an out-of-range code.
JsonValue::JsonValue(const std::wstring& str) : m_type(Type::String) {
    for (const wchar_t c : str) {
        const auto nCode = static_cast<unsigned>(c);
        const bool bCharacter = nCode <= 0x10FFFF && (nCode < 0xD800 || nCode > 0xDFFF);
        AppendUtf8(m_strText, bCharacter ? nCode : 0xFFFD);
    }
}

// Starts from the null default and changes only the type, so the member and item lists start
// empty.
JsonValue JsonValue::Object() {
    JsonValue value;
    value.m_type = Type::Object;
    return value;
}

JsonValue JsonValue::Array() {
    JsonValue value;
    value.m_type = Type::Array;
    return value;
}

JsonValue JsonValue::ArrayOf(const std::vector<std::string>& texts) {
    JsonValue array = Array();
    for (const std::string& strText : texts)
        array.Push(strText);
    return array;
}

// Returns *this so calls chain, as in Add("a", 1).Add("b", 2). Nothing checks the type, so the
// member is stored even on a non-object but is written only for an object.
JsonValue& JsonValue::Add(std::string strKey, JsonValue value) {
    m_members.push_back({std::move(strKey), std::move(value)});
    return *this;
}

JsonValue& JsonValue::Push(JsonValue value) {
    m_items.push_back(std::move(value));
    return *this;
}

std::optional<uint64_t> JsonValue::AsUnsigned() const {
    return WholeNumber<uint64_t>(*this);
}

std::optional<int64_t> JsonValue::AsSigned() const {
    return WholeNumber<int64_t>(*this);
}

std::optional<double> JsonValue::AsDouble() const {
    return WholeNumber<double>(*this);
}

// Scans in insertion order and returns the first match. On a non-object m_members is empty, so the
// result is nullptr.
const JsonValue* JsonValue::Find(std::string_view strKey) const {
    for (const JsonMember& member : m_members)
        if (member.strKey == strKey)
            return &member.value;
    return nullptr;
}

// Appends into one shared buffer while recursing, so a nested value allocates no string of its
// own. For example, an object with a: [1, true] gives {"a":[1,true]}. Strings and keys go through
// AppendJsonQuoted, and numbers go in as their stored literal.
void JsonValue::SerializeTo(std::string& out) const {
    switch (m_type) {
    case Type::Null:
        out += "null";
        break;
    case Type::Bool:
        out += m_bValue ? "true" : "false";
        break;
    case Type::Number:
        out += m_strText;
        break;
    case Type::String:
        AppendJsonQuoted(out, m_strText);
        break;
    case Type::Array:
        out += '[';
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            if (i != 0)
                out += ',';
            m_items[i].SerializeTo(out);
        }
        out += ']';
        break;
    case Type::Object:
        out += '{';
        for (std::size_t i = 0; i < m_members.size(); ++i) {
            if (i != 0)
                out += ',';
            AppendJsonQuoted(out, m_members[i].strKey);
            out += ':';
            m_members[i].value.SerializeTo(out);
        }
        out += '}';
        break;
    }
}

std::string JsonValue::Serialize() const {
    std::string out;
    SerializeTo(out);
    return out;
}

namespace {

// Containers nested deeper than this are refused before parsing, so that no
// reader recurses on a hostile file's depth.
constexpr int kMaxDepth = 64;

// The byte (from 1) where the text's containers nest deeper than kMaxDepth,
// or 0; brackets inside strings do not count.
std::size_t TooDeepAt(std::string_view text) {
    int nDepth = 0;
    bool bInString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (bInString) {
            // A backslash skips the byte after it, so an escaped quote does not end the string and
            // brackets after it are still ignored.
            if (c == '\\')
                ++i;
            else if (c == '"')
                bInString = false;
        } else if (c == '"') {
            bInString = true;
        } else if (c == '[' || c == '{') {
            // Returns the 1-based offset of the first opener past depth 64: sixty-five '[' in a
            // row give 65.
            if (++nDepth > kMaxDepth)
                return i + 1;
        } else if (c == ']' || c == '}') {
            --nDepth;
        }
    }
    return 0;
}

// The recursion is bounded because ParseJson refuses deeper text first. Floats go through the
// double constructor and get its shortest text. Null and any other library type fall to the
// default case and become JsonValue().
JsonValue FromParsed(const nlohmann::ordered_json& parsed) {
    switch (parsed.type()) {
    case nlohmann::ordered_json::value_t::boolean:
        return JsonValue(parsed.get<bool>());
    case nlohmann::ordered_json::value_t::number_integer:
        return JsonValue(parsed.get<int64_t>());
    case nlohmann::ordered_json::value_t::number_unsigned:
        return JsonValue(parsed.get<uint64_t>());
    case nlohmann::ordered_json::value_t::number_float:
        return JsonValue(parsed.get<double>());
    case nlohmann::ordered_json::value_t::string:
        return JsonValue(parsed.get<std::string>());
    case nlohmann::ordered_json::value_t::array: {
        JsonValue array = JsonValue::Array();
        for (const auto& item : parsed)
            array.Push(FromParsed(item));
        return array;
    }
    case nlohmann::ordered_json::value_t::object: {
        JsonValue object = JsonValue::Object();
        for (const auto& [strKey, value] : parsed.items())
            object.Add(strKey, FromParsed(value));
        return object;
    }
    default:
        return JsonValue();
    }
}

// The parser's short reason ("invalid literal", "unexpected end of input")
// without its exception's name, place and what it read; the caller gives the
// place as a byte.
std::string ParseReason(const nlohmann::ordered_json::exception& error) {
    std::string strReason = error.what();
    if (const std::size_t nName = strReason.find("] "); nName != std::string::npos)
        strReason.erase(0, nName + 2);
    if (const std::size_t nDash = strReason.find(" - "); nDash != std::string::npos)
        strReason.erase(0, nDash + 3);
    else if (const std::size_t nColon = strReason.find(": "); nColon != std::string::npos)
        strReason.erase(0, nColon + 2);
    return strReason.substr(0, strReason.find(';'));
}

} // namespace

std::optional<JsonValue> ParseJson(std::string_view text, std::string* pstrError) {
    // The depth check comes before parsing, so neither the library nor FromParsed ever meets
    // nesting past kMaxDepth. Sixty-five open brackets give "nested deeper than 64 at byte 65".
    if (const std::size_t nDeep = TooDeepAt(text); nDeep != 0) {
        if (pstrError != nullptr)
            *pstrError = "nested deeper than " + std::to_string(kMaxDepth) + " at byte " +
                         std::to_string(nDeep);
        return std::nullopt;
    }
    try {
        // Bytes that are no UTF-8 become U+FFFD, as the writer makes them: a
        // journal edited in another code page still reads.
        return FromParsed(nlohmann::ordered_json::parse(ValidUtf8(text)));
    } catch (const nlohmann::ordered_json::parse_error& error) {
        // error.byte is the library's position in the cleaned text it parsed.
        if (pstrError != nullptr)
            *pstrError = ParseReason(error) + " at byte " + std::to_string(error.byte);
    } catch (const nlohmann::ordered_json::exception& error) {
        // A number past a double's range ("1e400"), which the parser knows no place of.
        if (pstrError != nullptr)
            *pstrError = ParseReason(error);
    }
    // Both catch branches fall through to here, so every failure returns empty, with pstrError set
    // when one was given.
    return std::nullopt;
}
