#include "PixelStatsText.h"
#include "StreamHealthText.h"

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

std::string Dn(double d) {
    return FixedText(d, 2) + " DN";
}

std::string Percent(double d) {
    return FixedText(d, 2) + " %";
}

int Count(const PixelFigures& figures, PixelDefectKind kind) {
    int n = 0;
    for (const PixelDefect& defect : figures.defects)
        n += defect.kind == kind ? 1 : 0;
    return n;
}

// "17 dead, 200 hot, 200 noisy", or "none".
std::string DefectList(const std::vector<PixelDefect>& defects) {
    std::string strList;
    for (const PixelDefect& defect : defects)
        strList += (strList.empty() ? "" : ", ") + std::to_string(defect.nPixel) + " " +
                   PixelDefectKindName(defect.kind);
    return strList.empty() ? "none" : strList;
}

std::string Field(const std::string& strText, char cSeparator) {
    if (strText.find(cSeparator) == std::string::npos && strText.find('"') == std::string::npos)
        return strText;
    std::string strQuoted = "\"";
    for (char c : strText)
        strQuoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return strQuoted + "\"";
}

std::string Plain(double d, const char* szFormat = "%.4f") {
    char sz[40];
    std::snprintf(sz, sizeof(sz), szFormat, d);
    return sz;
}

} // namespace

std::string FixedText(double dValue, int nDecimals) {
    if (!std::isfinite(dValue))
        return "-";
    const double dScale = std::pow(10.0, nDecimals);
    const double dRounded = std::round(std::fabs(dValue) * dScale);
    const auto nWhole = static_cast<uint64_t>(dRounded / dScale);
    std::string strText = (dValue < 0 && dRounded > 0 ? "-" : "") + GroupedNumber(nWhole);
    if (nDecimals > 0) {
        char sz[32];
        std::snprintf(sz, sizeof(sz), ".%0*llu", nDecimals,
                      static_cast<unsigned long long>(dRounded - static_cast<double>(nWhole) * dScale));
        strText += sz;
    }
    return strText;
}

std::vector<FigureRow> FigureRows(const PixelFigures& figures) {
    const std::string strFewLines = "needs " + std::to_string(PIXEL_FEWEST_LINES) + " lines";
    const auto dn = [&](const std::optional<double>& d) { return d ? Dn(*d) : strFewLines; };
    // "247.59 DN, without defects 5.01 DN".
    const auto both = [](const std::optional<double>& dAll, const std::optional<double>& dKept,
                         const std::function<std::string(double)>& text, std::string strAll) {
        return text(*dAll) + strAll + ", without defects " + (dKept ? text(*dKept) : "none");
    };
    const bool bDark = figures.dDarkDsnu.has_value();
    std::string strDsnu = "needs a dark reference";
    if (bDark)
        strDsnu = both(figures.dDarkDsnu, figures.dDarkDsnuWithoutDefects, Dn,
                       figures.dDsnuPercent ? " (" + Percent(*figures.dDsnuPercent) + ")" : "");
    std::string strPrnu = bDark ? "needs light above the dark reference" : strDsnu;
    if (figures.dPrnuPercent)
        strPrnu = both(figures.dPrnuPercent, figures.dPrnuPercentWithoutDefects, Percent, "");
    std::string strDefects = DefectList(figures.defects);
    if (bDark)
        strDefects += "; dark reference: " + DefectList(figures.darkDefects);
    return {
        {"Lines used", GroupedNumber(figures.nLines)},
        {"Mean level", Dn(figures.dMeanLevel)},
        {"Temporal noise", dn(figures.dTemporalNoise)},
        {"Fixed-pattern spread",
         figures.dFixedPattern
             ? both(figures.dFixedPattern, figures.dFixedPatternWithoutDefects, Dn, "")
             : strFewLines},
        {"DSNU", strDsnu},
        {"PRNU", strPrnu},
        {"Line-correlated noise", figures.dLineNoise ? Dn(*figures.dLineNoise) +
                                                           " (each pixel's own " +
                                                           dn(figures.dPixelNoise) + ")"
                                                     : strFewLines},
        {"Dead pixels", std::to_string(Count(figures, PixelDefectKind::Dead))},
        {"Hot pixels", std::to_string(Count(figures, PixelDefectKind::Hot))},
        {"Noisy pixels", std::to_string(Count(figures, PixelDefectKind::Noisy))},
        {"Defect pixels", strDefects},
    };
}

std::string CursorReading(const PixelFigures& figures, int nPixel) {
    if (nPixel < 0 || nPixel >= static_cast<int>(figures.mean.size()))
        return {};
    const auto i = static_cast<std::size_t>(nPixel);
    return "Pixel " + std::to_string(nPixel) + ": mean " + Dn(figures.mean[i]) + ", σ " +
           Dn(figures.stdDev[i]) + ", min " + GroupedNumber(figures.min[i]) + ", max " +
           GroupedNumber(figures.max[i]);
}

std::string FiguresTable(const PixelFigures& figures, char cSeparator) {
    const std::string strSep(1, cSeparator);
    std::string strText = "Figure" + strSep + "Value\n";
    for (const FigureRow& row : FigureRows(figures))
        strText += Field(row.strName, cSeparator) + strSep + Field(row.strValue, cSeparator) + "\n";
    strText += "\nPixel" + strSep + "Mean (DN)" + strSep + "Std (DN)" + strSep + "Min (DN)" +
               strSep + "Max (DN)\n";
    for (std::size_t i = 0; i < figures.mean.size(); ++i)
        strText += std::to_string(i) + strSep + Plain(figures.mean[i]) + strSep +
                   Plain(figures.stdDev[i]) + strSep + std::to_string(figures.min[i]) + strSep +
                   std::to_string(figures.max[i]) + "\n";
    return strText;
}
