/*
 * Escapes text for the report's HTML and JSON. HtmlEscaped works on the UTF-8-validated form of
 * its input: it replaces the five markup characters with entities and low control characters with
 * U+FFFD. JsonQuoted hands over to JsonQuote.
 */
#include "ReportFormat.h"

std::string HtmlEscaped(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (const char c : ValidUtf8(s)) {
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
        // Bytes of 0x80 and above, the parts of multi-byte characters, pass through, because the
        // cast makes them unsigned and so never below 0x20.
        default:
            // No control character is XML, apart from blanks and line ends.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
                out += "\xEF\xBF\xBD";
            else
                out += c;
        }
    }
    return out;
}

std::string JsonQuoted(const std::string& s) {
    return JsonQuote(s);
}
