// The bridge's and the driver's buffering: a bounded byte queue of lines, each
// stored as it travels, the marker pair 0xAAAA 0x5555 and then its samples.
//
// The host takes either raw bytes (ending anywhere, even inside a sample) or
// whole lines. When a byte take ends inside a line, the rest of that line moves
// to a small side buffer, so that the queue itself holds only whole untouched
// lines and an overflow can drop whole oldest lines without tearing the line
// the host is reading.
#pragma once

#include "LineSettings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

inline constexpr std::size_t kMarkerBytes = 4;
inline constexpr std::size_t kMaxLineBytes = kMarkerBytes + 2 * kMaxLinePixels;

class CLineQueue {
public:
    // nCapacity is at least kMaxLineBytes.
    explicit CLineQueue(std::size_t nCapacity);

    std::size_t Capacity() const { return m_nCapacity; }
    // Bytes the host can take: the rest of a line begun, then the whole lines.
    std::size_t ReadyBytes() const { return PartialBytes() + m_nUsed; }
    std::size_t FreeBytes() const { return m_nCapacity - m_nUsed; }
    std::size_t WholeLines() const { return m_lines.size(); }

    // Appends one line, first dropping as many whole oldest lines as it needs
    // room for. Returns the number of lines dropped.
    std::size_t Push(const uint16_t* pSamples, int nSamples, uint32_t nNumber);

    // Copies exactly nBytes (at most ReadyBytes()) in stream order.
    void TakeBytes(uint8_t* pOut, std::size_t nBytes);

    // Whole-line access, for image by image. A line begun by TakeBytes is not a
    // whole line: DiscardPartial drops its rest.
    bool HasPartial() const { return PartialBytes() != 0; }
    uint32_t PartialNumber() const { return m_nPartialNumber; }
    void DiscardPartial() { m_nPartialPos = m_nPartialEnd = 0; }
    // Sample bytes of the oldest whole line, 0 when there is none.
    std::size_t NextLineSampleBytes() const;
    // Copies the oldest whole line's samples (without markers) and removes it.
    void TakeLine(uint16_t* pOut);

    void Clear();

    // Makes the queue nCapacity bytes when it is smaller, keeping what it holds
    // in stream order. The new memory is touched at once.
    void Grow(std::size_t nCapacity);
    // Touches the free memory among the queue's first nBytes, so that a pass
    // through them costs no more than the later ones (a fresh page faults on
    // first use). Memory touched once is not touched again.
    void Touch(std::size_t nBytes);
    std::size_t TouchedBytes() const { return m_nTouchedBytes; }

private:
    struct LineEntry {
        uint32_t nBytes; // with the marker pair
        uint32_t nNumber;
    };

    std::size_t PartialBytes() const { return m_nPartialEnd - m_nPartialPos; }
    void CopyIn(const void* pData, std::size_t nBytes);
    void CopyOut(uint8_t* pOut, std::size_t nBytes);
    void DropOldest();

    // Left uninitialised until used, touched or grown: memory a slow stream
    // never reaches costs nothing.
    std::unique_ptr<uint8_t[]> m_ring;
    std::size_t m_nTouchedBytes = 0; // the ring's first bytes up to here
    std::size_t m_nCapacity;
    // Ring offset of the oldest byte; back to 0 whenever the host empties the
    // queue, so that a stream the host keeps up with reuses the same memory.
    std::size_t m_nHead = 0;
    std::size_t m_nUsed = 0;
    std::deque<LineEntry> m_lines;

    std::array<uint8_t, kMaxLineBytes> m_partial{};
    std::size_t m_nPartialPos = 0;
    std::size_t m_nPartialEnd = 0;
    uint32_t m_nPartialNumber = 0;
};
