// The report's three pictures of one gain mode's series, as SVG text.
#pragma once

#include "CharacteriseRun.h"

#include <string>

// Variance against mean, bright and dark, with the gain's line up to 70 %
// of saturation.
std::string PhotonTransferSvg(const GainModeResult& gain);
// Mean above dark against integration time with the linearity fit, and each
// fitted point's deviation from it in percent.
std::string LinearitySvg(const GainModeResult& gain);
// Signal-to-noise ratio against mean above dark, both logarithmic, with the
// ratio that shot noise and dark noise allow.
std::string SnrSvg(const GainModeResult& gain);
