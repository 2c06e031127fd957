// Checks a recorded stream of test-pattern lines, fed in pieces of any size
// (the rolling recording files one after another), in constant memory.
//
// Marked streams (all ready data) are cut at every marker pair 0xAAAA 0x5555;
// unmarked ones (image by image) into lines of a fixed width. Every whole line
// must be a pattern line of 256 or 512 samples (marked) or of the width
// (unmarked); its running number must follow the highest seen so far by one.
// A larger step counts the lines between as lost, a number not above the
// highest counts as repeated. The pieces before the first and after the last
// marker are parts of lines, counted apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

struct PatternCheckResult {
    uint64_t nSamples = 0;       // every sample fed
    uint64_t nGoodLines = 0;     // whole pattern lines
    uint64_t nLostLines = 0;     // numbers skipped between good lines
    uint64_t nRepeatedLines = 0; // good lines whose number came before
    uint64_t nDamagedLines = 0;  // whole lines of another length or content
    uint64_t nHeadSamples = 0;   // before the first marker
    uint64_t nTailSamples = 0;   // after the last marker (or an unfinished line)
    uint32_t nFirstNumber = 0;   // of the first good line
    uint32_t nLastNumber = 0;    // the highest number seen

    bool Clean() const { return nLostLines == 0 && nRepeatedLines == 0 && nDamagedLines == 0; }
};

class CPatternCheck {
public:
    // nUnmarkedWidth 0: the stream carries markers; else its lines' width.
    explicit CPatternCheck(int nUnmarkedWidth = 0);

    void Feed(const uint16_t* pSamples, std::size_t nSamples);
    // The result so far; the samples of a line not yet closed count as tail.
    PatternCheckResult Result() const;

    // The longest line kept for checking; longer ones are damaged in any case.
    static constexpr std::size_t kMaxLineSamples = 4096;

private:
    void FeedMarked(const uint16_t* pSamples, std::size_t nSamples);
    void FeedUnmarked(const uint16_t* pSamples, std::size_t nSamples);
    void Append(const uint16_t* pSamples, std::size_t nSamples);
    void CheckLine();

    int m_nUnmarkedWidth;
    PatternCheckResult m_result;
    std::vector<uint16_t> m_line; // the open line's samples, up to kMaxLineSamples
    uint64_t m_nLineSamples = 0;  // its full length
    bool m_bOpened = false;       // a marker has been seen
    bool m_bPendingFirst = false; // the last sample fed was 0xAAAA, not yet placed
    bool m_bNumberSeen = false;
};

// Feeds a recording file to the check in pieces. False when it cannot be read
// to its end or ends on half a sample.
bool FeedFile(CPatternCheck& check, const std::filesystem::path& file);
