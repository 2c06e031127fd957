/*
 * Builds JSON text bottom up. Each Add overload turns its value into JSON text (strings through
 * JsonString, doubles through JsonNumber, objects through their Text), and AddRaw appends the key
 * and that text, so Text emits the fields in the order added. Add("a", 1).Add("b", true).Text()
 * gives {"a": 1, "b": true}. Keys are not checked for repeats.
 */
#include "CliJson.h"
#include "EscapedText.h"

std::string JsonString(const std::string& s) {
    return JsonQuote(s);
}

CJsonObject& CJsonObject::Add(const std::string& strKey, const std::string& strValue) {
    return AddRaw(strKey, JsonString(strValue));
}

CJsonObject& CJsonObject::Add(const std::string& strKey, const char* szValue) {
    return AddRaw(strKey, JsonString(szValue));
}

CJsonObject& CJsonObject::Add(const std::string& strKey, uint64_t nValue) {
    return AddRaw(strKey, std::to_string(nValue));
}

CJsonObject& CJsonObject::Add(const std::string& strKey, int nValue) {
    return AddRaw(strKey, std::to_string(nValue));
}

CJsonObject& CJsonObject::Add(const std::string& strKey, double dValue) {
    return AddRaw(strKey, JsonNumber(dValue));
}

CJsonObject& CJsonObject::Add(const std::string& strKey, bool bValue) {
    return AddRaw(strKey, bValue ? "true" : "false");
}

CJsonObject& CJsonObject::Add(const std::string& strKey, const CJsonObject& object) {
    return AddRaw(strKey, object.Text());
}

CJsonObject& CJsonObject::AddRaw(const std::string& strKey, std::string strJson) {
    m_fields.emplace_back(strKey, std::move(strJson));
    return *this;
}

std::string CJsonObject::Text() const {
    std::string text = "{";
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        text += (i == 0 ? "" : ", ") + JsonString(m_fields[i].first) + ": " + m_fields[i].second;
    return text + "}";
}

std::string JsonArray(const std::vector<std::string>& items) {
    std::string text = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : ", ") + items[i];
    return text + "]";
}
