// A JSON value small enough for the journal's events: built field by field in
// the order given, written on one line, and parsed back (by the nlohmann JSON
// library). Integers of 64 bits come back exactly; text is UTF-8.
#pragma once

#include "EscapedText.h" // JsonQuote

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct JsonMember;

class JsonValue {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };

    JsonValue() = default; // null
    JsonValue(bool b);
    JsonValue(int n);
    JsonValue(int64_t n);
    JsonValue(uint64_t n);
    JsonValue(double d); // the shortest exact form; null for infinity or NaN, which JSON has not
    JsonValue(const char* sz);
    JsonValue(std::string str);
    JsonValue(const std::wstring& str); // the user interface's wide text, as UTF-8
    static JsonValue Object();
    static JsonValue Array();
    // An array of texts, in their order.
    static JsonValue ArrayOf(const std::vector<std::string>& texts);

    // An object's member, after those added before (a key already there is
    // added again: the caller keeps keys apart).
    JsonValue& Add(std::string strKey, JsonValue value);
    // An array's item, after those added before.
    JsonValue& Push(JsonValue value);

    Type GetType() const { return m_type; }
    bool IsObject() const { return m_type == Type::Object; }
    // A string's text, a number's literal; empty for the rest.
    const std::string& Text() const { return m_strText; }
    bool BoolValue() const { return m_bValue; }
    // A number that is a whole one within the type's range; empty otherwise.
    std::optional<uint64_t> AsUnsigned() const;
    std::optional<int64_t> AsSigned() const;
    std::optional<double> AsDouble() const;
    const std::vector<JsonMember>& Members() const { return m_members; }
    const std::vector<JsonValue>& Items() const { return m_items; }
    // An object's first member of that key, or null.
    const JsonValue* Find(std::string_view strKey) const;

    // Compact JSON on one line: no line end ever appears in it.
    std::string Serialize() const;
    void SerializeTo(std::string& out) const;

private:
    Type m_type = Type::Null;
    bool m_bValue = false;
    std::string m_strText;
    std::vector<JsonMember> m_members;
    std::vector<JsonValue> m_items;

    friend class CJsonParser;
};

struct JsonMember {
    std::string strKey;
    JsonValue value;
};

// The one JSON value that text holds (blanks around it allowed); empty with a
// short reason when it holds anything else. Nesting deeper than 64 is refused.
std::optional<JsonValue> ParseJson(std::string_view text, std::string* pstrError = nullptr);
