// The report's text files, composed from its input.
#pragma once

#include "CharacteriseReport.h"

#include <string>

// Every point of every gain mode, one row each under a header.
std::string ReportCsv(const CharacteriseReportInput& input);
// The object vazi-cli characterise --json prints (the first gain mode's
// figures and points, the high gain's as "high_gain" when there are two),
// a series without figures with its reason instead, and the date, program,
// device and settings.
std::string ReportJson(const CharacteriseReportInput& input);
// The page: device, settings, every figure per gain mode, the plots and how
// each figure is computed.
std::string ReportHtml(const CharacteriseReportInput& input);

// "low" or "high".
const char* GainName(const GainModeResult& gain);
