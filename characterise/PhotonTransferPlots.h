// The series a gain mode's plots are drawn from, made once for the
// "Characterise" dialog and the report alike: which points each plot shows,
// the fitted and modelled lines, and their names.
#pragma once

#include "PhotonTransfer.h"

#include <string>
#include <vector>

struct PlotPoint {
    double x = 0;
    double y = 0;
};

struct PlotSeries {
    std::string strName; // the legend's and a screen reader's
    std::vector<PlotPoint> points;
};

struct PhotonTransferPlots {
    // sigma^2_y over mu_y, bright and dark (the dark where measured), and
    // sigma^2_y = sigma^2_y.dark + K (mu_y - mu_y.dark) over the gain fit's
    // range, from the shortest time's dark to 70 % of saturation.
    PlotSeries bright, dark, gainFit;
    // mu_y - mu_y.dark over the integration time, and the linearity fit from
    // the first point to saturation.
    PlotSeries signal, linearityFit;
    // The linearity fit's points, their deviation from it in percent over
    // the integration time.
    PlotSeries deviation;
    // (mu_y - mu_y.dark) / sigma_y over mu_y - mu_y.dark up to saturation
    // (beyond it the variance collapses and the ratio means nothing), and
    // mu / sqrt(sigma^2_y.dark + K mu), what shot and dark noise allow.
    PlotSeries snr, snrModel;
};

// pResults null, or results without figures: no fitted or modelled line.
// A run still going hands its points so far, the dark ones 0 until measured.
PhotonTransferPlots MakePhotonTransferPlots(const std::vector<PhotonTransferPoint>& points,
                                            const PhotonTransferResults* pResults);
