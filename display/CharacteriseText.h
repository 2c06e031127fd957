// The "Characterise" dialog's figures as label texts. No window needed.
#pragma once

#include "PhotonTransfer.h"
#include "PixelStatsText.h"

#include <vector>

// System gain, dark noise, saturation, DSNU, PRNU, linearity error, dark
// current and the points used, in that order, the same rows whatever the
// results; a figure the run could not give says so.
std::vector<FigureRow> CharacteriseFigureRows(const PhotonTransferResults& results,
                                              std::size_t nPoints);
