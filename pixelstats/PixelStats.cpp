/*
 * Accumulates each line's per-pixel sums, squares, minima and maxima into the current row of a
 * ring of PIXEL_BLOCKS + 1 blocks. When a block reaches PIXEL_BLOCK_LINES lines, CloseBlock folds
 * it into m_total and empties the next row. Sums combines either m_total with the filling block,
 * or the filling block with the nearest count of whole blocks before it, then adds a histogram and
 * the newest line means. The histogram is rebuilt from a few sampled values per line, kept in a
 * ring covering the same lines, or taken from the running total. SetWidth must come first; until
 * then every line is counted as skipped.
 */
#include "PixelStats.h"

#include <algorithm>
#include <cmath>

namespace {

// One row more than PIXEL_BLOCKS, so the filling block sits beside PIXEL_BLOCKS whole ones.
constexpr int kRingBlocks = PIXEL_BLOCKS + 1;
// Covers every line the block ring can hold, so AddHistogram can recount any window that Sums
// returns.
constexpr std::size_t kHistogramRingLines = std::size_t{kRingBlocks} * PIXEL_BLOCK_LINES;

void AddPixels(PixelSums& sums, const uint32_t* pSum, const uint64_t* pSquares,
               const uint16_t* pMin, const uint16_t* pMax) {
    for (int i = 0; i < sums.nWidth; ++i) {
        sums.sum[i] += pSum[i];
        sums.sumSquares[i] += pSquares[i];
        sums.min[i] = std::min(sums.min[i], pMin[i]);
        sums.max[i] = std::max(sums.max[i], pMax[i]);
    }
}

PixelSums EmptySums(int nWidth) {
    PixelSums sums;
    const auto n = static_cast<std::size_t>(nWidth);
    sums.nWidth = nWidth;
    sums.sum.assign(n, 0);
    sums.sumSquares.assign(n, 0);
    // Minima start at the largest uint16_t value so the first sample replaces them.
    sums.min.assign(n, 65535);
    sums.max.assign(n, 0);
    return sums;
}

// The hot loop: plain element-wise arithmetic on separate arrays, which the
// compiler vectorises (at -O3, set for this file). Returns the line's sum.
using AccumulateFunction = uint32_t (*)(const uint16_t*, int, uint32_t*, uint64_t*, uint16_t*,
                                        uint16_t*);

// The __restrict qualifiers promise the arrays do not overlap, which the vectoriser needs to
// process several pixels at once.
[[gnu::always_inline]] inline uint32_t AccumulateBody(const uint16_t* __restrict pIn, int nLength,
                                                      uint32_t* __restrict pSum,
                                                      uint64_t* __restrict pSquares,
                                                      uint16_t* __restrict pMin,
                                                      uint16_t* __restrict pMax) {
    uint32_t nLineSum = 0;
    for (int i = 0; i < nLength; ++i) {
        const uint32_t v = pIn[i];
        pSum[i] += v;
        // 65535 squared is 4294836225, below 2^32, so the uint32_t product cannot overflow before
        // it is added to the 64-bit sum.
        pSquares[i] += v * v;
        pMin[i] = pMin[i] < pIn[i] ? pMin[i] : pIn[i];
        pMax[i] = pMax[i] > pIn[i] ? pMax[i] : pIn[i];
        // At most 512 samples of 65535 each, about 2^25, so the line sum fits in 32 bits.
        nLineSum += v;
    }
    return nLineSum;
}

uint32_t AccumulateBaseline(const uint16_t* pIn, int nLength, uint32_t* pSum, uint64_t* pSquares,
                            uint16_t* pMin, uint16_t* pMax) {
    return AccumulateBody(pIn, nLength, pSum, pSquares, pMin, pMax);
}

[[gnu::target("avx2")]] uint32_t AccumulateAvx2(const uint16_t* pIn, int nLength, uint32_t* pSum,
                                                uint64_t* pSquares, uint16_t* pMin,
                                                uint16_t* pMax) {
    return AccumulateBody(pIn, nLength, pSum, pSquares, pMin, pMax);
}

// The AVX2 copy where the processor has it; the build itself stays plain
// x86-64. Chosen on first use rather than by the loader's indirect functions,
// whose resolvers run before a sanitizer's run time is ready.
AccumulateFunction ChooseAccumulate() {
    // A function-local static is initialised once, on the first call, so the processor check runs
    // once.
    static const AccumulateFunction pfn =
        __builtin_cpu_supports("avx2") ? &AccumulateAvx2 : &AccumulateBaseline;
    return pfn;
}

} // namespace

void CPixelStats::SetWidth(int nWidth) {
    nWidth = std::clamp(nWidth, 1, PIXEL_MAX_WIDTH);
    // An unchanged width keeps all statistics; only a real change reallocates and resets.
    if (nWidth == m_nWidth)
        return;
    m_nWidth = nWidth;
    const std::size_t nCells = std::size_t{kRingBlocks} * static_cast<std::size_t>(nWidth);
    m_blockSum.assign(nCells, 0);
    m_blockSquares.assign(nCells, 0);
    m_blockMin.assign(nCells, 65535);
    m_blockMax.assign(nCells, 0);
    m_blocks.assign(kRingBlocks, Block{});
    m_lineMeans.assign(PIXEL_LINE_MEANS, 0.0f);
    m_histogramSamples.assign(kHistogramRingLines * PIXEL_HISTOGRAM_SAMPLES_PER_LINE, 0);
    m_histogramTotal.assign(PIXEL_HISTOGRAM_VALUES, 0);
    Reset();
}

void CPixelStats::Reset() {
    m_nLines = 0;
    m_nSkipped = 0;
    m_nBlock = 0;
    m_nWholeBlocks = 0;
    if (m_nWidth == 0)
        return;
    // Only row 0 is cleared because m_nBlock restarts there; the other rows are read only after
    // CloseBlock has cleared them.
    ClearBlock(0);
    m_total = EmptySums(m_nWidth);
    std::fill(m_histogramTotal.begin(), m_histogramTotal.end(), 0);
}

void CPixelStats::ClearBlock(int nBlock) {
    std::fill_n(&m_blockSum[Row(nBlock)], m_nWidth, 0u);
    std::fill_n(&m_blockSquares[Row(nBlock)], m_nWidth, uint64_t{0});
    std::fill_n(&m_blockMin[Row(nBlock)], m_nWidth, uint16_t{65535});
    std::fill_n(&m_blockMax[Row(nBlock)], m_nWidth, uint16_t{0});
    m_blocks[static_cast<std::size_t>(nBlock)] = Block{};
}

// A full block joins the totals since the start and the ring's whole blocks;
// the next one, the oldest of the ring, is emptied for the lines to come.
void CPixelStats::CloseBlock() {
    const Block& block = m_blocks[static_cast<std::size_t>(m_nBlock)];
    m_total.nLines += block.nLines;
    m_total.lineSum += block.nLineSum;
    m_total.lineSumSquares += block.nLineSumSquares;
    AddPixels(m_total, &m_blockSum[Row(m_nBlock)], &m_blockSquares[Row(m_nBlock)],
              &m_blockMin[Row(m_nBlock)], &m_blockMax[Row(m_nBlock)]);
    m_nBlock = (m_nBlock + 1) % kRingBlocks;
    // The count stops at PIXEL_BLOCKS because the row just cleared is the oldest one, which is now
    // overwritten.
    m_nWholeBlocks = std::min(m_nWholeBlocks + 1, PIXEL_BLOCKS);
    ClearBlock(m_nBlock);
}

void CPixelStats::OnLine(const uint16_t* pSamples, int nLength) {
    if (nLength != m_nWidth || m_nWidth == 0) {
        ++m_nSkipped;
        return;
    }
    const uint32_t nLineSum = ChooseAccumulate()(
        pSamples, nLength, &m_blockSum[Row(m_nBlock)], &m_blockSquares[Row(m_nBlock)],
        &m_blockMin[Row(m_nBlock)], &m_blockMax[Row(m_nBlock)]);

    Block& block = m_blocks[static_cast<std::size_t>(m_nBlock)];
    ++block.nLines;
    block.nLineSum += nLineSum;
    // The line sum is widened before squaring; the square of a sum near 2^25 exceeds 32 bits.
    block.nLineSumSquares += uint64_t{nLineSum} * nLineSum;

    // The ring slot is taken from m_nLines before it is incremented, so line n lands in slot n mod
    // PIXEL_LINE_MEANS.
    m_lineMeans[m_nLines % PIXEL_LINE_MEANS] =
        static_cast<float>(static_cast<double>(nLineSum) / nLength);

    // Samples for the histogram at pixels that move on by one each line, so
    // that every pixel is sampled once in nLength / PIXEL_HISTOGRAM_SAMPLES_PER_LINE lines.
    const int nStride = std::max(1, nLength / PIXEL_HISTOGRAM_SAMPLES_PER_LINE);
    const int nPhase = static_cast<int>(m_nLines % static_cast<uint64_t>(nStride));
    uint16_t* pSampled =
        &m_histogramSamples[(m_nLines % kHistogramRingLines) * PIXEL_HISTOGRAM_SAMPLES_PER_LINE];
    for (int j = 0; j < HistogramSamplesPerLine(); ++j) {
        // The modulo keeps the index inside the line when the width is below four and the stride
        // is 1.
        const uint16_t v = pSamples[(nPhase + j * nStride) % nLength];
        pSampled[j] = v;
        ++m_histogramTotal[v];
    }

    ++m_nLines;
    if (block.nLines == PIXEL_BLOCK_LINES)
        CloseBlock();
}

void CPixelStats::AddBlocks(PixelSums& sums, int nBlocks) const {
    for (int k = 0; k < nBlocks; ++k) {
        // k = 0 is the filling block; each further k steps one block back, wrapping around the
        // ring.
        const int nBlock = (m_nBlock - k + kRingBlocks) % kRingBlocks;
        const Block& block = m_blocks[static_cast<std::size_t>(nBlock)];
        sums.nLines += block.nLines;
        sums.lineSum += block.nLineSum;
        sums.lineSumSquares += block.nLineSumSquares;
        AddPixels(sums, &m_blockSum[Row(nBlock)], &m_blockSquares[Row(nBlock)],
                  &m_blockMin[Row(nBlock)], &m_blockMax[Row(nBlock)]);
    }
}

void CPixelStats::AddHistogram(PixelSums& sums, uint64_t nLines) const {
    if (nLines == 0)
        return;
    // Only a window shorter than the whole run needs recounting; its lines all lie in the sample
    // ring, because Sums takes at most the ring's blocks.
    if (nLines == m_nLines) {
        sums.histogram = m_histogramTotal;
        return;
    }
    sums.histogram.assign(PIXEL_HISTOGRAM_VALUES, 0);
    for (uint64_t n = m_nLines - nLines; n < m_nLines; ++n) {
        const uint16_t* pSampled =
            &m_histogramSamples[(n % kHistogramRingLines) * PIXEL_HISTOGRAM_SAMPLES_PER_LINE];
        for (int j = 0; j < HistogramSamplesPerLine(); ++j)
            ++sums.histogram[pSampled[j]];
    }
}

void CPixelStats::AddLineMeans(PixelSums& sums) const {
    const uint64_t nMeans = std::min<uint64_t>(sums.nLines, PIXEL_LINE_MEANS);
    sums.lineMeans.resize(static_cast<std::size_t>(nMeans));
    for (uint64_t k = 0; k < nMeans; ++k)
        sums.lineMeans[k] = m_lineMeans[(m_nLines - nMeans + k) % PIXEL_LINE_MEANS];
}

PixelSums CPixelStats::Sums(int64_t nLastLines) const {
    if (m_nWidth == 0)
        return PixelSums{};
    PixelSums sums;
    // Any value of 0 or below returns the totals since the start.
    if (nLastLines <= PIXEL_SINCE_START) {
        sums = m_total;
        AddBlocks(sums, 1); // the block being filled
    } else {
        sums = EmptySums(m_nWidth);
        const int64_t nFilling = static_cast<int64_t>(m_blocks[m_nBlock].nLines);
        const int64_t nWanted = std::min(nLastLines, PIXEL_WINDOW_LINES);
        // Whole blocks nearest to the lines wanted beyond the block being filled.
        int64_t nWhole = (nWanted - nFilling + PIXEL_BLOCK_LINES / 2) / PIXEL_BLOCK_LINES;
        nWhole = std::clamp<int64_t>(nWhole, 0, m_nWholeBlocks);
        // Right after CloseBlock the filling block is empty, so a small request takes one whole
        // block instead of none.
        if (nFilling == 0 && nWhole == 0 && m_nWholeBlocks > 0)
            nWhole = 1; // never nothing while there are lines
        AddBlocks(sums, 1 + static_cast<int>(nWhole));
    }
    // For totals since the start, nLines equals m_nLines, so the exact running histogram is used
    // rather than the samples.
    AddHistogram(sums, sums.nLines);
    AddLineMeans(sums);
    return sums;
}
