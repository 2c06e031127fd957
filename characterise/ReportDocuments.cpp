/*
 * Composes the report's three text documents from one CharacteriseReportInput: a CSV of every
 * point, a JSON object shaped as the command line's --json output, and an HTML page. The JSON is
 * assembled as ordered key and value pairs whose values are already JSON text. Object joins these
 * pairs with a given indent, so nested objects pass their depth down. The HTML is built from
 * escaped table rows, the figure rows of each gain mode, image references named by PlotNames, and
 * a fixed block explaining the formulas.
 */
#include "ReportDocuments.h"

#include "CharacteriseFigures.h"
#include "RegisterMap.h"
#include "ReportFormat.h"

#include <cmath>

namespace {

// The cast keeps only the low byte, so 0x1A3 is written as the byte 0xA3.
std::string Hex(int n) {
    return FormatRegisterByte(static_cast<uint8_t>(n));
}

// As vazi-cli characterise --light takes it.
std::string LightText(const CharacteriseSettings& s) {
    if (s.light == LightControl::Prompt)
        return "prompt";
    // Any setting other than Prompt is written in the register form: the address, then the off and
    // on values.
    return "register:" + Hex(s.nLightAddress) + "=" + Hex(s.nLightOff) + "/" + Hex(s.nLightOn);
}

const char* GainChoiceText(GainChoice gain) {
    switch (gain) {
    case GainChoice::Low:
        return "low";
    case GainChoice::High:
        return "high";
    case GainChoice::Both:
        break;
    }
    // Both, and any value that is neither Low nor High, reaches this line and gives "both".
    return "both";
}

// "key": value pairs joined into an object.
std::string Object(const std::vector<std::pair<std::string, std::string>>& fields,
                   const std::string& strIndent = "") {
    // Each value is inserted as given, so it must already be JSON text. Each field sits on its own
    // line, indented two spaces past strIndent, with a comma before all but the first. With no
    // fields the result is the two braces on two lines.
    std::string s = "{";
    for (std::size_t i = 0; i < fields.size(); ++i)
        s += (i == 0 ? "\n" : ",\n") + strIndent + "  " + JsonQuoted(fields[i].first) + ": " +
             fields[i].second;
    return s + "\n" + strIndent + "}";
}

std::string PointsJson(const GainModeResult& gain, const std::string& strIndent) {
    std::string s = "[";
    for (std::size_t i = 0; i < gain.points.size(); ++i) {
        const PhotonTransferPoint& p = gain.points[i];
        s += (i == 0 ? "\n" : ",\n") + strIndent +
             "  {\"exposure_us\": " + JsonNumber(p.dExposureUs) +
             ", \"mean_dn\": " + JsonNumber(p.dMean) +
             ", \"variance_dn2\": " + JsonNumber(p.dVariance) +
             ", \"dark_mean_dn\": " + JsonNumber(p.dDarkMean) +
             ", \"dark_variance_dn2\": " + JsonNumber(p.dDarkVariance) + "}";
    }
    // An empty list stays "[]" on one line; otherwise the closing bracket gets its own line at
    // strIndent.
    return s + (gain.points.empty() ? "]" : "\n" + strIndent + "]");
}

using Fields = std::vector<std::pair<std::string, std::string>>;

// A gain mode's figures and points as vazi-cli characterise --json names them;
// a series without figures gives its reason instead.
Fields GainFields(const GainModeResult& gain, const std::string& strIndent) {
    const PhotonTransferResults& r = gain.results;
    Fields fields = {{"gain", JsonQuoted(GainName(gain))},
                     {"valid", r.bValid ? "true" : "false"},
                     {"saturation_reached", r.bSaturationReached ? "true" : "false"}};
    // Without figures, only the reason follows the flags; none of the numeric keys is written.
    if (!r.bValid) {
        fields.emplace_back("reason", JsonQuoted(r.strReason));
    } else {
        // The linearity error is a two-element array, the minimum first and the maximum second.
        fields.insert(fields.end(),
                      {{"system_gain_dn_per_e", JsonNumber(r.dSystemGain)},
                       {"dark_noise_e", JsonNumber(r.dDarkNoiseE)},
                       {"dark_noise_dn", JsonNumber(r.dDarkNoiseDn)},
                       {"saturation_dn", JsonNumber(r.dSaturationDn)},
                       {"saturation_e", JsonNumber(r.dSaturationE)},
                       {"dsnu_e", JsonNumber(r.dDsnuE)},
                       {"dsnu_dn", JsonNumber(r.dDsnuDn)},
                       {"prnu_percent", JsonNumber(r.dPrnuPercent)},
                       {"linearity_error_percent", "[" + JsonNumber(r.dLinearityErrorMin) + ", " +
                                                       JsonNumber(r.dLinearityErrorMax) + "]"},
                       {"dark_current_e_per_s", JsonNumber(r.dDarkCurrentEPerS)},
                       {"gain_fit_points", std::to_string(r.nFitPoints)}});
    }
    // The points come last, indented one level deeper than the fields holding them, so they line
    // up inside a nested object.
    fields.emplace_back("points", PointsJson(gain, strIndent + "  "));
    return fields;
}

std::string Row(const std::string& strName, const std::string& strValue) {
    // Neither part is escaped here. Callers escape text, and the settings rows pass markup such as
    // <var> on purpose.
    return "<tr><th>" + strName + "</th><td>" + strValue + "</td></tr>\n";
}

// The rows the dialog shows; a series without figures says why above them.
std::string FiguresHtml(const GainModeResult& gain) {
    const PhotonTransferResults& r = gain.results;
    // An invalid result still gets its table of rows, after a paragraph giving the reason.
    std::string s = r.bValid ? std::string()
                             : "<p class=\"invalid\">No figures: " + HtmlEscaped(r.strReason) +
                                   "</p>\n";
    s += "<table class=\"figures\">\n";
    for (const FigureText& row : CharacteriseFigureRows(r, gain.points.size()))
        s += Row(HtmlEscaped(row.strName), HtmlEscaped(row.strValue));
    return s + "</table>\n";
}

std::string PointsHtml(const GainModeResult& gain) {
    // The points sit in a details element whose summary gives their count, e.g. "Points (12)". The
    // table is collapsed until it is opened.
    std::string s = "<details><summary>Points (" + std::to_string(gain.points.size()) +
                    ")</summary>\n<table class=\"points\">\n<tr><th>integration time (µs)</th>"
                    "<th>mean (DN)</th><th>variance (DN²)</th><th>dark mean (DN)</th>"
                    "<th>dark variance (DN²)</th><th>SNR</th></tr>\n";
    for (const PhotonTransferPoint& p : gain.points)
        s += "<tr><td>" + GeneralNumber(p.dExposureUs, 9) + "</td><td>" + FixedNumber(p.dMean, 2) +
             "</td><td>" + FixedNumber(p.dVariance, 3) + "</td><td>" + FixedNumber(p.dDarkMean, 2) +
             "</td><td>" + FixedNumber(p.dDarkVariance, 3) + "</td><td>" +
             FixedNumber(PointSnr(p), 2) + "</td></tr>\n";
    return s + "</table>\n</details>\n";
}

std::string Image(const std::string& strFile, const std::string& strAlt) {
    // Both the file name and the alt text are escaped, since they go into quoted attributes.
    return "<p><img src=\"" + HtmlEscaped(strFile) + "\" alt=\"" + HtmlEscaped(strAlt) +
           "\"></p>\n";
}

// As AnalysePhotonTransfer computes them.
constexpr char kFormulas[] = R"(<h2>How it is computed</h2>
<p>At each integration time two captures A and B of <var>L</var> lines are taken, with the light on
and with it off (dark); <var>P</var> is the samples of one capture.</p>
<ul>
<li>Mean: <var>&mu;<sub>y</sub></var> = (&Sigma;A + &Sigma;B) / (2<var>P</var>)</li>
<li>Temporal variance: <var>&sigma;&sup2;<sub>y</sub></var> = &Sigma;(A &minus; B)&sup2; / (2<var>P</var>) &minus; (<var>&mu;<sub>A</sub></var> &minus; <var>&mu;<sub>B</sub></var>)&sup2; / 2;
the second term takes out a drift of the level between A and B.</li>
<li>Saturation: the point where <var>&sigma;&sup2;<sub>y</sub></var> peaks; <var>&mu;<sub>y.sat</sub></var> &minus; <var>&mu;<sub>y.dark</sub></var> there.
It counts only when a later point's <var>&sigma;&sup2;<sub>y</sub></var> &minus; <var>&sigma;&sup2;<sub>y.dark</sub></var> has fallen to half the peak's or less;
otherwise saturation was not reached, and nothing measured against it (gain, capacity, linearity, DSNU, PRNU) is given.
Each fit needs at least three points.</li>
<li>System gain: <var>K</var>, the slope through the origin of <var>&sigma;&sup2;<sub>y</sub></var> &minus; <var>&sigma;&sup2;<sub>y.dark</sub></var> = <var>K</var> (<var>&mu;<sub>y</sub></var> &minus; <var>&mu;<sub>y.dark</sub></var>)
over the points up to 70 % of saturation: <var>K</var> = &Sigma;<var>xy</var> / &Sigma;<var>x</var>&sup2;.</li>
<li>Dark noise: <var>&sigma;<sub>d</sub></var> = &radic;(<var>&sigma;&sup2;<sub>y.dark</sub></var> &minus; <var>&sigma;&sup2;<sub>q</sub></var>) / <var>K</var> at the shortest integration time,
<var>&sigma;&sup2;<sub>q</sub></var> = 1/12 DN&sup2; the quantisation of integer samples.</li>
<li>Saturation capacity: <var>&mu;<sub>e.sat</sub></var> = (<var>&mu;<sub>y.sat</sub></var> &minus; <var>&mu;<sub>y.dark</sub></var>) / <var>K</var>.</li>
<li>Linearity: <var>&mu;<sub>y</sub></var> &minus; <var>&mu;<sub>y.dark</sub></var> against the integration time fitted by a line from 5 % to 95 % of saturation;
each point's deviation &delta; = (<var>y</var> &minus; fit) / fit &middot; 100 %, the smallest and largest told.</li>
<li>Fixed-pattern variance of a capture: <var>s&sup2;</var> = <var>s&sup2;<sub>y</sub></var> &minus; <var>&sigma;&sup2;<sub>y</sub></var> / <var>L</var> (at least 0),
<var>s&sup2;<sub>y</sub></var> the spatial variance of the pixels' means over its 2<var>L</var> lines, <var>&sigma;&sup2;<sub>y</sub></var> their mean temporal variance.</li>
<li>DSNU = &radic;<var>s&sup2;<sub>dark</sub></var> / <var>K</var>, from a dark capture.</li>
<li>PRNU = &radic;(<var>s&sup2;<sub>50</sub></var> &minus; <var>s&sup2;<sub>dark</sub></var>) / (<var>&mu;<sub>y.50</sub></var> &minus; <var>&mu;<sub>y.dark</sub></var>) &middot; 100 %, from the capture nearest 50 % of saturation and the dark one at its time.</li>
<li>Dark current: the slope of <var>&mu;<sub>y.dark</sub></var> against the integration time, divided by <var>K</var>, in e&minus;/s (three or more integration times).</li>
<li>Signal-to-noise ratio: SNR = (<var>&mu;<sub>y</sub></var> &minus; <var>&mu;<sub>y.dark</sub></var>) / <var>&sigma;<sub>y</sub></var>.</li>
</ul>
)";

} // namespace

// Any non-zero nGain counts as high.
const char* GainName(const GainModeResult& gain) {
    return gain.nGain != 0 ? "high" : "low";
}

std::string ReportCsv(const CharacteriseReportInput& input) {
    // One header, then each gain mode's points in the order input.gains holds them, each row
    // starting with its gain name. Two modes of 10 points give 21 lines.
    std::string csv = "gain,exposure_us,mean_dn,variance_dn2,dark_mean_dn,dark_variance_dn2,snr\n";
    for (const GainModeResult& gain : input.gains)
        for (const PhotonTransferPoint& p : gain.points)
            csv += std::string(GainName(gain)) + "," + ShortestNumber(p.dExposureUs) + "," +
                   ShortestNumber(p.dMean) + "," + ShortestNumber(p.dVariance) + "," +
                   ShortestNumber(p.dDarkMean) + "," + ShortestNumber(p.dDarkVariance) + "," +
                   ShortestNumber(PointSnr(p)) + "\n";
    return csv;
}

std::string ReportJson(const CharacteriseReportInput& input) {
    const CharacteriseSettings& s = input.settings;
    const DeviceVersions& v = input.versions;
    Fields fields;
    // With no gain modes, only the date, program, device and settings are written. Otherwise the
    // first mode's fields sit at the top level, followed by "steps" as its point count and the
    // lines per capture.
    if (!input.gains.empty()) {
        const GainModeResult& first = input.gains.front();
        fields = GainFields(first, "");
        fields.insert(fields.end(), {{"steps", std::to_string(first.points.size())},
                                     {"lines", std::to_string(s.nLines)}});
        // The second object is taken from the back of the list and nested as "high_gain". Its
        // fields are indented one level and its points two.
        if (input.gains.size() > 1)
            fields.emplace_back("high_gain", Object(GainFields(input.gains.back(), "  "), "  "));
    }
    fields.insert(fields.end(),
                  {{"date", JsonQuoted(input.strDate)},
                   {"program_version", JsonQuoted(input.strProgramVersion)},
                   {"device", Object({{"library_version", JsonQuoted(v.strLibrary)},
                                      {"driver_version", JsonQuoted(v.strDriver)},
                                      {"firmware_version", JsonQuoted(v.strFirmware)},
                                      {"temperature_c", JsonNumber(input.dTemperatureC)}},
                                     "  ")},
                   {"settings", Object({{"min_us", std::to_string(s.nMinUs)},
                                        {"max_us", std::to_string(s.nMaxUs)},
                                        {"steps", std::to_string(s.nSteps)},
                                        {"logarithmic", s.bLogarithmic ? "true" : "false"},
                                        {"lines", std::to_string(s.nLines)},
                                        {"light", JsonQuoted(LightText(s))},
                                        {"gain", JsonQuoted(GainChoiceText(s.gain))}},
                                       "  ")}});
    // The object ends in a newline, so the file does too.
    return Object(fields) + "\n";
}

std::string ReportHtml(const CharacteriseReportInput& input) {
    const CharacteriseSettings& s = input.settings;
    const DeviceVersions& v = input.versions;
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>Sensor characterisation</title>\n<style>\n"
                       "body { font-family: sans-serif; max-width: 60em; margin: 2em auto; }\n"
                       "th { text-align: left; padding-right: 1.5em; font-weight: normal; }\n"
                       "table.points td { text-align: right; padding-left: 1em; }\n"
                       ".invalid { color: #b00; }\n</style>\n</head>\n<body>\n"
                       "<h1>Sensor characterisation</h1>\n<table>\n";
    html += Row("Date", HtmlEscaped(input.strDate));
    html += Row("Program version", HtmlEscaped(input.strProgramVersion));
    html += Row("Library version", HtmlEscaped(v.strLibrary));
    html += Row("Driver version", HtmlEscaped(v.strDriver));
    html += Row("Firmware version", HtmlEscaped(v.strFirmware));
    // The temperature is optional; without a reading, the row says "not read".
    html += Row("Sensor temperature",
                input.dTemperatureC ? FixedNumber(*input.dTemperatureC, 1) + " °C" : "not read");
    html += "</table>\n<h2>Settings</h2>\n<table>\n";
    html +=
        Row("Integration times", std::to_string(s.nMinUs) + " µs to " + std::to_string(s.nMaxUs) +
                                     " µs, " + std::to_string(s.nSteps) + " steps, " +
                                     (s.bLogarithmic ? "logarithmic" : "linear"));
    html += Row("Lines per capture <var>L</var>", std::to_string(s.nLines));
    // Here the register values carry a 0x prefix, unlike the --light text that LightText gives.
    html += Row("Light", s.light == LightControl::Prompt
                             ? std::string("switched by the operator")
                             : "register 0x" + Hex(s.nLightAddress) + ": off 0x" +
                                   Hex(s.nLightOff) + ", on 0x" + Hex(s.nLightOn));
    html += Row("Gain modes", GainChoiceText(s.gain));
    html += "</table>\n";
    // Each gain mode gets a heading, its figures, three images and its points. The image file
    // names come from PlotNames for this input and mode.
    for (const GainModeResult& gain : input.gains) {
        const ReportPlotNames names = PlotNames(input, gain);
        const std::string strGain = GainName(gain);
        html += "<h2>Gain " + strGain + "</h2>\n" + FiguresHtml(gain);
        html += Image(names.strPhotonTransfer, "Photon transfer, gain " + strGain);
        html += Image(names.strLinearity, "Linearity, gain " + strGain);
        html += Image(names.strSnr, "Signal-to-noise ratio, gain " + strGain);
        html += PointsHtml(gain);
    }
    // The formulas follow the per-mode sections once, however many modes there are.
    html += kFormulas;
    // The links are relative, so they resolve only when points.csv and results.json lie beside the
    // page.
    html += "<p>The points are in <a href=\"points.csv\">points.csv</a>, the figures in "
            "<a href=\"results.json\">results.json</a>.</p>\n";
    return html + "</body>\n</html>\n";
}
