// How often a text holds a word: a message said once, not at every tick.
#pragma once

#include <string>

inline int Occurrences(const std::wstring& strText, const std::wstring& strWord) {
    int nCount = 0;
    for (auto pos = strText.find(strWord); pos != std::wstring::npos;
         pos = strText.find(strWord, pos + 1))
        ++nCount;
    return nCount;
}
