// How often a text holds a word: a message said once, not at every tick.
#pragma once

#include <string>

template <typename Char>
int Occurrences(const std::basic_string<Char>& strText, const std::basic_string<Char>& strWord) {
    int nCount = 0;
    for (auto pos = strText.find(strWord); pos != std::basic_string<Char>::npos;
         pos = strText.find(strWord, pos + 1))
        ++nCount;
    return nCount;
}

inline int Occurrences(const std::string& strText, const std::string& strWord) {
    return Occurrences<char>(strText, strWord);
}

inline int Occurrences(const std::wstring& strText, const std::wstring& strWord) {
    return Occurrences<wchar_t>(strText, strWord);
}
