// A gain mode's figures as text, name and value, the same rows whatever the
// results: what the "Characterise" dialog shows, the report's table and
// vazi-cli characterise print, so that they read alike.
#pragma once

#include "PhotonTransfer.h"

#include <string>
#include <vector>

struct FigureText {
    std::string strName;  // "System gain K"
    std::string strValue; // "0.5009 DN/e- (1.996 e-/DN)"
};

// System gain, dark noise, saturation, DSNU, PRNU, linearity error, dark
// current and the points used, in that order; a figure the run did not give
// says so, and a series that did not reach saturation says that there.
std::vector<FigureText> CharacteriseFigureRows(const PhotonTransferResults& results,
                                               std::size_t nPoints);
