/*
 * Turns one gain mode's photon transfer results into name and value rows in a fixed order, eight
 * rows whether or not the analysis was valid, so every caller prints the same table. Each number
 * goes through Value, which gives it its decimals and unit.
 */
#include "CharacteriseFigures.h"

#include "ReportFormat.h"

namespace {

constexpr char kNotMeasured[] = "not measured";

// d with nDecimals decimals and its unit.
std::string Value(double d, int nDecimals, const char* szUnit) {
    const std::string strNumber = FixedNumber(d, nDecimals);
    // An empty string from FixedNumber is shown as "not finite", so a row never reads as a bare
    // unit.
    return (strNumber.empty() ? std::string("not finite") : strNumber) + " " + szUnit;
}

} // namespace

std::vector<FigureText> CharacteriseFigureRows(const PhotonTransferResults& r,
                                               std::size_t nPoints) {
    const std::string strPoints = std::to_string(nPoints) + " integration times";
    if (!r.bValid) {
        std::vector<FigureText> rows;
        for (const char* szName : {"System gain K", "Dark noise", "Saturation", "DSNU", "PRNU",
                                   "Linearity error", "Dark current"})
            rows.push_back({szName, kNotMeasured});
        // rows[2] is Saturation by the order of the names above; it replaces "not measured" with
        // the reason when the series stopped short of saturation.
        if (!r.bSaturationReached)
            rows[2].strValue = "not reached: raise the longest integration time";
        rows.push_back({"Points", strPoints});
        return rows;
    }
    // Optional figures (DSNU, PRNU, dark current) read "not measured" when absent; a missing DN
    // value beside DSNU prints as 0.
    return {
        {"System gain K",
         Value(r.dSystemGain, 4, "DN/e-") + " (" + Value(1 / r.dSystemGain, 3, "e-/DN") + ")"},
        {"Dark noise", Value(r.dDarkNoiseE, 2, "e-") + " (" + Value(r.dDarkNoiseDn, 2, "DN") + ")"},
        {"Saturation",
         Value(r.dSaturationDn, 0, "DN") + " above dark, " + Value(r.dSaturationE, 0, "e-")},
        {"DSNU", r.dDsnuE ? Value(*r.dDsnuE, 2, "e-") + " (" + Value(r.dDsnuDn.value_or(0), 2, "DN") +
                                ")"
                          : kNotMeasured},
        {"PRNU", r.dPrnuPercent ? Value(*r.dPrnuPercent, 3, "%") : kNotMeasured},
        {"Linearity error",
         Value(r.dLinearityErrorMin, 3, "%") + " to " + Value(r.dLinearityErrorMax, 3, "%")},
        {"Dark current", r.dDarkCurrentEPerS ? Value(*r.dDarkCurrentEPerS, 0, "e-/s")
                                             : "not measured (fewer than three integration times)"},
        {"Points", strPoints + ", " + std::to_string(r.nFitPoints) + " in the gain fit"},
    };
}
