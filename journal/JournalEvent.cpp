/*
 * Turns journal events into one line for a person and reads the journal's time stamps back as
 * seconds. JournalEventText shows each text through Shown, plain where it cannot be misread and
 * JSON-quoted otherwise. JournalTimeSeconds checks the fixed layout field by field with ReadDigits
 * and ReadChar, then counts whole days with DaysFromCivil.
 */
#include "JournalEvent.h"

#include <charconv>

namespace {

// A text as it is when it reads unambiguously, else quoted as in JSON: no
// control character of a file reaches a terminal raw.
std::string Shown(const std::string& s) {
    // Blanks, quotes, backslashes and '=' would blur the key=value layout; an empty text is never
    // shown plain.
    const bool bPlain = !s.empty() && s.find_first_of(" \t\r\n\"\\=") == std::string::npos &&
                        EscapedControls(s) == s;
    return bPlain ? s : JsonQuote(s);
}

std::string ValueText(const JsonValue& value) {
    return value.GetType() == JsonValue::Type::String ? Shown(value.Text()) : value.Serialize();
}

// Reads exactly nDigits decimal digits at p, moving p past them.
bool ReadDigits(const char*& p, const char* pEnd, int nDigits, int nMin, int nMax, int& nValue) {
    // from_chars takes a leading '-', so "-1" reads as -1, but every caller's nMin of 0 or more
    // rejects it; ptr must land exactly nDigits on, so "1a" fails.
    if (pEnd - p < nDigits || std::from_chars(p, p + nDigits, nValue).ptr != p + nDigits)
        return false;
    p += nDigits;
    return nValue >= nMin && nValue <= nMax;
}

bool ReadChar(const char*& p, const char* pEnd, char c) {
    if (p == pEnd || *p != c)
        return false;
    ++p;
    return true;
}

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int nYear, int nMonth, int nDay) {
    // Counting years from March puts the leap day last; 1970-01-01 gives y 1969, era 4, year of
    // era 369, day of year 306, day of era 135080, and 4 × 146097 + 135080 − 719468 = 0.
    const int64_t y = nYear - (nMonth <= 2 ? 1 : 0);
    const int64_t nEra = (y >= 0 ? y : y - 399) / 400;
    const int64_t nYearOfEra = y - nEra * 400;
    const int64_t nDayOfYear = (153 * (nMonth + (nMonth > 2 ? -3 : 9)) + 2) / 5 + nDay - 1;
    const int64_t nDayOfEra = nYearOfEra * 365 + nYearOfEra / 4 - nYearOfEra / 100 + nDayOfYear;
    return nEra * 146097 + nDayOfEra - 719468;
}

} // namespace

std::optional<double> JournalTimeSeconds(std::string_view strTime) {
    const char* p = strTime.data();
    const char* pEnd = p + strTime.size();
    int nYear = 0, nMonth = 0, nDay = 0, nHour = 0, nMinute = 0, nSecond = 0;
    if (!ReadDigits(p, pEnd, 4, 0, 9999, nYear) || !ReadChar(p, pEnd, '-') ||
        !ReadDigits(p, pEnd, 2, 1, 12, nMonth) || !ReadChar(p, pEnd, '-') ||
        !ReadDigits(p, pEnd, 2, 1, 31, nDay) || !ReadChar(p, pEnd, 'T') ||
        !ReadDigits(p, pEnd, 2, 0, 23, nHour) || !ReadChar(p, pEnd, ':') ||
        !ReadDigits(p, pEnd, 2, 0, 59, nMinute) || !ReadChar(p, pEnd, ':') ||
        !ReadDigits(p, pEnd, 2, 0, 60, nSecond))
        return std::nullopt;
    double dFraction = 0;
    if (p != pEnd && *p == '.') {
        const char* pDigits = p + 1;
        const char* pDigitsEnd = pDigits;
        while (pDigitsEnd != pEnd && *pDigitsEnd >= '0' && *pDigitsEnd <= '9')
            ++pDigitsEnd;
        // "0.123" read as a number: from_chars knows no locale.
        const std::string strFraction = "0" + std::string(p, pDigitsEnd);
        // A dot with no digits after it is refused.
        if (pDigitsEnd == pDigits ||
            std::from_chars(strFraction.data(), strFraction.data() + strFraction.size(), dFraction)
                    .ec != std::errc{})
            return std::nullopt;
        p = pDigitsEnd;
    }
    // The text must end with Z and nothing after it; an offset such as "+01:00" is refused.
    if (!ReadChar(p, pEnd, 'Z') || p != pEnd)
        return std::nullopt;
    const int64_t nDays = DaysFromCivil(nYear, nMonth, nDay);
    // "1970-01-02T00:00:01.5Z" gives 1 × 86400 + 1 + 0.5 = 86401.5.
    return static_cast<double>(nDays * 86400 + nHour * 3600 + nMinute * 60 + nSecond) + dFraction;
}

std::filesystem::path JournalPathFor(const std::filesystem::path& firstFile) {
    std::filesystem::path path = firstFile;
    // "run.dat" gives "run.journal"; "run.bin" gives "run.bin.journal".
    if (path.extension() == ".dat")
        return path.replace_extension(".journal");
    return path += ".journal";
}

std::string JournalEventText(const JournalEvent& event) {
    std::string strText = "line " + std::to_string(event.nLine) + "  " + Shown(event.strTime) +
                          "  " + Shown(event.strKind);
    for (const JsonMember& member : event.fields.Members())
        strText += " " + Shown(member.strKey) + "=" + ValueText(member.value);
    return strText;
}
