/*
 * Builds references from a run's sums and turns them into a line correction: per-pixel dark
 * offsets, and with a flat reference, per-pixel gains that raise each pixel's signal above dark to
 * the flat's mean signal.
 */
#include "PixelReferences.h"
#include "PixelMoments.h"

PixelReference MakeReference(const PixelSums& sums) {
    PixelReference reference;
    // With no line or no width the reference stays empty, so Empty() reports it and callers skip
    // it.
    if (sums.nLines == 0 || sums.nWidth == 0)
        return reference;
    reference.nLines = sums.nLines;
    reference.mean = PixelMeans(sums);
    reference.variance = PixelVariances(sums);
    return reference;
}

LineCorrection MakeLineCorrection(const PixelReferences& references) {
    LineCorrection correction;
    const PixelReference& dark = references.dark;
    const PixelReference& flat = references.flat;
    correction.dark.assign(dark.mean.begin(), dark.mean.end());
    if (flat.Empty())
        return correction;

    // The flat's signal above dark; a dark of another width is not taken off.
    const bool bDarkFits = dark.Width() == flat.Width();
    std::vector<double> signal(flat.mean);
    // An empty dark has width 0, so it also fails this test, and the flat's raw means serve as the
    // signal.
    if (bDarkFits)
        for (std::size_t i = 0; i < signal.size(); ++i)
            signal[i] -= dark.mean[i];
    const double dMeanSignal = MeanOf(signal);
    if (dMeanSignal <= 0)
        return correction; // no light above dark: nothing to level
    correction.gain.assign(signal.size(), 1.0f);
    for (std::size_t i = 0; i < signal.size(); ++i)
        if (signal[i] > 0)
            correction.gain[i] = static_cast<float>(dMeanSignal / signal[i]);
    return correction;
}
