// Machine-readable output: JSON objects and arrays built field by field, in
// the order given. Text is valid UTF-8 with its control characters escaped;
// numbers are JsonNumber's, the shortest form that reads back exactly.
#pragma once

#include "NumberText.h" // JsonNumber

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// s as a JSON string, quoted and escaped.
std::string JsonString(const std::string& s);

class CJsonObject {
public:
    CJsonObject& Add(const std::string& strKey, const std::string& strValue);
    CJsonObject& Add(const std::string& strKey, const char* szValue);
    CJsonObject& Add(const std::string& strKey, uint64_t nValue);
    CJsonObject& Add(const std::string& strKey, int nValue);
    CJsonObject& Add(const std::string& strKey, double dValue);
    CJsonObject& Add(const std::string& strKey, bool bValue);
    CJsonObject& Add(const std::string& strKey, const CJsonObject& object);
    // strJson is already JSON: an array, an object, null.
    CJsonObject& AddRaw(const std::string& strKey, std::string strJson);

    std::string Text() const;

private:
    std::vector<std::pair<std::string, std::string>> m_fields;
};

// Items that are already JSON, as an array.
std::string JsonArray(const std::vector<std::string>& items);
