// The charts of one gain mode's series (EMVA 1288), made once for the
// "Characterise" dialog and the report alike: which points each shows, the
// fitted and modelled lines with their names, the axes with their units.
#pragma once

#include "Chart.h"
#include "PhotonTransfer.h"

#include <vector>

struct PhotonTransferCharts {
    // sigma^2_y over mu_y, bright and dark (the dark where measured), and the
    // gain's line
    //   sigma^2_y = sigma^2_y.dark + K (mu_y - mu_y.dark)
    // over the gain fit's own range, mu_y - mu_y.dark from 0 to 70 % of
    // saturation, from the shortest time's dark.
    Chart transfer;
    // mu_y - mu_y.dark over the integration time, and the analysis's
    // linearity fit  offset + slope * t  from the first point to saturation.
    Chart linearity;
    // The linearity fit's own points, each one's deviation
    //   delta = (mu_y - mu_y.dark - fit) / fit * 100 %
    // over the integration time, as the analysis computed it.
    Chart deviation;
    // SNR = (mu_y - mu_y.dark) / sigma_y over mu_y - mu_y.dark, both axes
    // logarithmic, up to saturation and not beyond (past it the variance
    // collapses and the ratio means nothing), with what shot and dark noise
    // allow,  SNR = mu / sqrt(sigma^2_y.dark + K mu).
    Chart snr;
};

// pResults null, or results without figures: no fitted or modelled line.
// A run still going hands its points so far, the dark ones 0 until measured.
PhotonTransferCharts MakePhotonTransferCharts(const std::vector<PhotonTransferPoint>& points,
                                              const PhotonTransferResults* pResults);
