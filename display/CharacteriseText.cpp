/*
 * Turns PhotonTransferResults into eight label rows in a fixed order, with the same row names
 * whether or not the run gave figures.
 */
#include "CharacteriseText.h"

namespace {

constexpr char kNotMeasured[] = "not measured";

} // namespace

std::vector<FigureRow> CharacteriseFigureRows(const PhotonTransferResults& r, std::size_t nPoints) {
    const auto optional = [](const std::optional<double>& d, int nDecimals,
                             const std::string& strUnit) {
        // A missing figure reads "not measured"; otherwise the unit string follows the number
        // directly, so PRNU ends in " %".
        return d ? FixedText(*d, nDecimals) + strUnit : std::string(kNotMeasured);
    };
    std::vector<FigureRow> rows;
    const std::string strPoints = std::to_string(nPoints) + " integration times";
    // An invalid run still gives every row: the gain row carries the reason and each other figure
    // row says it was not measured.
    if (!r.bValid) {
        rows.push_back({"System gain K", std::string("no figures: ") + r.szReason});
        for (const char* szName :
             {"Dark noise", "Saturation", "DSNU", "PRNU", "Linearity error", "Dark current"})
            rows.push_back({szName, kNotMeasured});
        rows.push_back({"Points", strPoints});
        return rows;
    }
    // The gain is shown both ways round, so K = 0.25 DN/e- also shows as 4 e-/DN.
    rows.push_back({"System gain K", FixedText(r.dSystemGain, 4) + " DN/e- (" +
                                         FixedText(1 / r.dSystemGain, 3) + " e-/DN)"});
    rows.push_back({"Dark noise",
                    FixedText(r.dDarkNoiseE, 2) + " e- (" + FixedText(r.dDarkNoiseDn, 2) + " DN)"});
    rows.push_back({"Saturation", FixedText(r.dSaturationDn, 0) + " DN, " +
                                      FixedText(r.dSaturationE, 0) + " e-"});
    // Whether DSNU shows depends on the electron figure alone; a missing DN figure then shows as
    // 0.
    rows.push_back({"DSNU", r.dDsnuE ? FixedText(*r.dDsnuE, 2) + " e- (" +
                                           FixedText(r.dDsnuDn.value_or(0), 2) + " DN)"
                                     : std::string(kNotMeasured)});
    rows.push_back({"PRNU", optional(r.dPrnuPercent, 3, " %")});
    rows.push_back({"Linearity error", FixedText(r.dLinearityErrorMin, 2) + " % to " +
                                           FixedText(r.dLinearityErrorMax, 2) + " %"});
    rows.push_back({"Dark current", optional(r.dDarkCurrentEPerS, 0, " e-/s")});
    rows.push_back(
        {"Points", strPoints + ", " + std::to_string(r.nFitPoints) + " in the gain fit"});
    return rows;
}
