/*
 * Keeps lines in a byte ring, with m_lines recording each line's size and number in order. Push
 * writes through CopyIn and drops whole lines through DropOldest. TakeBytes and TakeLine read
 * through CopyOut. A line cut by a byte take moves whole into m_partial, which later takes drain
 * first. Grow and Touch only affect where memory gets its first write.
 */
#include "LineQueue.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint16_t kMarker[2] = {0xAAAA, 0x5555};
}

// Raising the capacity to one largest line lets Push always make room by dropping lines.
CLineQueue::CLineQueue(std::size_t nCapacity)
    : m_ring(new uint8_t[std::max(nCapacity, kMaxLineBytes)]),
      m_nCapacity(std::max(nCapacity, kMaxLineBytes)) {}

std::size_t CLineQueue::Push(const uint16_t* pSamples, int nSamples, uint32_t nNumber) {
    const std::size_t nBytes = kMarkerBytes + 2 * static_cast<std::size_t>(nSamples);
    std::size_t nDropped = 0;
    // Example: a 512-sample line needs 4 + 1024 = 1028 bytes, and oldest lines go until that many
    // are free.
    while (FreeBytes() < nBytes) {
        DropOldest();
        ++nDropped;
    }
    CopyIn(kMarker, kMarkerBytes);
    CopyIn(pSamples, nBytes - kMarkerBytes);
    m_lines.push_back({static_cast<uint32_t>(nBytes), nNumber});
    return nDropped;
}

void CLineQueue::CopyIn(const void* pData, std::size_t nBytes) {
    // The write starts just after the newest byte and wraps at the capacity; when it fits before
    // the end, the second copy moves nothing.
    const std::size_t nTail = (m_nHead + m_nUsed) % m_nCapacity;
    const std::size_t nFirst = std::min(nBytes, m_nCapacity - nTail);
    std::memcpy(m_ring.get() + nTail, pData, nFirst);
    std::memcpy(m_ring.get(), static_cast<const uint8_t*>(pData) + nFirst, nBytes - nFirst);
    m_nUsed += nBytes;
}

void CLineQueue::CopyOut(uint8_t* pOut, std::size_t nBytes) {
    const std::size_t nFirst = std::min(nBytes, m_nCapacity - m_nHead);
    std::memcpy(pOut, m_ring.get() + m_nHead, nFirst);
    std::memcpy(pOut + nFirst, m_ring.get(), nBytes - nFirst);
    m_nHead = (m_nHead + nBytes) % m_nCapacity;
    m_nUsed -= nBytes;
    if (m_nUsed == 0)
        m_nHead = 0;
}

void CLineQueue::DropOldest() {
    // Frees the line's bytes only by moving the head past them; nothing is copied.
    const std::size_t nBytes = m_lines.front().nBytes;
    m_lines.pop_front();
    m_nHead = (m_nHead + nBytes) % m_nCapacity;
    m_nUsed -= nBytes;
}

void CLineQueue::TakeBytes(uint8_t* pOut, std::size_t nBytes) {
    if (nBytes == 0)
        return; // pOut may then be null
    // The rest of a begun line goes out first, keeping stream order. The loop then reads
    // m_lines.front() without a check, so nBytes must not exceed ReadyBytes.
    const std::size_t nFromPartial = std::min(nBytes, PartialBytes());
    std::memcpy(pOut, m_partial.data() + m_nPartialPos, nFromPartial);
    m_nPartialPos += nFromPartial;
    pOut += nFromPartial;
    nBytes -= nFromPartial;

    while (nBytes > 0) {
        const LineEntry line = m_lines.front();
        m_lines.pop_front();
        if (line.nBytes <= nBytes) {
            CopyOut(pOut, line.nBytes);
            pOut += line.nBytes;
            nBytes -= line.nBytes;
            continue;
        }
        // The take ends inside this line: its rest waits in the side buffer.
        CopyOut(m_partial.data(), line.nBytes);
        // Example: with 990 bytes left to take and a 1028 byte line, all 1028 leave the ring, 990
        // go out, and 38 remain pending.
        std::memcpy(pOut, m_partial.data(), nBytes);
        m_nPartialPos = nBytes;
        m_nPartialEnd = line.nBytes;
        m_nPartialNumber = line.nNumber;
        nBytes = 0;
    }
}

std::size_t CLineQueue::NextLineSampleBytes() const {
    return m_lines.empty() ? 0 : m_lines.front().nBytes - kMarkerBytes;
}

void CLineQueue::TakeLine(uint16_t* pOut) {
    // There must be a whole line, with NextLineSampleBytes nonzero; its marker pair is read into a
    // scratch array and thrown away.
    const std::size_t nBytes = m_lines.front().nBytes;
    m_lines.pop_front();
    uint8_t marker[kMarkerBytes];
    CopyOut(marker, kMarkerBytes);
    CopyOut(reinterpret_cast<uint8_t*>(pOut), nBytes - kMarkerBytes);
}

void CLineQueue::Clear() {
    m_lines.clear();
    m_nHead = 0;
    m_nUsed = 0;
    // Any pending rest of a line goes too, so ReadyBytes becomes 0.
    DiscardPartial();
}

void CLineQueue::Grow(std::size_t nCapacity) {
    if (nCapacity <= m_nCapacity)
        return;
    std::unique_ptr<uint8_t[]> ring(new uint8_t[nCapacity]);
    // Copies the held bytes so the oldest lands at offset 0, then zeroes the rest, so every byte
    // of the new ring counts as touched.
    const std::size_t nFirst = std::min(m_nUsed, m_nCapacity - m_nHead);
    std::memcpy(ring.get(), m_ring.get() + m_nHead, nFirst);
    std::memcpy(ring.get() + nFirst, m_ring.get(), m_nUsed - nFirst);
    std::memset(ring.get() + m_nUsed, 0, nCapacity - m_nUsed);
    m_ring = std::move(ring);
    m_nCapacity = nCapacity;
    m_nHead = 0;
    m_nTouchedBytes = nCapacity;
}

void CLineQueue::Touch(std::size_t nBytes) {
    nBytes = std::min(nBytes, m_nCapacity);
    if (nBytes <= m_nTouchedBytes)
        return;
    // Free memory is [tail, head) around the ring; held bytes are touched already.
    const std::size_t nTail = (m_nHead + m_nUsed) % m_nCapacity;
    const auto TouchFree = [&](std::size_t nBegin, std::size_t nEnd) {
        nBegin = std::max(nBegin, m_nTouchedBytes);
        nEnd = std::min(nEnd, nBytes);
        if (nBegin < nEnd)
            std::memset(m_ring.get() + nBegin, 0, nEnd - nBegin);
    };
    // Example: with a capacity of 4096, the head at 1000 and 500 bytes used, the tail is 1500 and
    // the free ranges are [1500, 4096) and [0, 1000).
    if (m_nUsed == 0) {
        TouchFree(0, m_nCapacity);
    } else if (nTail <= m_nHead) {
        TouchFree(nTail, m_nHead);
    } else {
        TouchFree(nTail, m_nCapacity);
        TouchFree(0, m_nHead);
    }
    m_nTouchedBytes = nBytes;
}
