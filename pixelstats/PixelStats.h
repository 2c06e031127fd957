// Pixel statistics of the lines as they arrive: per pixel count, sum, sum of
// squares, minimum and maximum, and per line its mean. Lines are summed into
// blocks of PIXEL_BLOCK_LINES lines kept in a ring, so that any of the last
// PIXEL_WINDOW_LINES lines can be asked for, beside totals since the start.
// User-interface thread only; storage is taken when the width is set, nothing
// is allocated per line.
#pragma once

#include "PixelSums.h"

#include <algorithm>
#include <cstdint>
#include <vector>

inline constexpr int PIXEL_MAX_WIDTH = 512;
inline constexpr int PIXEL_BLOCK_LINES = 1000;
inline constexpr int PIXEL_BLOCKS = 1000; // whole blocks kept beside the one being filled
inline constexpr int64_t PIXEL_WINDOW_LINES = int64_t{PIXEL_BLOCK_LINES} * PIXEL_BLOCKS;
inline constexpr int PIXEL_LINE_MEANS = 65536;  // newest line means kept for the spectrum
inline constexpr int64_t PIXEL_SINCE_START = 0; // Sums(): every line since the start
inline constexpr int PIXEL_HISTOGRAM_SAMPLES_PER_LINE = 4;

class CPixelStats {
public:
    // Pixels per line, 1 to PIXEL_MAX_WIDTH (the sensor's 256 or 512); lines
    // of any other length are counted as skipped. A change clears everything.
    void SetWidth(int nWidth);
    int Width() const { return m_nWidth; }
    // Everything counts from zero again; the width stays.
    void Reset();

    // One line of nLength samples.
    void OnLine(const uint16_t* pSamples, int nLength);

    // Lines summed since the start, and lines of another length skipped.
    uint64_t Lines() const { return m_nLines; }
    uint64_t SkippedLines() const { return m_nSkipped; }

    // The sums over about the newest nLastLines lines (whole blocks and the
    // block being filled, the count nearest to nLastLines; at most
    // PIXEL_WINDOW_LINES and what there is), or over every line since the
    // start for PIXEL_SINCE_START. nLines of the result says how many.
    PixelSums Sums(int64_t nLastLines = PIXEL_SINCE_START) const;

private:
    struct Block {
        uint64_t nLines = 0;
        uint64_t nLineSum = 0;
        uint64_t nLineSumSquares = 0; // a line's sum squared is below 2^50, a block's below 2^60
    };
    void ClearBlock(int nBlock);
    void CloseBlock();
    // Where block nBlock's pixels start in each per-pixel array.
    std::size_t Row(int nBlock) const {
        return static_cast<std::size_t>(nBlock) * static_cast<std::size_t>(m_nWidth);
    }
    // Fewer than four pixels: each pixel once.
    int HistogramSamplesPerLine() const {
        return std::min(PIXEL_HISTOGRAM_SAMPLES_PER_LINE, m_nWidth);
    }
    void AddBlocks(PixelSums& sums, int nBlocks) const;
    void AddHistogram(PixelSums& sums, uint64_t nLines) const;
    void AddLineMeans(PixelSums& sums) const;

    int m_nWidth = 0;
    uint64_t m_nLines = 0;
    uint64_t m_nSkipped = 0;

    // The ring of blocks: PIXEL_BLOCKS + 1 rows of m_nWidth pixels, the one at
    // m_nBlock being filled, m_nWholeBlocks before it complete.
    std::vector<uint32_t> m_blockSum; // 1000 lines of 65535 stay below 2^32
    std::vector<uint64_t> m_blockSquares;
    std::vector<uint16_t> m_blockMin;
    std::vector<uint16_t> m_blockMax;
    std::vector<Block> m_blocks;
    int m_nBlock = 0;
    int m_nWholeBlocks = 0;

    // Whole blocks since the start, folded in as each block completes.
    PixelSums m_total;

    std::vector<float> m_lineMeans; // ring of PIXEL_LINE_MEANS
    // Ring of sampled values, PIXEL_HISTOGRAM_SAMPLES_PER_LINE per line, for
    // every line the block ring holds; and their histogram since the start.
    std::vector<uint16_t> m_histogramSamples;
    std::vector<uint64_t> m_histogramTotal;
};
