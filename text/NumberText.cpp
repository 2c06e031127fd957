/*
 * Turns doubles into text and back through std::to_chars and std::from_chars, which ignore the
 * locale, so the point is always '.'. ShortestNumber and JsonNumber give round-trip text for
 * files, while FixedNumber, FixedText, GeneralNumber and the grouped forms give text for people.
 * ParseNumber accepts only a complete finite number. Non-finite values give an empty string, which
 * JsonNumber turns into null and FixedText into "-".
 */
#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

std::string ToChars(double d, std::chars_format format, int nPrecision) {
    if (!std::isfinite(d))
        return {};
    char sz[400]; // DBL_MAX in fixed notation takes 309 digits
    const std::to_chars_result result = std::to_chars(sz, sz + sizeof(sz), d, format, nPrecision);
    // If the value does not fit the buffer, the result is an empty string rather than a cut one.
    return result.ec == std::errc() ? std::string(sz, result.ptr) : std::string();
}

} // namespace

std::string ShortestNumber(double d) {
    if (!std::isfinite(d))
        return {};
    char sz[32];
    const std::to_chars_result result = std::to_chars(sz, sz + sizeof(sz), d);
    return std::string(sz, result.ptr);
}

std::string JsonNumber(double d) {
    const std::string s = ShortestNumber(d);
    return s.empty() ? "null" : s;
}

std::string JsonNumber(const std::optional<double>& d) {
    return d ? JsonNumber(*d) : "null";
}

std::string GeneralNumber(double d, int nSignificant) {
    return ToChars(d, std::chars_format::general, nSignificant);
}

std::string PrintfFixed(double d, int nDecimals) {
    return ToChars(d, std::chars_format::fixed, nDecimals);
}

std::string FixedNumber(double d, int nDecimals) {
    std::string s = PrintfFixed(d, nDecimals);
    // Only a minus followed by nothing but zeros and a point is dropped: -0.001 at two decimals
    // gives "-0.00", which becomes "0.00".
    if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);
    return s;
}

std::string GroupedNumber(uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit from which a multiple of three digits run to the end: for
        // 1234567, before '2' (six) and before '5' (three).
        if (i != 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string FixedText(double dValue, int nDecimals) {
    if (!std::isfinite(dValue))
        return "-";
    // Rounded as scaled, so that 0.995 reads "1.00" as a person expects.
    const double dScale = std::pow(10.0, nDecimals);
    const double dRounded = std::round(std::fabs(dValue) * dScale);
    const auto nWhole = static_cast<uint64_t>(dRounded / dScale);
    // For -1234567.891 with one decimal, 12345678.91 rounds to 12345679, giving 1234567 whole and
    // 9 tenths. A value that rounds to zero gets no minus.
    std::string strText = (dValue < 0 && dRounded > 0 ? "-" : "") + GroupedNumber(nWhole);
    if (nDecimals > 0) {
        const std::string strDecimals =
            std::to_string(static_cast<uint64_t>(dRounded - static_cast<double>(nWhole) * dScale));
        strText += '.';
        // Leading zeros of the fraction are padded back: 0.05 with three decimals gives 50, which
        // is written "050".
        strText.append(static_cast<std::size_t>(nDecimals) -
                           std::min(strDecimals.size(), static_cast<std::size_t>(nDecimals)),
                       '0');
        strText += strDecimals;
    }
    return strText;
}

std::string ScaleNumber(double d) {
    // Below 2^64 a whole number fits the grouping; beyond, digits alone say little anyway.
    if (d == std::floor(d) && std::fabs(d) >= 1000 && std::fabs(d) < 1.8e19)
        return (d < 0 ? "-" : "") + GroupedNumber(static_cast<uint64_t>(std::fabs(d)));
    return GeneralNumber(d, 4);
}

std::string KiloNumber(double d) {
    return GeneralNumber(d / 1000) + " k";
}

std::optional<double> ParseNumber(std::string_view text) {
    double d = 0;
    const char* pEnd = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), pEnd, d);
    // from_chars takes no leading spaces or '+', and stops at the x of "0x10", failing the end
    // check. It does read "inf" and "nan", which isfinite then refuses.
    if (text.empty() || result.ec != std::errc() || result.ptr != pEnd || !std::isfinite(d))
        return std::nullopt;
    return d;
}
