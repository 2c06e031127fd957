#include "JsonValue.h"

#include <charconv>
#include <cmath>

namespace {

template <typename T>
std::optional<T> WholeNumber(const JsonValue& value) {
    if (value.GetType() != JsonValue::Type::Number)
        return std::nullopt;
    const std::string& s = value.Text();
    T n{};
    const auto [pEnd, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || pEnd != s.data() + s.size())
        return std::nullopt;
    return n;
}

// The length of the UTF-8 sequence at p (at most nLeft bytes), or 0 when it
// is none: overlong forms, surrogates and values past U+10FFFF included.
std::size_t Utf8Length(const unsigned char* p, std::size_t nLeft) {
    const unsigned c = p[0];
    std::size_t n = 0;
    unsigned nMin = 0;
    unsigned nCode = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2, nMin = 0x80, nCode = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3, nMin = 0x800, nCode = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4, nMin = 0x10000, nCode = c & 0x07;
    } else {
        return 0;
    }
    if (n > nLeft)
        return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        nCode = (nCode << 6) | (p[i] & 0x3F);
    }
    if (nCode < nMin || nCode > 0x10FFFF || (nCode >= 0xD800 && nCode <= 0xDFFF))
        return 0;
    return n;
}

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

void QuoteTo(std::string& out, std::string_view s) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = p[i];
        if (c >= 0x80) {
            const std::size_t n = Utf8Length(p + i, s.size() - i);
            if (n == 0) {
                out += "\xEF\xBF\xBD";
                ++i;
            } else {
                out.append(s.data() + i, n);
                i += n;
            }
            continue;
        }
        ++i;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

} // namespace

JsonValue::JsonValue(bool b) : m_type(Type::Bool), m_bValue(b) {}
JsonValue::JsonValue(int n) : m_type(Type::Number), m_strText(std::to_string(n)) {}
JsonValue::JsonValue(int64_t n) : m_type(Type::Number), m_strText(std::to_string(n)) {}
JsonValue::JsonValue(uint64_t n) : m_type(Type::Number), m_strText(std::to_string(n)) {}
JsonValue::JsonValue(const char* sz) : m_type(Type::String), m_strText(sz) {}
JsonValue::JsonValue(std::string str) : m_type(Type::String), m_strText(std::move(str)) {}

// The shortest text that reads back as d, the same in every locale.
JsonValue::JsonValue(double d) {
    if (!std::isfinite(d))
        return;
    char sz[32];
    const auto result = std::to_chars(sz, sz + sizeof(sz), d);
    m_type = Type::Number;
    m_strText.assign(sz, result.ptr);
}

JsonValue::JsonValue(const std::wstring& str) : m_type(Type::String) {
    for (const wchar_t c : str) {
        const auto nCode = static_cast<unsigned>(c);
        const bool bCharacter = nCode <= 0x10FFFF && (nCode < 0xD800 || nCode > 0xDFFF);
        AppendUtf8(m_strText, bCharacter ? nCode : 0xFFFD);
    }
}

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

const JsonValue* JsonValue::Find(std::string_view strKey) const {
    for (const JsonMember& member : m_members)
        if (member.strKey == strKey)
            return &member.value;
    return nullptr;
}

std::string JsonQuote(std::string_view s) {
    std::string out;
    QuoteTo(out, s);
    return out;
}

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
        QuoteTo(out, m_strText);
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
            QuoteTo(out, m_members[i].strKey);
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

// Recursive descent over the text, which it never reads past.
class CJsonParser {
public:
    explicit CJsonParser(std::string_view text) : m_text(text) {}

    std::optional<JsonValue> ParseWhole(std::string* pstrError) {
        JsonValue value;
        SkipBlanks();
        if (ParseValue(value, 0)) {
            SkipBlanks();
            if (m_nPos == m_text.size())
                return value;
            m_strError = "more after the value";
        }
        if (pstrError != nullptr)
            *pstrError = m_strError + " at byte " + std::to_string(m_nPos + 1);
        return std::nullopt;
    }

private:
    static constexpr int kMaxDepth = 64;

    bool Fail(const char* szWhy) {
        m_strError = szWhy;
        return false;
    }
    bool AtEnd() const { return m_nPos >= m_text.size(); }
    char Peek() const { return AtEnd() ? '\0' : m_text[m_nPos]; }
    void SkipBlanks() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\r' || Peek() == '\n'))
            ++m_nPos;
    }
    bool Literal(std::string_view word) {
        if (m_text.substr(m_nPos, word.size()) != word)
            return Fail("not a JSON value");
        m_nPos += word.size();
        return true;
    }

    bool ParseValue(JsonValue& value, int nDepth) {
        if (nDepth >= kMaxDepth)
            return Fail("nested too deep");
        switch (Peek()) {
        case '{':
            return ParseObject(value, nDepth);
        case '[':
            return ParseArray(value, nDepth);
        case '"':
            value.m_type = JsonValue::Type::String;
            return ParseString(value.m_strText);
        case 't':
            value = JsonValue(true);
            return Literal("true");
        case 'f':
            value = JsonValue(false);
            return Literal("false");
        case 'n':
            value = JsonValue();
            return Literal("null");
        default:
            return ParseNumber(value);
        }
    }

    bool ParseObject(JsonValue& value, int nDepth) {
        value = JsonValue::Object();
        ++m_nPos;
        SkipBlanks();
        if (Peek() == '}') {
            ++m_nPos;
            return true;
        }
        for (;;) {
            JsonMember member;
            if (Peek() != '"')
                return Fail("a key expected");
            if (!ParseString(member.strKey))
                return false;
            SkipBlanks();
            if (Peek() != ':')
                return Fail("':' expected");
            ++m_nPos;
            SkipBlanks();
            if (!ParseValue(member.value, nDepth + 1))
                return false;
            value.m_members.push_back(std::move(member));
            SkipBlanks();
            if (Peek() == '}') {
                ++m_nPos;
                return true;
            }
            if (Peek() != ',')
                return Fail("',' or '}' expected");
            ++m_nPos;
            SkipBlanks();
        }
    }

    bool ParseArray(JsonValue& value, int nDepth) {
        value = JsonValue::Array();
        ++m_nPos;
        SkipBlanks();
        if (Peek() == ']') {
            ++m_nPos;
            return true;
        }
        for (;;) {
            JsonValue item;
            if (!ParseValue(item, nDepth + 1))
                return false;
            value.m_items.push_back(std::move(item));
            SkipBlanks();
            if (Peek() == ']') {
                ++m_nPos;
                return true;
            }
            if (Peek() != ',')
                return Fail("',' or ']' expected");
            ++m_nPos;
            SkipBlanks();
        }
    }

    bool Hex4(unsigned& nCode) {
        if (m_text.size() - m_nPos < 4)
            return Fail("a cut \\u escape");
        nCode = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_nPos++];
            const int nDigit = c >= '0' && c <= '9'   ? c - '0'
                               : c >= 'a' && c <= 'f' ? c - 'a' + 10
                               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                      : -1;
            if (nDigit < 0)
                return Fail("a bad \\u escape");
            nCode = nCode * 16 + static_cast<unsigned>(nDigit);
        }
        return true;
    }

    // \uXXXX, a surrogate pair as one character.
    bool UnicodeEscape(std::string& out) {
        unsigned nCode = 0;
        if (!Hex4(nCode))
            return false;
        if (nCode >= 0xDC00 && nCode <= 0xDFFF)
            return Fail("a lone surrogate");
        if (nCode >= 0xD800 && nCode <= 0xDBFF) {
            unsigned nLow = 0;
            if (m_text.substr(m_nPos, 2) != "\\u")
                return Fail("a lone surrogate");
            m_nPos += 2;
            if (!Hex4(nLow))
                return false;
            if (nLow < 0xDC00 || nLow > 0xDFFF)
                return Fail("a lone surrogate");
            nCode = 0x10000 + ((nCode - 0xD800) << 10) + (nLow - 0xDC00);
        }
        AppendUtf8(out, nCode);
        return true;
    }

    // Bytes that are no UTF-8 read as U+FFFD, as they would be written.
    void Utf8Sequence(std::string& out) {
        const std::size_t nStart = m_nPos - 1;
        const std::size_t n = Utf8Length(
            reinterpret_cast<const unsigned char*>(m_text.data()) + nStart, m_text.size() - nStart);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            return;
        }
        out.append(m_text.substr(nStart, n));
        m_nPos = nStart + n;
    }

    bool ParseString(std::string& out) {
        ++m_nPos; // the opening quote
        for (;;) {
            if (AtEnd())
                return Fail("a string without its end");
            const char c = m_text[m_nPos++];
            if (c == '"')
                return true;
            if (static_cast<unsigned char>(c) < 0x20)
                return Fail("a control character in a string");
            if (static_cast<unsigned char>(c) >= 0x80) {
                Utf8Sequence(out);
                continue;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (AtEnd())
                return Fail("a string without its end");
            const char e = m_text[m_nPos++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
                if (!UnicodeEscape(out))
                    return false;
                break;
            default:
                return Fail("a bad escape");
            }
        }
    }

    bool Digits() {
        const std::size_t nStart = m_nPos;
        while (!AtEnd() && Peek() >= '0' && Peek() <= '9')
            ++m_nPos;
        return m_nPos > nStart;
    }

    // JSON's grammar exactly: no leading zeros, no bare '.', no '+'.
    bool ParseNumber(JsonValue& value) {
        const std::size_t nStart = m_nPos;
        if (Peek() == '-')
            ++m_nPos;
        if (Peek() == '0')
            ++m_nPos;
        else if (!Digits())
            return Fail("not a JSON value");
        if (Peek() == '.') {
            ++m_nPos;
            if (!Digits())
                return Fail("a number without digits after '.'");
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++m_nPos;
            if (Peek() == '+' || Peek() == '-')
                ++m_nPos;
            if (!Digits())
                return Fail("a number without its exponent");
        }
        value = JsonValue();
        value.m_type = JsonValue::Type::Number;
        value.m_strText.assign(m_text.substr(nStart, m_nPos - nStart));
        return true;
    }

    std::string_view m_text;
    std::size_t m_nPos = 0;
    std::string m_strError;
};

std::optional<JsonValue> ParseJson(std::string_view text, std::string* pstrError) {
    return CJsonParser(text).ParseWhole(pstrError);
}
