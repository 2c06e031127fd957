// stats: every pixel's statistics over lines of recordings, framed by the
// acquisition core as the program frames the device's stream, through the
// same statistics and figures the window shows.
#include "CliCommands.h"
#include "CliJson.h"
#include "EscapedText.h"
#include "LineCollector.h"
#include "PixelFigures.h"
#include "PixelStats.h"
#include "StreamHealthText.h"
#include "WholeFile.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>

namespace {

// A count so large it means "to the end"; adding any first line number below 2^63 to it still fits
// in uint64_t.
constexpr uint64_t kToTheEnd = uint64_t{1} << 62;
// How many defects the text report names before summing up the rest.
constexpr std::size_t kDefectsListed = 12;

// The parsed stats options. nFirst counts from 1, as the report shows line numbers.
struct StatsRequest {
    uint64_t nFirst = 1;
    uint64_t nCount = kToTheEnd;
    int nWidth = 0; // 0: the width most lines have
    std::optional<std::string> strDark;
    std::optional<std::string> strCsv;
};

// Reads the line range through LineRangeOptions, bounded by MAX_LINE_NUMBER, where no count means
// kToTheEnd. It then reads --width, --dark and --csv; a missing recording operand is checked last.
std::optional<StatsRequest> ParseStatsRequest(const CliCommand& command, std::string& strError) {
    StatsRequest r;
    const auto lines = LineRangeOptions(command, MAX_LINE_NUMBER, strError);
    if (!lines)
        return std::nullopt;
    r.nFirst = lines->nFirst;
    r.nCount = lines->nCount.value_or(kToTheEnd);
    if (command.Has("--width")) {
        const std::string& strWidth = command.Option("--width");
        // Only these two exact texts pass, so the stoi below cannot throw and sees no other value.
        if (strWidth != "256" && strWidth != "512") {
            strError = "--width must be 256 or 512, not \"" + strWidth + "\"";
            return std::nullopt;
        }
        r.nWidth = std::stoi(strWidth);
    }
    if (command.Has("--dark"))
        r.strDark = command.Option("--dark");
    if (command.Has("--csv"))
        r.strCsv = command.Option("--csv");
    if (command.operands.empty()) {
        strError = kNoRecordingGiven;
        return std::nullopt;
    }
    return r;
}

// Both of the sensor's widths summed in the one pass over a recording.
struct WidthStats {
    // Each accumulator is fixed to one width. Both see every line, so one pass serves whichever
    // width is chosen afterwards.
    WidthStats() {
        narrow.SetWidth(256);
        wide.SetWidth(512);
    }
    CPixelStats narrow;
    CPixelStats wide;
    uint64_t nFramed = 0; // lines framed up to the last one asked for

    // The width asked for, or the one most lines have (512 on a tie).
    const CPixelStats& Chosen(int nWidth) const {
        if (nWidth == 0)
            return narrow.Lines() > wide.Lines() ? narrow : wide;
        return nWidth == 256 ? narrow : wide;
    }
};

// Opens all operands as one recording stream and frames lines from nFirst onward through
// CollectLines, feeding each line to both accumulators. nFramed is the number of lines framed,
// which the caller compares with nFirst to tell a range that starts past the end.
bool SumRecording(const std::vector<std::string>& operands, uint64_t nFirst, uint64_t nCount,
                  WidthStats& stats, std::string& strError) {
    CRecordingStream stream;
    if (!stream.Open(operands, strError))
        return false;
    const std::optional<uint64_t> nFramed = CollectLines(
        stream, nFirst, nCount,
        [&stats](const StoredLine& line) {
            stats.narrow.OnLine(line.pSamples, line.nLength);
            stats.wide.OnLine(line.pSamples, line.nLength);
        },
        strError);
    if (!nFramed)
        return false;
    stats.nFramed = *nFramed;
    return true;
}

// The per-pixel table, units in the header, each number exact.
bool WriteCsv(const std::string& strPath, const PixelFigures& f, std::string& strReason) {
    // Each row holds the pixel index, the mean and standard deviation in their shortest exact
    // text, then the minimum and maximum.
    std::string strCsv = "pixel,mean_dn,std_dn,min_dn,max_dn\n";
    for (int i = 0; i < f.nWidth; ++i) {
        const auto k = static_cast<std::size_t>(i);
        strCsv += std::to_string(i) + "," + ShortestNumber(f.mean[k]) + "," +
                  ShortestNumber(f.stdDev[k]) + "," + std::to_string(f.min[k]) + "," +
                  std::to_string(f.max[k]) + "\n";
    }
    return WriteWholeFile(strPath, strCsv, strReason);
}

// Every element passes through double for JsonNumber, so integral vectors such as min and max come
// out as JSON numbers too.
template <typename T> std::string NumberList(const std::vector<T>& values) {
    std::vector<std::string> items;
    items.reserve(values.size());
    for (const T& v : values)
        items.push_back(JsonNumber(static_cast<double>(v)));
    return JsonArray(items);
}

// Holds references to the request and the figures, so a report must not outlive them. nSkipped
// counts the lines of other lengths left out of the chosen statistics.
struct StatsReport {
    const StatsRequest& request;
    const PixelFigures& figures;
    uint64_t nSkipped = 0;
    uint64_t nDarkLines = 0;
};

std::string DefectsJson(const std::vector<PixelDefect>& defects) {
    std::vector<std::string> items;
    for (const PixelDefect& defect : defects)
        items.push_back(CJsonObject()
                            .Add("pixel", defect.nPixel)
                            .Add("kind", PixelDefectKindName(defect.kind))
                            .Text());
    return JsonArray(items);
}

// Without a dark recording the spread of the pixels' means is the whole
// fixed pattern (offsets and responses), not a DSNU.
void PrintJson(std::ostream& out, const StatsReport& report) {
    const PixelFigures& f = report.figures;
    CJsonObject json;
    json.Add("first", report.request.nFirst)
        .Add("lines", f.nLines)
        .Add("skipped_lines", report.nSkipped)
        .Add("pixels", f.nWidth)
        .Add("mean_level_dn", f.dMeanLevel)
        .AddRaw("temporal_noise_dn", JsonNumber(f.dTemporalNoise))
        .AddRaw("line_noise_dn", JsonNumber(f.dLineNoise))
        .AddRaw("pixel_noise_dn", JsonNumber(f.dPixelNoise));
    // The two branches write different keys, so a reader tells which report it has from dark_lines
    // or fixed_pattern_dn.
    if (report.request.strDark)
        json.Add("dark_lines", report.nDarkLines)
            .AddRaw("dsnu_dn", JsonNumber(f.dDarkDsnu))
            .AddRaw("dsnu_dn_without_defects", JsonNumber(f.dDarkDsnuWithoutDefects))
            .AddRaw("dsnu_percent", JsonNumber(f.dDsnuPercent))
            .AddRaw("prnu_percent", JsonNumber(f.dPrnuPercent))
            .AddRaw("prnu_percent_without_defects", JsonNumber(f.dPrnuPercentWithoutDefects))
            .AddRaw("dark_defects", DefectsJson(f.darkDefects));
    else
        json.AddRaw("fixed_pattern_dn", JsonNumber(f.dFixedPattern))
            .AddRaw("fixed_pattern_dn_without_defects", JsonNumber(f.dFixedPatternWithoutDefects));
    json.AddRaw("defects", DefectsJson(f.defects))
        .AddRaw("mean", NumberList(f.mean))
        .AddRaw("std", NumberList(f.stdDev))
        .AddRaw("min", NumberList(f.min))
        .AddRaw("max", NumberList(f.max));
    if (report.request.strCsv)
        json.Add("csv", *report.request.strCsv);
    out << json.Text() << "\n";
}

// "defects: 3 (1 dead, 1 hot, 1 noisy): 10 dead; 30 hot; 50 noisy;", the
// list cut after kDefectsListed: a scene that moves makes many pixels noisy.
void PrintDefects(std::ostream& out, const char* szWhose, const std::vector<PixelDefect>& defects) {
    out << szWhose;
    if (defects.empty()) {
        out << "none\n";
        return;
    }
    // Counts by the kind's value, printed as dead, hot and noisy for 0, 1 and 2.
    std::size_t nKinds[3] = {};
    for (const PixelDefect& defect : defects)
        ++nKinds[static_cast<std::size_t>(defect.kind)];
    out << defects.size() << " (" << nKinds[0] << " dead, " << nKinds[1] << " hot, " << nKinds[2]
        << " noisy):";
    // With 20 defects, 12 are listed and "and 8 more" follows.
    for (std::size_t i = 0; i < std::min(defects.size(), kDefectsListed); ++i)
        out << " " << defects[i].nPixel << " " << PixelDefectKindName(defects[i].kind) << ";";
    if (defects.size() > kDefectsListed)
        out << " and " << defects.size() - kDefectsListed << " more (--json lists them all)";
    out << "\n";
}

// "12.34 DN", or "none" where the figure could not be had.
std::string Optional(const std::optional<double>& d, int nDecimals, const char* szUnit) {
    return d ? Fixed(*d, nDecimals) + " " + szUnit : std::string("none");
}

void PrintText(std::ostream& out, const StatsReport& report) {
    const PixelFigures& f = report.figures;
    out << "lines " << report.request.nFirst << " to "
        << report.request.nFirst + f.nLines + report.nSkipped - 1 << ": " << GroupedNumber(f.nLines)
        << " of " << f.nWidth << " pixels";
    if (report.nSkipped != 0)
        out << " (" << GroupedNumber(report.nSkipped) << " of other lengths left out)";
    out << "\nmean level: " << Fixed(f.dMeanLevel, 1) << " DN\n"
        << "temporal noise: " << Optional(f.dTemporalNoise, 2, "DN") << " (common to the line "
        << Optional(f.dLineNoise, 2, "DN") << ", each pixel's own "
        << Optional(f.dPixelNoise, 2, "DN") << ")\n";
    constexpr char kWithout[] = " without the defect pixels";
    if (!report.request.strDark) {
        out << "fixed-pattern spread (no dark recording: offsets and responses together): "
            << Optional(f.dFixedPattern, 2, "DN") << " over all pixels, "
            << Optional(f.dFixedPatternWithoutDefects, 2, "DN") << kWithout << "\n";
    } else {
        out << "DSNU of the dark recording: " << Optional(f.dDarkDsnu, 2, "DN") << " over all pixels";
        // The percentage is printed only when it could be computed.
        if (f.dDsnuPercent)
            out << " (" << Fixed(*f.dDsnuPercent, 3) << " % of the signal above dark)";
        out << ", " << Optional(f.dDarkDsnuWithoutDefects, 2, "DN") << kWithout << "\n";
        if (f.dPrnuPercent)
            out << "PRNU: " << Fixed(*f.dPrnuPercent, 3) << " % over all pixels, "
                << Optional(f.dPrnuPercentWithoutDefects, 3, "%") << kWithout << "\n";
        else
            out << "PRNU: none (the recording lies no higher than the dark one)\n";
    }
    PrintDefects(out, "defects: ", f.defects);
    if (report.request.strDark)
        PrintDefects(out, "defects of the dark recording: ", f.darkDefects);
    if (report.request.strCsv)
        out << "wrote " << EscapedControls(*report.request.strCsv) << "\n";
}

// Width 0 means no width was asked for, so both widths are named.
std::string NoLineOf(int nWidth) {
    return nWidth == 0 ? "no line of 256 or 512 samples"
                       : "no line of " + std::to_string(nWidth) + " samples";
}

// The temporal noise, and every figure that takes it out of the spread, are
// measured from PIXEL_FEWEST_LINES lines on.
std::string TooFewLines(const std::string& strWhere, const CPixelStats& stats) {
    // The message gives where the lines came from, how many the chosen width holds, that width,
    // and the minimum the temporal noise needs.
    return strWhere + " " + std::to_string(stats.Lines()) + " line of " +
           std::to_string(stats.Width()) + " samples: the temporal noise needs at least " +
           std::to_string(PIXEL_FEWEST_LINES);
}

} // namespace

int RunStats(const CliCommand& command, CliIo& io) {
    std::string strError;
    const std::optional<StatsRequest> request = ParseStatsRequest(command, strError);
    if (!request)
        return Fail(io, strError, EXIT_USAGE);
    const StatsRequest& r = *request;

    const auto stats = std::make_unique<WidthStats>();
    if (!SumRecording(command.operands, r.nFirst, r.nCount, *stats, strError))
        return Fail(io, strError);
    // Fewer lines framed than the first line asked for means the range starts past the recording's
    // end.
    if (stats->nFramed < r.nFirst)
        return Fail(io, BeyondTheEnd(stats->nFramed, r.nFirst));
    const CPixelStats& chosen = stats->Chosen(r.nWidth);
    // The error names the range actually framed, which may end before the requested count did.
    if (chosen.Lines() == 0)
        return Fail(io, NoLineOf(r.nWidth) + " among lines " + std::to_string(r.nFirst) + " to " +
                            std::to_string(stats->nFramed));
    if (chosen.Lines() < PIXEL_FEWEST_LINES)
        return Fail(io, TooFewLines("lines " + std::to_string(r.nFirst) + " to " +
                                        std::to_string(stats->nFramed) + " hold",
                                    chosen));

    PixelReferences references;
    uint64_t nDarkLines = 0;
    if (r.strDark) {
        const auto dark = std::make_unique<WidthStats>();
        if (!SumRecording({*r.strDark}, 1, kToTheEnd, *dark, strError))
            return Fail(io, "dark recording: " + strError);
        // The dark recording is held to the width chosen for the main one, not to its own
        // majority, so the two references match pixel for pixel.
        const CPixelStats& darkChosen = dark->Chosen(chosen.Width());
        if (darkChosen.Lines() == 0)
            return Fail(io, "the dark recording has " + NoLineOf(chosen.Width()));
        if (darkChosen.Lines() < PIXEL_FEWEST_LINES)
            return Fail(io, TooFewLines("the dark recording holds", darkChosen));
        nDarkLines = darkChosen.Lines();
        references.dark = MakeReference(darkChosen.Sums());
    }
    const PixelFigures figures =
        ComputePixelFigures(chosen.Sums(), r.strDark ? &references : nullptr);
    // The CSV is written before any report, so a failed write leaves nothing on out.
    if (std::string strReason; r.strCsv && !WriteCsv(*r.strCsv, figures, strReason))
        return Fail(io, "cannot write " + *r.strCsv + ": " + strReason);

    // The report is built and printed only after every step above has succeeded.
    const StatsReport report{r, figures, chosen.SkippedLines(), nDarkLines};
    if (command.bJson)
        PrintJson(io.out, report);
    else
        PrintText(io.out, report);
    return EXIT_OK;
}
