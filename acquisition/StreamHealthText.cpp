/*
 * Turns the stream health figures and warnings into the operator's strings. Byte counts are scaled
 * by 1000 into kB to PB and shown with three significant figures, and durations are cut down to
 * whole seconds. The section texts join these with the number helpers from NumberText.h.
 * WarningMessage gathers the raised warnings with "; " and puts a local HH:MM:SS stamp in front
 * only when there is at least one.
 */
#include "StreamHealthText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Three figures: 1.23, 12.3, 123.
std::string ThreeFigures(double d) {
    // The limits are where rounding would add a fourth figure: 9.996 at two decimals would show
    // "10.00", so it gets one decimal ("10.0"), and 99.96 gets none ("100").
    return FixedNumber(d, d < 9.995 ? 2 : d < 99.95 ? 1 : 0);
}

} // namespace

std::string ByteCountText(uint64_t nBytes) {
    static const char* const kUnits[] = {"kB", "MB", "GB", "TB", "PB"};
    if (nBytes < 1000)
        return std::to_string(nBytes) + " B";
    // For example, 1500 bytes gives 1.5 and prints as "1.50 kB".
    double d = static_cast<double>(nBytes) / 1000;
    int nUnit = 0;
    // 999.96 kB would print as "1000 kB": the next unit takes it.
    while (d >= 999.5 && nUnit < 4) {
        d /= 1000;
        ++nUnit;
    }
    return ThreeFigures(d) + " " + kUnits[nUnit];
}

std::string DurationText(double dSeconds) {
    // Whole seconds gone by, so that time left is never more than there is.
    const auto n = static_cast<long long>(std::max(dSeconds, 0.0));
    char sz[48];
    if (n < 60)
        std::snprintf(sz, sizeof(sz), "%lld s", n);
    else if (n < 3600)
        std::snprintf(sz, sizeof(sz), "%lld min %02lld s", n / 60, n % 60);
    else
        std::snprintf(sz, sizeof(sz), "%lld h %02lld min", n / 3600, n / 60 % 60);
    return sz;
}

std::string RateSectionText(const StreamRate& rate) {
    return FixedText(rate.dLinesPerSecond, 0) + " lines/s, " +
           FixedNumber(rate.dBytesPerSecond / 1e6, 1) + " MB/s";
}

std::string OddLinesSectionText(uint64_t nOddLines, int nLastOddLength) {
    std::string text = "Odd lines: " + GroupedNumber(nOddLines);
    if (nOddLines > 0)
        text += " (last " + std::to_string(nLastOddLength) + " samples)";
    return text;
}

std::string RecordedSectionText(uint64_t nBytes, int nFiles, uint64_t nLinesNotRecorded) {
    std::string text = "Written " + ByteCountText(nBytes) + " in " + std::to_string(nFiles) +
                       (nFiles == 1 ? " file" : " files");
    if (nLinesNotRecorded != 0)
        text += ", " + GroupedNumber(nLinesNotRecorded) + " lines not recorded";
    return text;
}

std::string FreeSpaceSectionText(const std::optional<uint64_t>& nFree, double dBytesPerSecond) {
    if (!nFree)
        return "Free space unknown";
    std::string text = "Free " + ByteCountText(*nFree);
    if (const auto seconds = SecondsOfSpace(*nFree, dBytesPerSecond))
        text += ", lasts " + DurationText(*seconds);
    return text;
}

std::string RecordingWaitsSectionText(const std::string& strReason) {
    return "Recording waits: " + strReason;
}

std::string WarningMessage(const HealthWarnings& raised, const std::tm& now,
                           const HealthSecond& second, int nLastOddLength) {
    std::string text;
    const auto add = [&text](const std::string& strWarning) {
        // The separator goes only between warnings, never before the first one.
        text += (text.empty() ? "" : "; ") + strWarning;
    };
    // The disk-full text needs a free-byte count, so when second.nFree is empty this warning is
    // left out of the message.
    if (raised.bSpace && second.nFree)
        add("Disk full in " +
            DurationText(*SecondsOfSpace(*second.nFree, second.rate.dBytesPerSecond)) +
            " at the present rate");
    if (raised.bOddLines)
        add("Odd lines after a clean stretch (last " + std::to_string(nLastOddLength) +
            " samples)");
    if (raised.bNoData)
        add("No data for " + DurationText(HEALTH_NO_DATA_SECONDS) + " while capturing");
    // With no warnings raised, the result is empty and carries no time stamp.
    if (text.empty())
        return text;
    char szTime[16];
    // "HH:MM:SS " is nine characters plus the terminating NUL, which fits in 16.
    std::snprintf(szTime, sizeof(szTime), "%02d:%02d:%02d ", now.tm_hour, now.tm_min, now.tm_sec);
    return szTime + text;
}
