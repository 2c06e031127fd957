/*
 * Formats computed pixel figures as text in two forms: labelled rows for the window, with units
 * and a reason in place of each figure that is missing, and a separated table for the clipboard or
 * a CSV file. FigureRows and TableRows each build their rows from the same PixelFigures. In both,
 * the dark-reference rows depend on whether dDarkDsnu is set. A missing optional figure becomes an
 * explanation in the window rows but an empty field in the table. CursorReading and the per-pixel
 * table use mean's size as the bound when indexing the mean, stdDev, min and max vectors.
 */
#include "PixelStatsText.h"

#include <functional>

namespace {

std::string Dn(double d) {
    return FixedText(d, 2) + " DN";
}

std::string Percent(double d) {
    return FixedText(d, 2) + " %";
}

// Counts the entries whose kind matches, so the dead, hot and noisy rows each report how many
// listed defects have that kind.
int Count(const PixelFigures& figures, PixelDefectKind kind) {
    int n = 0;
    for (const PixelDefect& defect : figures.defects)
        n += defect.kind == kind ? 1 : 0;
    return n;
}

// "17 dead, 200 hot, 200 noisy", or "none".
std::string DefectList(const std::vector<PixelDefect>& defects) {
    std::string strList;
    // Each defect adds its pixel number and kind name, with a comma before every entry except the
    // first.
    for (const PixelDefect& defect : defects)
        strList += (strList.empty() ? "" : ", ") + std::to_string(defect.nPixel) + " " +
                   PixelDefectKindName(defect.kind);
    return strList.empty() ? "none" : strList;
}

// Quotes a field only when it holds the separator or a double quote, and doubles every inner
// quote. For example, a"b with ',' becomes "a""b".
std::string Field(const std::string& strText, char cSeparator) {
    if (strText.find(cSeparator) == std::string::npos && strText.find('"') == std::string::npos)
        return strText;
    std::string strQuoted = "\"";
    for (char c : strText)
        strQuoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return strQuoted + "\"";
}

// A table's name and number: the unit in the name, an empty value where the
// figure was not measured.
struct TableRow {
    std::string strName;
    std::string strValue;
};

// A missing figure gives an empty string, so its table row has an empty value instead of the
// window's explanation.
std::string Number(const std::optional<double>& d) {
    return d ? ShortestNumber(*d) : std::string();
}

// FigureRows' figures as a table holds them.
std::vector<TableRow> TableRows(const PixelFigures& figures) {
    std::vector<TableRow> rows = {
        {"Lines used", std::to_string(figures.nLines)},
        {"Mean level (DN)", Number(figures.dMeanLevel)},
        {"Temporal noise (DN)", Number(figures.dTemporalNoise)},
        {"Fixed-pattern spread (DN)", Number(figures.dFixedPattern)},
        {"Fixed-pattern spread without defects (DN)", Number(figures.dFixedPatternWithoutDefects)},
    };
    // The three DSNU rows appear only when a dark-reference figure exists, so the table's row
    // count depends on the figures, unlike FigureRows.
    if (figures.dDarkDsnu) {
        rows.push_back({"DSNU (DN)", Number(figures.dDarkDsnu)});
        rows.push_back({"DSNU without defects (DN)", Number(figures.dDarkDsnuWithoutDefects)});
        rows.push_back({"DSNU (%)", Number(figures.dDsnuPercent)});
    }
    const std::vector<TableRow> rest = {
        {"PRNU (%)", Number(figures.dPrnuPercent)},
        {"PRNU without defects (%)", Number(figures.dPrnuPercentWithoutDefects)},
        {"Line-correlated noise (DN)", Number(figures.dLineNoise)},
        {"Each pixel's own noise (DN)", Number(figures.dPixelNoise)},
        {"Dead pixels", std::to_string(Count(figures, PixelDefectKind::Dead))},
        {"Hot pixels", std::to_string(Count(figures, PixelDefectKind::Hot))},
        {"Noisy pixels", std::to_string(Count(figures, PixelDefectKind::Noisy))},
        {"Defect pixels", DefectList(figures.defects)},
    };
    rows.insert(rows.end(), rest.begin(), rest.end());
    // The dark reference's defect list is likewise added only when there is a dark reference.
    if (figures.dDarkDsnu)
        rows.push_back({"Defect pixels of the dark reference", DefectList(figures.darkDefects)});
    return rows;
}

} // namespace

std::vector<FigureRow> FigureRows(const PixelFigures& figures) {
    // Every figure that is missing because too few lines were gathered is explained with the same
    // text, naming the fewest lines needed.
    const std::string strFewLines = "needs " + std::to_string(PIXEL_FEWEST_LINES) + " lines";
    const auto dn = [&](const std::optional<double>& d) { return d ? Dn(*d) : strFewLines; };
    // "247.59 DN, without defects 5.01 DN".
    const auto both = [](const std::optional<double>& dAll, const std::optional<double>& dKept,
                         const std::function<std::string(double)>& text, std::string strAll) {
        // dAll is dereferenced without a check, so each caller passes only a figure it has already
        // tested. A missing kept figure reads "none".
        return text(*dAll) + strAll + ", without defects " + (dKept ? text(*dKept) : "none");
    };
    const bool bDark = figures.dDarkDsnu.has_value();
    std::string strDsnu = "needs a dark reference";
    if (bDark)
        strDsnu = both(figures.dDarkDsnu, figures.dDarkDsnuWithoutDefects, Dn,
                       figures.dDsnuPercent ? " (" + Percent(*figures.dDsnuPercent) + ")" : "");
    // When PRNU is missing, the reason depends on the dark reference: with one, the light is not
    // above it; without one, the text is the same "needs a dark reference" reason as DSNU.
    std::string strPrnu = bDark ? "needs light above the dark reference" : strDsnu;
    if (figures.dPrnuPercent)
        strPrnu = both(figures.dPrnuPercent, figures.dPrnuPercentWithoutDefects, Percent, "");
    std::string strDefects = DefectList(figures.defects);
    if (bDark)
        strDefects += "; dark reference: " + DefectList(figures.darkDefects);
    // These rows have a fixed order and count. The window relies on this when it creates one label
    // per row once and later fills the labels by index.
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
    // A pixel outside the figures, including the -1 that means no cursor, gives an empty string,
    // which the window replaces with a hint.
    if (nPixel < 0 || nPixel >= static_cast<int>(figures.mean.size()))
        return {};
    const auto i = static_cast<std::size_t>(nPixel);
    return "Pixel " + std::to_string(nPixel) + ": mean " + Dn(figures.mean[i]) + ", σ " +
           Dn(figures.stdDev[i]) + ", min " + GroupedNumber(figures.min[i]) + ", max " +
           GroupedNumber(figures.max[i]);
}

// Builds a name/value block with a header, then a blank line, then a headed per-pixel block. With
// ',' as the separator a pixel row reads like "3,1234.5,2.1,1220,1250".
std::string FiguresTable(const PixelFigures& figures, char cSeparator) {
    const std::string strSep(1, cSeparator);
    std::string strText = "Figure" + strSep + "Value\n";
    for (const TableRow& row : TableRows(figures))
        strText += Field(row.strName, cSeparator) + strSep + Field(row.strValue, cSeparator) + "\n";
    strText += "\nPixel" + strSep + "Mean (DN)" + strSep + "Std (DN)" + strSep + "Min (DN)" +
               strSep + "Max (DN)\n";
    // Mean and standard deviation use ShortestNumber, while min and max use plain std::to_string,
    // so no value gets the thousands grouping that the window text uses.
    for (std::size_t i = 0; i < figures.mean.size(); ++i)
        strText += std::to_string(i) + strSep + ShortestNumber(figures.mean[i]) + strSep +
                   ShortestNumber(figures.stdDev[i]) + strSep + std::to_string(figures.min[i]) +
                   strSep + std::to_string(figures.max[i]) + "\n";
    return strText;
}
