// The figures, after the EMVA 1288 standard (y: the sample in DN, L lines):
// - per pixel: mean mu_i = S1 / L, temporal variance s_i^2 = (L S2 - S1^2) / (L (L - 1));
// - mean level: mean of mu_i; temporal noise: sqrt(mean of s_i^2) = sqrt(T);
// - DSNU (of a run): sqrt(max(0, s^2(mu) - T / L)), s^2(mu) the spatial
//   sample variance of the means;
// - line noise: with a common offset r_t per line and independent pixel noise
//   e of variance p, a line mean over W pixels varies by V = r + p / W while
//   T = r + p, so r = (V - T / W) * W / (W - 1) and p = T - r (each at least 0);
// - with a dark reference d and a flat run f: the signal above dark
//   mu_f,i - mu_d,i, its mean M; PRNU% = 100 * sqrt(max(0, s^2(mu_f - mu_d)
//   - T_f / L_f - T_d / L_d)) / M; DSNU% = 100 * DSNU(dark) / M. The per-pixel
//   difference takes the dark pattern off exactly. No percentages unless the
//   flat lies above dark by more than the dark's temporal noise (and 1 DN).
#include "PixelFigures.h"
#include "PixelMoments.h"

#include <algorithm>
#include <cmath>

namespace {

void LineNoise(const PixelSums& sums, double dMeanTemporalVariance, PixelFigures& figures) {
    const double dWidth = sums.nWidth;
    double dLineVariance = 0; // of the line means, r above
    if (sums.nWidth > 1) {
        const double dMeansVariance =
            SampleVariance(sums.nLines, sums.lineSum, sums.lineSumSquares) / (dWidth * dWidth);
        dLineVariance = std::max(0.0, (dMeansVariance - dMeanTemporalVariance / dWidth) * dWidth /
                                          (dWidth - 1));
    }
    dLineVariance = std::min(dLineVariance, dMeanTemporalVariance);
    figures.dLineNoise = std::sqrt(dLineVariance);
    figures.dPixelNoise = std::sqrt(dMeanTemporalVariance - dLineVariance);
}

void ReferenceFigures(const PixelSums& sums, const PixelReferences& references,
                      PixelFigures& figures) {
    const PixelReference& dark = references.dark;
    if (dark.Empty() || dark.Width() != sums.nWidth)
        return;
    const double dDarkNoiseVariance = MeanOf(dark.variance);
    figures.dDarkDsnu = NonUniformity(dark.mean, dark.variance, dark.nLines);

    const bool bFlatKept = !references.flat.Empty() && references.flat.Width() == sums.nWidth;
    const PixelReference flat = bFlatKept ? references.flat : MakeReference(sums);
    if (flat.Empty())
        return;
    std::vector<double> signal(flat.mean);
    for (std::size_t i = 0; i < signal.size(); ++i)
        signal[i] -= dark.mean[i];
    const double dSignal = MeanOf(signal);
    if (dSignal <= std::max(1.0, std::sqrt(dDarkNoiseVariance)))
        return;
    const double dTemporal = MeanOf(flat.variance) / static_cast<double>(flat.nLines) +
                             dDarkNoiseVariance / static_cast<double>(dark.nLines);
    const double dPrnu = std::sqrt(std::max(0.0, SpatialVariance(signal) - dTemporal));
    figures.dPrnuPercent = 100 * dPrnu / dSignal;
    figures.dDsnuPercent = 100 * *figures.dDarkDsnu / dSignal;
}

} // namespace

PixelFigures ComputePixelFigures(const PixelSums& sums, const PixelReferences* pReferences) {
    PixelFigures figures;
    figures.nWidth = sums.nWidth;
    figures.nLines = sums.nLines;
    figures.min = sums.min;
    figures.max = sums.max;
    figures.mean = PixelMeans(sums);
    const std::vector<double> variances = PixelVariances(sums);
    figures.stdDev.resize(variances.size());
    std::transform(variances.begin(), variances.end(), figures.stdDev.begin(),
                   [](double d) { return std::sqrt(d); });
    figures.histogram = ReduceHistogram(sums.histogram);
    if (sums.nLines == 0)
        return figures;

    figures.dMeanLevel = MeanOf(figures.mean);
    const double dMeanTemporalVariance = MeanOf(variances);
    figures.dTemporalNoise = std::sqrt(dMeanTemporalVariance);
    figures.dDsnu = NonUniformity(figures.mean, variances, sums.nLines);
    LineNoise(sums, dMeanTemporalVariance, figures);
    if (pReferences != nullptr)
        ReferenceFigures(sums, *pReferences, figures);
    figures.defects = FindPixelDefects(figures.mean, figures.stdDev, sums.nLines);
    figures.spectrum = ComputeLineSpectrum(sums.lineMeans);
    return figures;
}

PixelHistogram ReduceHistogram(const std::vector<uint64_t>& histogram, int nBins) {
    PixelHistogram reduced;
    const auto isUsed = [](uint64_t n) { return n != 0; };
    const auto first = std::find_if(histogram.begin(), histogram.end(), isUsed);
    if (first == histogram.end() || nBins < 1)
        return reduced;
    const auto last = std::find_if(histogram.rbegin(), histogram.rend(), isUsed).base();
    const int nFirst = static_cast<int>(first - histogram.begin());
    const int nSpan = static_cast<int>(last - first);
    reduced.nFirst = nFirst;
    reduced.nBinWidth = (nSpan + nBins - 1) / nBins;
    reduced.counts.assign(
        static_cast<std::size_t>((nSpan + reduced.nBinWidth - 1) / reduced.nBinWidth), 0);
    for (int v = 0; v < nSpan; ++v)
        reduced.counts[static_cast<std::size_t>(v / reduced.nBinWidth)] +=
            histogram[static_cast<std::size_t>(nFirst + v)];
    return reduced;
}
