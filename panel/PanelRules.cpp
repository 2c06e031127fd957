#include "PanelRules.h"

#include <cmath>
#include <cstdio>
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

// The digit's value in base 10 or 16, or -1 when it is no digit of that base.
int DigitValue(wchar_t c, unsigned nBase) {
    int nValue = -1;
    if (c >= L'0' && c <= L'9')
        nValue = c - L'0';
    else if (c >= L'a' && c <= L'f')
        nValue = c - L'a' + 10;
    else if (c >= L'A' && c <= L'F')
        nValue = c - L'A' + 10;
    return nValue >= 0 && nValue < static_cast<int>(nBase) ? nValue : -1;
}

// A number's text split into its sign and its magnitude, the magnitude kept to
// 32 bits with a note when it went beyond.
struct NumberText {
    bool bHasDigits = false;
    bool bNegative = false;
    bool bOverflow = false;
    uint32_t nMagnitude = 0;
};

NumberText ReadNumberText(std::wstring_view text, unsigned nBase) {
    NumberText number;
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        number.bNegative = text[i] == L'-';
        ++i;
    }
    // "0x" counts as a prefix only before a hexadecimal digit; otherwise its
    // "0" is the number and the "x" ends it.
    if (nBase == 16 && i + 2 < text.size() && text[i] == L'0' &&
        (text[i + 1] == L'x' || text[i + 1] == L'X') && DigitValue(text[i + 2], 16) >= 0)
        i += 2;
    uint64_t nValue = 0;
    for (; i < text.size(); ++i) {
        const int nDigit = DigitValue(text[i], nBase);
        if (nDigit < 0)
            break;
        number.bHasDigits = true;
        if (!number.bOverflow) {
            nValue = nValue * nBase + static_cast<unsigned>(nDigit);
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

// A 16-bit register pair, low byte at the lower address, masked to its width.
int RegisterPair(const uint8_t (&regs)[STATUS_REGISTER_COUNT], int nLowAddress, int nMask) {
    return (regs[nLowAddress] | regs[nLowAddress + 1] << 8) & nMask;
}

} // namespace

uint32_t ParseHexText(const std::wstring& strText) {
    return UnsignedValue(ReadNumberText(strText, 16));
}

std::optional<int32_t> ScanSignedField(const std::wstring& strText) {
    const NumberText number = ReadNumberText(DecimalFieldText(strText), 10);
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
    const NumberText number = ReadNumberText(DecimalFieldText(strText), 10);
    if (!number.bHasDigits)
        return std::nullopt;
    return UnsignedValue(number);
}

DecodedStatus DecodeStatusRegisters(const uint8_t (&regs)[STATUS_REGISTER_COUNT]) {
    const int nModes = regs[0x01];
    DecodedStatus status;
    status.nPixelMode = nModes & 1;
    status.nInterfaceSpeed = nModes >> 1 & 1;
    status.nInterfaceStyle = nModes >> 2 & 1;
    status.nMuxControl = nModes >> 3 & 1;
    status.nGain = nModes >> 4 & 1;
    status.nPixelClockDivider = RegisterPair(regs, 0x02, 0x1FF);
    status.nIntegrationTime =
        static_cast<uint32_t>(regs[0x04]) | static_cast<uint32_t>(regs[0x05]) << 8 |
        static_cast<uint32_t>(regs[0x06]) << 16 | static_cast<uint32_t>(regs[0x07]) << 24;
    status.nAdcChannel0 = AdcChannel0FromRegisters(regs[0x0C], regs[0x0D]);
    status.nAdcChannel1 = RegisterPair(regs, 0x0E, 0xFFF);
    status.nAdcChannel2 = RegisterPair(regs, 0x10, 0xFFF);
    status.bPatternGenerator = regs[0x12] & 1;
    status.nDtoAConverter = RegisterPair(regs, 0x14, 0xFFF);
    status.nPotentiometer1 = RegisterPair(regs, 0x16, 0x3FF);
    status.nPotentiometer2 = RegisterPair(regs, 0x18, 0x3FF);
    return status;
}

int AdcChannel0FromRegisters(uint8_t nLow, uint8_t nHigh) {
    return (nLow | nHigh << 8) & 0xFFF;
}

std::wstring FormatRegisterDump(const uint8_t (*pRegs)[STATUS_REGISTER_COUNT]) {
    std::wstring strDump = L"       00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\r\n"
                           L"       " +
                           std::wstring(59, L'-');
    if (pRegs == nullptr)
        return strDump;
    for (int i = 0; i < STATUS_REGISTER_COUNT; ++i) {
        if (i % 16 == 0)
            strDump += L"\r\n" + FormatRegisterByte(static_cast<uint8_t>(i)) + L" : ";
        strDump += FormatRegisterByte((*pRegs)[i]) + L' ';
    }
    return strDump;
}

std::wstring FormatRegisterByte(uint8_t nValue) {
    static constexpr wchar_t HEX_DIGITS[] = L"0123456789ABCDEF";
    return {HEX_DIGITS[nValue >> 4], HEX_DIGITS[nValue & 0xF]};
}

std::optional<float> TemperatureFromAdc(int nAdcChannel0) {
    const double g = nAdcChannel0 / 24570000.0 + 1.6666666666666674e-05;
    const double r = (1 / g - 5110.0) / 5000.0;
    // The sensor's resistance is gone at about 4399 counts: no logarithm there.
    if (!(r > 0))
        return std::nullopt;
    const double t = 1 / (0.003355704697986577 + 0.0003125 * std::log(r)) - 273.15;
    const float fTemperature = static_cast<float>(t);
    if (!std::isfinite(fTemperature))
        return std::nullopt;
    return fTemperature;
}

std::wstring FormatTemperature(std::optional<float> fTemperature) {
    if (!fTemperature)
        return L"---";
    char szText[64];
    const int nLength =
        std::snprintf(szText, sizeof szText, "%0.1f", static_cast<double>(*fTemperature));
    return std::wstring(szText, szText + nLength);
}

int RenderingTimeRule(int nMs) {
    if (nMs > 2000)
        return 2000;
    if (nMs < 20)
        return 20;
    return nMs - nMs % 10;
}
