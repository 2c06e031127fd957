#include "PanelRules.h"
#include "NumberText.h"

#include <cmath>
#include <limits>
#include <string_view>

namespace {

// A 16-bit register pair, low byte at the lower address, masked to its width.
int RegisterPair(const uint8_t (&regs)[STATUS_REGISTER_COUNT], int nLowAddress, int nMask) {
    return (regs[nLowAddress] | regs[nLowAddress + 1] << 8) & nMask;
}

} // namespace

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

std::optional<uint8_t> ParseRegisterByte(const std::wstring& strText) {
    const auto IsBlank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
    std::wstring_view text(strText);
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    if (text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X'))
        text.remove_prefix(2);
    if (text.empty())
        return std::nullopt;
    unsigned nValue = 0;
    for (const wchar_t c : text) {
        const std::wstring_view digits = L"0123456789ABCDEF";
        const wchar_t cUpper = c >= L'a' && c <= L'f' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
        const size_t nDigit = digits.find(cUpper);
        if (nDigit == std::wstring_view::npos)
            return std::nullopt;
        nValue = nValue * 16 + static_cast<unsigned>(nDigit);
        if (nValue > 0xFF)
            return std::nullopt;
    }
    return static_cast<uint8_t>(nValue);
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
    const std::string strText = PrintfFixed(static_cast<double>(*fTemperature), 1);
    return std::wstring(strText.begin(), strText.end());
}

int RenderingTimeRule(int nMs) {
    if (nMs > 2000)
        return 2000;
    if (nMs < 20)
        return 20;
    return nMs - nMs % 10;
}
