#include "ReportFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

std::string ToChars(double d, std::chars_format format, int nPrecision) {
    if (!std::isfinite(d))
        return {};
    char sz[64];
    const std::to_chars_result result = std::to_chars(sz, sz + sizeof(sz), d, format, nPrecision);
    return std::string(sz, result.ptr);
}

} // namespace

std::string GeneralNumber(double d, int nSignificant) {
    return ToChars(d, std::chars_format::general, nSignificant);
}

std::string FixedNumber(double d, int nDecimals) {
    std::string s = ToChars(d, std::chars_format::fixed, nDecimals);
    // No "-0.0" for a value that rounds to zero.
    if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);
    return s;
}

std::string JsonNumberOf(double d) {
    const std::string s = GeneralNumber(d);
    return s.empty() ? "null" : s;
}

std::string HtmlEscaped(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (const char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string JsonQuoted(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char sz[8];
                std::snprintf(sz, sizeof(sz), "\\u%04x", static_cast<unsigned>(c));
                out += sz;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}
