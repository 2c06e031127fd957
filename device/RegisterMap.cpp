/*
 * Describes where register values lie and converts register bytes to and from hexadecimal text;
 * one parser template serves both narrow and wide input.
 */
#include "RegisterMap.h"

namespace {

template <typename Char> std::optional<uint8_t> ParseByte(std::basic_string_view<Char> text) {
    const auto IsBlank = [](Char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    // A prefix is only stripped with digits after it: a bare "0x" stays and fails on 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    if (text.empty())
        return std::nullopt;
    unsigned nValue = 0;
    for (const Char c : text) {
        unsigned nDigit = 0;
        if (c >= '0' && c <= '9')
            nDigit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            nDigit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            nDigit = static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
        nValue = nValue * 16 + nDigit;
        // Checked after each digit, so a long input cannot overflow: "1ff" reaches 0x1FF at its
        // third digit and is refused, while "00ff" stays 0xFF.
        if (nValue > 0xFF)
            return std::nullopt;
    }
    return static_cast<uint8_t>(nValue);
}

} // namespace

uint32_t ValueOf(const uint8_t* pRegs, const RegisterValue& value) {
    uint32_t nValue = 0;
    // The highest byte goes in first and ends on top, so bytes 0x0A and 0x01 at 0x02 and 0x03 give
    // 0x010A, masked by 0x1FF to 0x10A for the pixel clock divider.
    for (int i = value.nBytes - 1; i >= 0; --i)
        nValue = nValue << 8 | pRegs[value.nAddress + i];
    return nValue & value.nMask;
}

std::string FormatRegisterByte(uint8_t nValue) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[nValue >> 4], kDigits[nValue & 0xF]};
}

std::string FormatHexByte(uint8_t nValue) {
    return "0x" + FormatRegisterByte(nValue);
}

std::optional<uint8_t> ParseRegisterByte(std::string_view text) {
    return ParseByte(text);
}

std::optional<uint8_t> ParseRegisterByte(std::wstring_view text) {
    return ParseByte(text);
}
