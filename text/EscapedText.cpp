/*
 * Converts bytes from outside into valid UTF-8 in one pass. Each public function runs the same
 * walker, AppendText, with a mode that decides two things: whether a byte that is not UTF-8
 * becomes U+FFFD or a \xNN escape, and whether control characters (and, for JSON, quotes and
 * backslashes) are escaped. At each position the walker asks Utf8Length for the length and code
 * point of a well-formed sequence. When it gets zero, it consumes only one byte, so the next byte
 * is tried afresh as a possible lead.
 */
#include "EscapedText.h"

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD"; // U+FFFD

// The length of the UTF-8 sequence at p (at most nLeft bytes) with its code
// point, or 0 when it is none.
std::size_t Utf8Length(const unsigned char* p, std::size_t nLeft, unsigned& nCode) {
    const unsigned c = p[0];
    std::size_t n = 0;
    unsigned nMin = 0;
    if (c < 0x80) {
        nCode = c;
        return 1;
    }
    // Lead bytes 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms,
    // and leads from 0xF5 upward would decode past U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2, nMin = 0x80, nCode = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3, nMin = 0x800, nCode = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4, nMin = 0x10000, nCode = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of s counts as invalid, so nothing is read past the end;
    // "\xE2\x82" at the end therefore yields two replacements.
    if (n > nLeft)
        return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        nCode = (nCode << 6) | (p[i] & 0x3F);
    }
    // nMin rejects overlong forms: E0 80 80 decodes to 0, which is below 0x800. Surrogates are
    // refused too, so ED A0 80 (0xD800) fails and its two trailing bytes are then taken one by
    // one.
    if (nCode < nMin || nCode > 0x10FFFF || (nCode >= 0xD800 && nCode <= 0xDFFF))
        return 0;
    return n;
}

bool IsControl(unsigned nCode) {
    return nCode < 0x20 || (nCode >= 0x7F && nCode <= 0x9F);
}

void AppendEscape(std::string& out, unsigned nCode) {
    static const char kHex[] = "0123456789abcdef";
    if (nCode == '\n') {
        out += "\\n";
    } else if (nCode == '\r') {
        out += "\\r";
    } else if (nCode == '\t') {
        out += "\\t";
    } else {
        out += "\\u00";
        out += kHex[nCode >> 4];
        out += kHex[nCode & 0x0F];
    }
}

// Bytes: a byte that is no UTF-8 is told as \xNN instead of replaced.
enum class Escape { None, Controls, Json, Bytes };

void AppendText(std::string& out, std::string_view s, Escape escape) {
    static const char kHex[] = "0123456789abcdef";
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    for (std::size_t i = 0; i < s.size();) {
        unsigned nCode = 0;
        const std::size_t n = Utf8Length(p + i, s.size() - i, nCode);
        // In Bytes mode the escape is plain ASCII, so the output stays valid UTF-8 while keeping
        // each byte's value.
        if (n == 0 && escape == Escape::Bytes) {
            out += "\\x";
            out += kHex[p[i] >> 4];
            out += kHex[p[i] & 0x0F];
            ++i;
            continue;
        }
        if (n == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        // Only the Controls and Json modes escape control characters; None and Bytes copy them
        // raw.
        if ((escape == Escape::Controls || escape == Escape::Json) && IsControl(nCode)) {
            AppendEscape(out, nCode);
        } else {
            if (escape == Escape::Json && (nCode == '"' || nCode == '\\'))
                out += '\\';
            out.append(s.data() + i, n);
        }
        i += n;
    }
}

} // namespace

std::string ValidUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    AppendText(out, s, Escape::None);
    return out;
}

std::string Utf8WithByteEscapes(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    AppendText(out, s, Escape::Bytes);
    return out;
}

std::string EscapedControls(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    AppendText(out, s, Escape::Controls);
    return out;
}

void AppendJsonQuoted(std::string& out, std::string_view s) {
    out += '"';
    AppendText(out, s, Escape::Json);
    out += '"';
}

std::string JsonQuote(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    AppendJsonQuoted(out, s);
    return out;
}
