#include "CliJson.h"

#include <cmath>
#include <cstdio>

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char sz[8];
                std::snprintf(sz, sizeof(sz), "\\u%04x", c);
                out += sz;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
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

std::string JsonNumber(double d) {
    if (!std::isfinite(d))
        return "null";
    char sz[32];
    std::snprintf(sz, sizeof(sz), "%.6g", d);
    return sz;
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
