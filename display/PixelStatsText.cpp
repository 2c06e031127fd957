#include "PixelStatsText.h"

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
std::string DefectList(const PixelFigures& figures) {
    std::string strList;
    for (const PixelDefect& defect : figures.defects)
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

// A table's name and number: the unit in the name, an empty value where the
// figure was not measured.
struct TableRow {
    std::string strName;
    std::string strValue;
};

std::string Number(const std::optional<double>& d) {
    return d ? ShortestNumber(*d) : std::string();
}

// FigureRows' figures as a table holds them.
std::vector<TableRow> TableRows(const PixelFigures& figures) {
    std::vector<TableRow> rows = {
        {"Lines used", std::to_string(figures.nLines)},
        {"Mean level (DN)", Number(figures.dMeanLevel)},
        {"Temporal noise (DN)", Number(figures.dTemporalNoise)},
        {"DSNU (DN)", Number(figures.dDsnu)},
    };
    if (figures.dDarkDsnu) {
        rows.push_back({"DSNU of the dark reference (DN)", Number(figures.dDarkDsnu)});
        rows.push_back({"DSNU of the dark reference (%)", Number(figures.dDsnuPercent)});
    }
    const std::vector<TableRow> rest = {
        {"PRNU (%)", Number(figures.dPrnuPercent)},
        {"Line-correlated noise (DN)", Number(figures.dLineNoise)},
        {"Each pixel's own noise (DN)", Number(figures.dPixelNoise)},
        {"Dead pixels", std::to_string(Count(figures, PixelDefectKind::Dead))},
        {"Hot pixels", std::to_string(Count(figures, PixelDefectKind::Hot))},
        {"Noisy pixels", std::to_string(Count(figures, PixelDefectKind::Noisy))},
        {"Defect pixels", DefectList(figures)},
    };
    rows.insert(rows.end(), rest.begin(), rest.end());
    return rows;
}

} // namespace

std::vector<FigureRow> FigureRows(const PixelFigures& figures) {
    std::string strDsnu = Dn(figures.dDsnu);
    if (figures.dDarkDsnu)
        strDsnu += "; dark reference " + Dn(*figures.dDarkDsnu) +
                   (figures.dDsnuPercent ? " (" + Percent(*figures.dDsnuPercent) + ")" : "");
    return {
        {"Lines used", GroupedNumber(figures.nLines)},
        {"Mean level", Dn(figures.dMeanLevel)},
        {"Temporal noise", Dn(figures.dTemporalNoise)},
        {"DSNU", strDsnu},
        {"PRNU", figures.dPrnuPercent ? Percent(*figures.dPrnuPercent) : "needs a dark reference"},
        {"Line-correlated noise",
         Dn(figures.dLineNoise) + " (each pixel's own " + Dn(figures.dPixelNoise) + ")"},
        {"Dead pixels", std::to_string(Count(figures, PixelDefectKind::Dead))},
        {"Hot pixels", std::to_string(Count(figures, PixelDefectKind::Hot))},
        {"Noisy pixels", std::to_string(Count(figures, PixelDefectKind::Noisy))},
        {"Defect pixels", DefectList(figures)},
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
    for (const TableRow& row : TableRows(figures))
        strText += Field(row.strName, cSeparator) + strSep + Field(row.strValue, cSeparator) + "\n";
    strText += "\nPixel" + strSep + "Mean (DN)" + strSep + "Std (DN)" + strSep + "Min (DN)" +
               strSep + "Max (DN)\n";
    for (std::size_t i = 0; i < figures.mean.size(); ++i)
        strText += std::to_string(i) + strSep + ShortestNumber(figures.mean[i]) + strSep +
                   ShortestNumber(figures.stdDev[i]) + strSep + std::to_string(figures.min[i]) +
                   strSep + std::to_string(figures.max[i]) + "\n";
    return strText;
}
