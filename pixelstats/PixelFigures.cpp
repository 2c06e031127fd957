// The figures, after the EMVA 1288 standard (y: the sample in DN, L lines):
// - per pixel: mean mu_i = S1 / L, temporal variance s_i^2 = (L S2 - S1^2) / (L (L - 1));
// - mean level: mean of mu_i; temporal noise: sqrt(mean of s_i^2) = sqrt(T);
// - fixed-pattern spread: sqrt(s^2), s^2 = max(0, s^2(mu) - T / L), s^2(mu)
//   the spatial sample variance of the means (FixedPatternVariance);
// - line noise: with a common offset r_t per line and independent pixel noise
//   e of variance p, a line mean over W pixels varies by V = r + p / W while
//   T = r + p, so r = (V - T / W) * W / (W - 1) and p = T - r (each at least 0);
// - with a dark reference d and a lit run f, mu the mean of the pixel means:
//   DSNU = sqrt(s^2_d) in DN, and DSNU% = 100 * DSNU / (mu_f - mu_d);
//   PRNU% = 100 * sqrt(max(0, s^2_f - s^2_d)) / (mu_f - mu_d) (PrnuPercent).
//   No percentages unless the lit run lies above dark by more than the dark's
//   temporal noise (and 1 DN).
// Every figure that takes the temporal part out needs PIXEL_FEWEST_LINES
// lines; below that it is not given. The fixed-pattern figures come twice:
// over every pixel, as EMVA 1288 has them, and without the pixels found
// defective (in the dark reference or the lit run for DSNU and PRNU), which
// a few dead or hot pixels would otherwise swamp.
#include "PixelFigures.h"
#include "PixelMoments.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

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

std::optional<double> Spread(const std::optional<FixedPattern>& pattern) {
    if (!pattern)
        return std::nullopt;
    return std::sqrt(pattern->dVariance);
}

// Marks the pixels of every list given.
std::vector<bool> Excluded(int nWidth,
                           std::initializer_list<const std::vector<PixelDefect>*> lists) {
    std::vector<bool> excluded(static_cast<std::size_t>(nWidth), false);
    for (const std::vector<PixelDefect>* pList : lists)
        for (const PixelDefect& defect : *pList)
            if (defect.nPixel >= 0 && defect.nPixel < nWidth)
                excluded[static_cast<std::size_t>(defect.nPixel)] = true;
    return excluded;
}

std::vector<PixelDefect> ReferenceDefects(const PixelReference& reference) {
    std::vector<double> stdDev(reference.variance.size());
    std::transform(reference.variance.begin(), reference.variance.end(), stdDev.begin(),
                   [](double d) { return std::sqrt(d); });
    return FindPixelDefects(reference.mean, stdDev, reference.nLines);
}

struct Nonuniformity {
    std::optional<double> dDsnu;
    std::optional<double> dPrnuPercent;
    double dSignal = 0; // mu_f - mu_d
};

// DSNU and PRNU over the pixels not excluded.
Nonuniformity DarkAndLit(const PixelReference& dark, const PixelReference& lit,
                         const std::vector<bool>& excluded) {
    Nonuniformity result;
    const std::optional<FixedPattern> darkPattern =
        PixelFixedPattern(dark.mean, dark.variance, dark.nLines, excluded);
    result.dDsnu = Spread(darkPattern);
    const std::optional<FixedPattern> litPattern =
        PixelFixedPattern(lit.mean, lit.variance, lit.nLines, excluded);
    if (!darkPattern || !litPattern)
        return result;
    result.dSignal = litPattern->dMean - darkPattern->dMean;
    if (result.dSignal <= std::max(1.0, std::sqrt(MeanOf(dark.variance))))
        return result;
    result.dPrnuPercent = PrnuPercent(litPattern->dVariance, darkPattern->dVariance, result.dSignal);
    return result;
}

void ReferenceFigures(const PixelSums& sums, const PixelReferences& references,
                      PixelFigures& figures) {
    const PixelReference& dark = references.dark;
    if (dark.Empty() || dark.Width() != sums.nWidth)
        return;
    figures.darkDefects = ReferenceDefects(dark);

    const bool bFlatKept = !references.flat.Empty() && references.flat.Width() == sums.nWidth;
    const PixelReference lit = bFlatKept ? references.flat : MakeReference(sums);
    const std::vector<PixelDefect> litDefects = bFlatKept ? ReferenceDefects(lit) : figures.defects;
    const Nonuniformity all = DarkAndLit(dark, lit, {});
    const Nonuniformity kept =
        DarkAndLit(dark, lit, Excluded(sums.nWidth, {&figures.darkDefects, &litDefects}));
    figures.dDarkDsnu = all.dDsnu;
    figures.dDarkDsnuWithoutDefects = kept.dDsnu;
    figures.dPrnuPercent = all.dPrnuPercent;
    figures.dPrnuPercentWithoutDefects = kept.dPrnuPercent;
    if (all.dPrnuPercent && all.dDsnu)
        figures.dDsnuPercent = 100 * *all.dDsnu / all.dSignal;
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
    figures.defects = FindPixelDefects(figures.mean, figures.stdDev, sums.nLines);
    if (sums.nLines >= PIXEL_FEWEST_LINES) {
        const double dMeanTemporalVariance = MeanOf(variances);
        figures.dTemporalNoise = std::sqrt(dMeanTemporalVariance);
        LineNoise(sums, dMeanTemporalVariance, figures);
        figures.dFixedPattern = Spread(PixelFixedPattern(figures.mean, variances, sums.nLines));
        figures.dFixedPatternWithoutDefects = Spread(PixelFixedPattern(
            figures.mean, variances, sums.nLines, Excluded(sums.nWidth, {&figures.defects})));
    }
    if (pReferences != nullptr)
        ReferenceFigures(sums, *pReferences, figures);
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
