/*
 * Decodes bytes in the locale's multibyte encoding into a wide string, one mbrtowc step at a time,
 * up to the first NUL or nSize.
 */
#include "LocaleText.h"

#include <cstring>
#include <cwchar>

std::wstring LocaleToWide(const char* pBuffer, std::size_t nSize) {
    const char* pEnd = static_cast<const char*>(std::memchr(pBuffer, '\0', nSize));
    const std::size_t nLength = pEnd != nullptr ? static_cast<std::size_t>(pEnd - pBuffer) : nSize;

    std::wstring strText;
    strText.reserve(nLength);
    std::mbstate_t state{};
    std::size_t nPos = 0;
    while (nPos < nLength) {
        wchar_t ch = 0;
        const std::size_t nUsed = std::mbrtowc(&ch, pBuffer + nPos, nLength - nPos, &state);
        if (nUsed == static_cast<std::size_t>(-1) || nUsed == static_cast<std::size_t>(-2)) {
            // Undecodable or cut off at the buffer's end: mark it and go on after it.
            strText.push_back(L'\uFFFD');
            // After a failure the shift state is unspecified, so it restarts and one byte is
            // skipped: in a UTF-8 locale a trailing lone 0xC3 gives one U+FFFD.
            state = std::mbstate_t{};
            ++nPos;
            continue;
        }
        strText.push_back(ch);
        nPos += nUsed == 0 ? 1 : nUsed;
    }
    return strText;
}
