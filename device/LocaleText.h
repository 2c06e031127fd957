// 8-bit texts in the locale's encoding (the device library's texts, file paths,
// system error texts) as the wide strings the user interface shows.
#pragma once

#include <cstddef>
#include <string>

// The text in pBuffer up to its first NUL, but never past nSize bytes even when
// the NUL is missing, converted from the locale's 8-bit encoding. Bytes that the
// encoding cannot decode become U+FFFD.
std::wstring LocaleToWide(const char* pBuffer, std::size_t nSize);

inline std::wstring LocaleToWide(const std::string& strText) {
    return LocaleToWide(strText.data(), strText.size());
}
