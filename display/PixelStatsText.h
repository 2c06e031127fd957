// The "Pixel Statistics" window's words and tables: the figures as label
// texts, the cursor's reading, and the figures with the per-pixel table as
// text for the clipboard and as CSV for a file. No window needed.
#pragma once

#include "NumberText.h" // FixedText
#include "PixelFigures.h"

#include <string>
#include <vector>

struct FigureRow {
    std::string strName;  // "Temporal noise"
    std::string strValue; // "3.21 DN"
};

// Lines used, mean level, temporal noise, fixed-pattern spread (this run's),
// DSNU (the dark reference's), PRNU, line-correlated noise, the dead, hot and
// noisy pixels' counts and their list (with the dark reference's), in that
// order, the same rows whatever the figures; the spreads over every pixel
// and without the defect pixels.
std::vector<FigureRow> FigureRows(const PixelFigures& figures);

// "Pixel 17: mean 1,234.56 DN, σ 3.21 DN, min 1,220, max 1,250"; empty for a
// pixel the figures do not have.
std::string CursorReading(const PixelFigures& figures, int nPixel);

// The figures as name/value rows, a blank line, then one row per pixel:
// pixel, mean, std, min, max. cSeparator ',' for CSV, '\t' for pasting into a
// spreadsheet. Numbers in their shortest exact form, without grouping; units
// in the names and headers, "Mean level (DN)"; fields holding the separator
// are quoted.
std::string FiguresTable(const PixelFigures& figures, char cSeparator);
