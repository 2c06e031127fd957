#include "FieldNumbers.h"

#include <limits>
#include <string_view>

namespace {

// Decimal fields are read from a 64-character buffer, of which the last holds
// the terminator.
constexpr size_t DECIMAL_FIELD_CHARS = 63;

// The C locale's white space, as the C library's number readers skip it.
bool IsBlank(wchar_t c) {
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

// The decimal digit's value, or -1 when it is no digit.
int DigitValue(wchar_t c) {
    return c >= L'0' && c <= L'9' ? c - L'0' : -1;
}

// A number's text split into its sign and its magnitude, the magnitude kept to
// 32 bits with a note when it went beyond.
struct NumberText {
    bool bHasDigits = false;
    bool bNegative = false;
    bool bOverflow = false;
    uint32_t nMagnitude = 0;
};

NumberText ReadNumberText(std::wstring_view text) {
    NumberText number;
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        number.bNegative = text[i] == L'-';
        ++i;
    }
    uint64_t nValue = 0;
    for (; i < text.size(); ++i) {
        const int nDigit = DigitValue(text[i]);
        if (nDigit < 0)
            break;
        number.bHasDigits = true;
        if (!number.bOverflow) {
            nValue = nValue * 10 + static_cast<unsigned>(nDigit);
            number.bOverflow = nValue > std::numeric_limits<uint32_t>::max();
        }
    }
    number.nMagnitude = static_cast<uint32_t>(nValue);
    return number;
}

// The rule of a 32-bit strtoul: overflow gives the maximum whatever the sign,
// a minus sign otherwise negates modulo 2^32.
uint32_t UnsignedValue(const NumberText& number) {
    if (number.bOverflow)
        return std::numeric_limits<uint32_t>::max();
    return number.bNegative ? 0u - number.nMagnitude : number.nMagnitude;
}

std::wstring_view DecimalFieldText(const std::wstring& strText) {
    return std::wstring_view(strText).substr(0, DECIMAL_FIELD_CHARS);
}

} // namespace

std::optional<int32_t> ScanSignedField(const std::wstring& strText) {
    const NumberText number = ReadNumberText(DecimalFieldText(strText));
    if (!number.bHasDigits)
        return std::nullopt;
    const int64_t nMagnitude = number.bOverflow ? std::numeric_limits<int64_t>::max()
                                                : static_cast<int64_t>(number.nMagnitude);
    if (number.bNegative)
        return nMagnitude > -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                   ? std::numeric_limits<int32_t>::min()
                   : static_cast<int32_t>(-nMagnitude);
    return nMagnitude > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                            : static_cast<int32_t>(nMagnitude);
}

std::optional<uint32_t> ScanUnsignedField(const std::wstring& strText) {
    const NumberText number = ReadNumberText(DecimalFieldText(strText));
    if (!number.bHasDigits)
        return std::nullopt;
    return UnsignedValue(number);
}
