// What the stream brings, for the stream health figures: lines and bytes since
// capture started, the lengths seen, lines of an unexpected length, and the
// rates of each interval over the last minute. Fed by the fetch operations on
// the user-interface thread; nothing is allocated and each line costs a few
// additions.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

inline constexpr int STREAM_LENGTH_BINS = 1026;   // 0 to 1024 samples, then all longer ones
inline constexpr int STREAM_HISTORY_SECONDS = 60; // intervals kept for the plot
inline constexpr int STREAM_ANY_WIDTH = 0;        // either of the sensor's 256 and 512

struct StreamRate {
    double dLinesPerSecond = 0;
    double dBytesPerSecond = 0;
};

class CStreamStats {
public:
    // Capture started: everything counts from zero again.
    void Reset();
    // The length a line should have: 256, 512, or STREAM_ANY_WIDTH for either.
    void SetExpectedLength(int nSamples) { m_nExpectedLength = nSamples; }

    void OnLine(int nLength) {
        ++m_nLines;
        m_nLineSamples += static_cast<uint64_t>(nLength);
        ++m_nIntervalLines;
        const unsigned nBin = static_cast<unsigned>(nLength) < STREAM_LENGTH_BINS - 1
                                  ? static_cast<unsigned>(nLength)
                                  : STREAM_LENGTH_BINS - 1;
        ++m_lengths[nBin];
        if (IsExpected(nLength)) {
            ++m_nCleanRun;
            return;
        }
        ++m_oddLengths[nBin];
        ++m_nOddLines;
        m_nLastOddLength = nLength;
        m_nCleanRun = 0;
    }
    void OnBytes(int nBytes) {
        m_nBytes += static_cast<uint64_t>(nBytes);
        m_nIntervalBytes += static_cast<uint64_t>(nBytes);
    }

    // A fetch took the data that were ready at `when`. Data arrive in a lump
    // at each fetch, so an interval's rates are measured from the last fetch
    // before it to the last one in it: otherwise a second would hold four,
    // five or six lumps depending on where its edges fall.
    void OnFetched(std::chrono::steady_clock::time_point when) { m_lastFetch = when; }

    // Ends the interval begun at the last Sample or Reset, dSeconds long: its
    // rates are returned and join the history. The span between the fetches
    // is used when there are two to measure between.
    StreamRate Sample(double dSeconds);

    uint64_t Lines() const { return m_nLines; }
    uint64_t Bytes() const { return m_nBytes; }
    // The lines' samples together, markers not counted.
    uint64_t LineSamples() const { return m_nLineSamples; }
    uint64_t OddLines() const { return m_nOddLines; }
    int LastOddLength() const { return m_nLastOddLength; }
    // Lines of the expected length since the last odd one.
    uint64_t CleanRun() const { return m_nCleanRun; }
    // Lines seen of each length, the last bin counting every longer one.
    const std::array<uint64_t, STREAM_LENGTH_BINS>& Lengths() const { return m_lengths; }
    // Of those, the lines that were odd when they arrived (the expectation
    // may have changed since).
    const std::array<uint64_t, STREAM_LENGTH_BINS>& OddLengths() const { return m_oddLengths; }
    // The intervals' rates, oldest first; fewer than the full minute at first.
    int HistorySize() const { return m_nHistorySize; }
    StreamRate History(int i) const {
        return m_history[(m_nHistoryNext - m_nHistorySize + i + STREAM_HISTORY_SECONDS) %
                         STREAM_HISTORY_SECONDS];
    }

private:
    bool IsExpected(int nLength) const {
        return m_nExpectedLength == STREAM_ANY_WIDTH ? nLength == 256 || nLength == 512
                                                     : nLength == m_nExpectedLength;
    }

    int m_nExpectedLength = STREAM_ANY_WIDTH;
    uint64_t m_nLines = 0;
    uint64_t m_nLineSamples = 0;
    uint64_t m_nBytes = 0;
    uint64_t m_nIntervalLines = 0;
    uint64_t m_nIntervalBytes = 0;
    uint64_t m_nOddLines = 0;
    int m_nLastOddLength = 0;
    uint64_t m_nCleanRun = 0;
    std::array<uint64_t, STREAM_LENGTH_BINS> m_lengths{};
    std::array<uint64_t, STREAM_LENGTH_BINS> m_oddLengths{};
    std::array<StreamRate, STREAM_HISTORY_SECONDS> m_history{};
    int m_nHistoryNext = 0;
    int m_nHistorySize = 0;
    std::chrono::steady_clock::time_point m_lastFetch{};
    std::chrono::steady_clock::time_point m_intervalStart{}; // the last fetch before the interval
};
